/*
 * Writes sculpt meshes to packet files in memory, reads them back, and checks both the meshes and
 * the messages. One two-chart mesh serves all the tests: it is compared field by field after a
 * round trip through each encoding, spoiled in one place at a time to see the reader refuse it,
 * and written out as seeds for the fuzzer. The tests share the fixture's manager and its list of
 * meshes, and a message hook gathers the diagnostics in a global string that has to be cleared
 * before each read that examines it.
 */
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFile.h"

#include "Components/Base/PacketFile/fuzz/ioFuzzPackets.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/packetFile/akSCPPacketFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

using akSCP::GlobalIndex;

// Global because the hook's lambda captures nothing and so cannot reach the fixture.
std::string diagnostics;

/// Whole packet files in memory, written from and read into sculpt meshes.
class SculptFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the manager disabled, the tests build and change meshes without the start and
        // commit of a transaction that the brush fixture uses.
        mgr.enable(false);
        diagnostics.clear();
        ioPacketFileSetMessageHook([](const char* text) { diagnostics += text; });
    }
    // Removes the hook, so messages from later tests no longer end up in this string.
    void TearDown() override { ioPacketFileSetMessageHook(nullptr); }

    std::string write(const std::function<void(akSCP::WriteInterface&)>& body, ioWriteMethod method)
    {
        return scptest::writeSculptFile(body, method);
    }

    /// Reads `bytes`; the meshes read stay alive in `meshes`.
    ioContextStatus read(const std::string& bytes)
    {
        // The list is replaced only once a read context exists; if none can be made, the meshes of
        // the previous read stay in it, so callers clear it between reads.
        const ioContextStatus status = scptest::readSculptFile(bytes, mgr, meshes);
        for (const vx::Reference<akSCP::Mesh>& mesh : meshes)
            EXPECT_TRUE(scptest::holdsInvariants(*mesh));
        return status;
    }

    // Declared before the meshes, so it is destroyed after them and is still there when they are
    // released.
    akTXN::Manager mgr;
    vx::vector<vx::Reference<akSCP::Mesh>> meshes;
};

vx::Reference<vxImage::ImageRGBA> image(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
    image->resize(width, height);
    // The first component numbers the texels, which keeps them distinct in the small images used
    // here; it would wrap after 255.
    for (int i = 0; i < width * height; ++i)
        image->pixels()[i] = {std::uint8_t(i), 2, 3, 255};
    return image;
}

/// A triangle chart of 504 vertices and 1,000 triangles, whose texture copies
/// a texel into the other chart, and a quad chart of 10 vertices and 2 quads,
/// whose texture holds a seed; one surface point shared, and one adjacency
/// list per vertex.
vx::Reference<akSCP::Mesh> twoCharts(akTXN::Manager& mgr)
{
    // Three corners, two more vertices on each of the three sides and 495 inside make 3 + 6 + 495
    // = 504. The quad chart below comes to 4 + 4 + 2 = 10 in the same way.
    akSCP::Chart* triangles = scptest::makeChart(mgr, 0, {2, 2, 2}, 495);
    // The remainders keep each corner below 504, and the offsets 0, 1 and 7 keep the three
    // distinct: the last triangle, t = 999, is 495, 496, 502.
    for (int t = 0; t < 1000; ++t)
        triangles->mTriangles.push_back(
            {{std::uint16_t(t % 504), std::uint16_t((t + 1) % 504), std::uint16_t((t + 7) % 504)}});
    // The element count is a field of its own and has to be kept equal to the length of the array
    // by hand.
    triangles->mNumElements = 1000;
    triangles->mGlobalBoundaryBits.setBit(3, true);
    triangles->mTexture = new akSCP::Texture(mgr, image(4, 4));
    // The target is texel 5 of chart 1, the last one in its 3 × 2 image, so adding one is enough
    // to spoil it.
    triangles->mTexture->mClones.push_back({1, {1, 5}});
    triangles->mTexture->mUVScale = {0.5f, 2.0f};

    akSCP::Chart* quads = scptest::makeChart(mgr, 1, {1, 1, 1, 1}, 2, true);
    // Corners 8 and 9 are the two interior vertices, and 9 is the highest index the chart has.
    quads->mQuads = {{{0, 1, 2, 8}}, {{2, 3, 4, 9}}};
    quads->mNumElements = 2;
    quads->mTexture = new akSCP::Texture(mgr, image(3, 2));
    // This clone is expected to be gone after the round trip, because the texture also has seeds.
    quads->mTexture->mClones.push_back({0, {0, 0}});
    quads->mTexture->setCloneSeeds({{4, {0, 9}}});

    return scptest::makeMesh(mgr, {triangles, quads}, {{{0, 0}, {1, 0}}});
}

void expectSameSequence(akSCP::Sequence& read, const akSCP::Sequence& written)
{
    // The counts are asserted first because the loops index the sequence read by the sizes of the
    // one written. A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(read.getNumRuns(), written.getNumRuns());
    ASSERT_EQ(read.getNumPoints(), written.getNumPoints());
    ASSERT_EQ(read.mChartStarts.size(), written.mChartStarts.size());
    for (int c = 0; c < written.mChartStarts.size(); ++c)
        EXPECT_EQ(read.mChartStarts[c], written.mChartStarts[c]);
    for (int r = 0; r < written.getNumRuns(); ++r) {
        ASSERT_EQ(read.listLength(r), written.listLength(r));
        for (int k = 0; k < written.listLength(r); ++k)
            EXPECT_EQ(read.listStart(r)[k], written.listStart(r)[k]);
    }
}

// The fuzz seeds are written from this list too, so an encoding added here also gets a seed file.
const ioWriteMethod kMethods[] = {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary};

TEST_F(SculptFiles, MeshComesBackWholeInEveryEncoding)
{
    vx::Reference<akSCP::Mesh> mesh = twoCharts(mgr);
    for (ioWriteMethod method : kMethods) {
        SCOPED_TRACE(method);
        ASSERT_EQ(read(write([&](akSCP::WriteInterface& w) { w.writeMesh(mesh.get()); }, method)), ioContextOk)
            << diagnostics;
        ASSERT_EQ(meshes.size(), 1);
        akSCP::Mesh& back = *meshes[0];
        ASSERT_EQ(back.mNumCharts, 2);
        for (int c = 0; c < 2; ++c) {
            const akSCP::Chart& a = *mesh->mCharts[c];
            akSCP::Chart& b = *back.mCharts[c];
            EXPECT_EQ(b.mIndex, c);
            ASSERT_EQ(b.mNumVertices, a.mNumVertices);
            EXPECT_EQ(b.mNumBoundary, a.mNumBoundary);
            EXPECT_EQ(b.mSuperEdgeLengths, a.mSuperEdgeLengths);
            EXPECT_TRUE(b.mGlobalBoundaryBits == a.mGlobalBoundaryBits);
            EXPECT_EQ(b.mElementType, a.mElementType);
            ASSERT_EQ(b.mNumElements, a.mNumElements);
            for (int i = 0; i < a.mNumVertices; ++i) {
                EXPECT_EQ(b.mVertexData[i].mX, a.mVertexData[i].mX);
                EXPECT_EQ(b.mNormalData[i].mZ, a.mNormalData[i].mZ);
                EXPECT_EQ(b.mUVs[i].mU, a.mUVs[i].mU);
            }
            for (int f = 0; f < a.mNumElements; ++f)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(c == 0 ? b.mTriangles[f].mV[k] : b.mQuads[f].mV[k],
                              c == 0 ? a.mTriangles[f].mV[k] : a.mQuads[f].mV[k]);
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(b.mBBox[k], a.mBBox[k]);
            // Strips are only required to exist; they are not compared with those of the written
            // chart.
            EXPECT_GT(b.mTriStrips.getNumRuns(), 0);
            ASSERT_NE(b.mTexture, nullptr);
            ASSERT_NE(b.mTexture->image(), nullptr);
            EXPECT_EQ(b.mTexture->image()->width(), a.mTexture->image()->width());
        }
        // The seeded texture drops its clones; the other keeps them.
        const akSCP::Texture& t0 = *back.mCharts[0]->mTexture;
        ASSERT_EQ(t0.mClones.size(), 1);
        EXPECT_EQ(t0.mClones[0].mTarget.mPixel, 5);
        EXPECT_EQ(t0.mUVScale.mY, 2.0f);
        EXPECT_FALSE(t0.hasCloneSeeds());
        const akSCP::Texture& t1 = *back.mCharts[1]->mTexture;
        EXPECT_TRUE(t1.mClones.empty());
        ASSERT_EQ(t1.mSeeds.size(), 1);
        EXPECT_EQ(t1.mSeeds[0].mSource.mPixel, 9);
        expectSameSequence(*back.mAdjacency, *mesh->mAdjacency);
        expectSameSequence(*back.mCloneGroups, *mesh->mCloneGroups);
        ASSERT_NE(back.mCompactIndex, nullptr);
        // The vertices of both charts: 504 + 10.
        EXPECT_EQ(back.mCompactIndex->mTotal, 514);
        meshes.clear();
    }
}

TEST_F(SculptFiles, BadFilesFailWithADiagnostic)
{
    // One way to damage the mesh in memory, and a piece of the message the reader must give for
    // it. The damage goes through the writer, and write() expects that to succeed, so the reader
    // is what has to notice.
    struct Case {
        const char* what;
        std::function<void(akSCP::Mesh&)> spoil;
        const char* diagnostic;
    };
    // Several cases sit one past the last valid value: vertex 10 of a chart of 10, chart 2 of two,
    // texel 6 of a 3 × 2 image. They would expose a bound that is off by one.
    const Case cases[] = {
        {"corner beyond the chart", [](akSCP::Mesh& m) { m.mCharts[1]->mQuads[1].mV[2] = 10; }, "names no vertex"},
        {"chart number out of order", [](akSCP::Mesh& m) { m.mCharts[1]->mIndex = 0; }, "out of order"},
        {"sequence point on no chart", [](akSCP::Mesh& m) { m.mAdjacency->mPoints[3] = GlobalIndex(2, 0); },
         "do not fit"},
        {"sequence point beyond its chart", [](akSCP::Mesh& m) { m.mCloneGroups->mPoints[0] = GlobalIndex(1, 10); },
         "do not fit"},
        {"no lists for the charts' vertices",
         [](akSCP::Mesh& m) { m.mCloneGroups = std::make_unique<akSCP::Sequence>(); }, "do not fit"},
        {"clone into no texel", [](akSCP::Mesh& m) { m.mCharts[0]->mTexture->mClones[0].mTarget.mPixel = 6; },
         "into no texel"},
        {"seed beyond its image", [](akSCP::Mesh& m) { m.mCharts[1]->mTexture->mSeeds[0].mPixel = 6; },
         "beyond the image"},
        {"boundary bits unlike the boundary",
         [](akSCP::Mesh& m) { m.mCharts[0]->mGlobalBoundaryBits.resizeAndReset(3); }, "inconsistent counts"},
        {"chart without a texture",
         [](akSCP::Mesh& m) {
             // Destroyed first, because the chart offers no way to reach the texture once its
             // pointer is null.
             m.mCharts[1]->mTexture->txnDestroy();
             m.mCharts[1]->mTexture = nullptr;
         },
         "names no texture"},
        {"texture without an image", [](akSCP::Mesh& m) { m.mCharts[1]->mTexture->mImage.mImage = nullptr; },
         "no RGBA image"},
        // Gutter copies into it, its upload and painting take four bytes a texel.
        {"texture of a grey image",
         [](akSCP::Mesh& m) {
             vx::Reference<vxImage::TypedImage<unsigned char>> grey = new vxImage::TypedImage<unsigned char>;
             // The same size as the image it replaces, so the pixel type is the only thing wrong.
             grey->resize(3, 2);
             m.mCharts[1]->mTexture->mImage.mImage = grey;
         },
         "no RGBA image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for every case, since the damage is permanent and would otherwise add up.
        vx::Reference<akSCP::Mesh> mesh = twoCharts(mgr);
        c.spoil(*mesh);
        for (ioWriteMethod method : {ioWriteBinary, ioWriteTaggedAscii}) {
            // The hook only appends, so without this a message from the previous encoding could
            // satisfy the search below.
            diagnostics.clear();
            const std::string bytes = write([&](akSCP::WriteInterface& w) { w.writeMesh(mesh.get()); }, method);
            EXPECT_EQ(read(bytes), ioContextBadInput);
            EXPECT_NE(diagnostics.find(c.diagnostic), std::string::npos) << diagnostics;
            // A refused file must not hand out a partly read mesh either.
            EXPECT_TRUE(meshes.empty());
            meshes.clear();
        }
    }
}

// Run with --gtest_also_run_disabled_tests to rewrite the reader fuzzer's
// seeds: the file of the two-chart mesh in every encoding, less the header
// and type list the fuzz harness writes itself, after its encoding byte.
TEST_F(SculptFiles, DISABLED_WriteTheFuzzSeedCorpus)
{
    vx::Reference<akSCP::Mesh> mesh = twoCharts(mgr);
    // Registers the image types and then the sculpt types, with null readers, just as
    // writeSculptFile does, so that the prefix made from it matches the start of the file.
    const ioFuzz::RegisterTypes<akSCP::ReadInterface> types = [](ioPacketRegistry& registry, akSCP::ReadInterface*) {
        vxImage::packetFile::registerTypes(&registry, nullptr);
        akSCP::registerTypes(registry, nullptr);
    };
    for (ioWriteMethod method : kMethods) {
        const std::string whole = write([&](akSCP::WriteInterface& w) { w.writeMesh(mesh.get()); }, method);
        const std::string prefix = ioFuzz::filePrefix(types, method);
        // The comparison yields 0 only if the file begins with the prefix; otherwise the cut below
        // would fall in the wrong place.
        ASSERT_EQ(whole.compare(0, prefix.size(), prefix), 0);
        // The cast writes the encoding as one raw byte, while the file name has it as a decimal
        // number. Binary mode prevents newline translation, and the corpus directory must already
        // exist because the stream does not create it.
        std::ofstream(std::string(PLASMOR_TEST_DATA) + "/SculptPackets/corpus/mesh-" + std::to_string(method),
                      std::ios::binary)
            << char(method) << whole.substr(prefix.size());
    }
}

}  // namespace
