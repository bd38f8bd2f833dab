/*
 * Checks how a skeleton object and its body are put together, written to packet files and read
 * back. The round-trip tests build a figure in a document, write it to a string through
 * PacketFiles, read that into a second document and compare the two as Figure values, which hold
 * no pointers. Two further tests feed in forged or edited packets to show which field parameters a
 * read refuses and which it corrects. The project test goes through a file on disk, with header
 * metadata gathered by broadcast before the save.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpBBox.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTransform.h"
#include "akImpTestSession.h"

#include <limits>
#include <typeinfo>

namespace {

using namespace akImpTest;
using akDMDTest::Diagnostics;
using akDMDTest::Forge;
using akDMDTest::PacketFiles;

// Searches by class name because a document that was read has objects of its own, with no pointer
// in common with the written one. Gives the first match, or null if there is none.
const akDMD::Object* skeletonObjectOf(const akDMD::Document& document)
{
    for (const akDMD::Object* object : document.getObjects())
        if (object->getClass()->name() == "qolm.ak.dmd.impSkeletonClass")
            return object;
    return nullptr;
}

/// The figure as the sets it holds: positions, flags, twins by index and
/// segments by their ends' indices, in canonical order.
struct Figure {
    // Replaces each vertex pointer by its place in the list from verticesOf, so that skeletons in
    // different documents can compare equal.
    explicit Figure(const akDMD::Skeleton& skeleton) : parent(skeleton.parentAssetID().asChar())
    {
        const std::vector<Vertex*> vertices = verticesOf(skeleton);
        // A null vertex gives -1, while one that is not in the list gives the list's size, so a
        // missing twin and a foreign one stay distinct.
        const auto index = [&](const Vertex* v) {
            return v ? static_cast<int>(std::find(vertices.begin(), vertices.end(), v) - vertices.begin()) : -1;
        };
        for (const Vertex* v : vertices) {
            const vxLinear::Point& p = skeleton.position(v);
            points.push_back(
                {p.mX, p.mY, p.mZ, double(v->isFixedOnPlane()), double(v->isReflection()), double(index(v->twin()))});
        }
        // Records only whether a segment has a twin, not which one; the twin indices are kept in
        // the vertex rows.
        for (const Segment* s : segmentsOf(skeleton))
            segments.push_back({double(index(s->vertex1())), double(index(s->vertex2())), s->strength1(),
                                s->strength2(), double(s->twin() != nullptr), double(s->isReflection())});
    }
    // Compares exactly, without a tolerance, so coordinates and strengths must come back as the
    // same numbers from the ASCII encodings too.
    bool operator==(const Figure&) const = default;

    std::vector<std::vector<double>> points;
    std::vector<std::vector<double>> segments;
    std::string parent;
};

class ImpClassTest : public ImpTest {};

TEST_F(ImpClassTest, TheClassMakesTheFourAttributesInDependencyOrder)
{
    newBodyProject();
    akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
    ASSERT_NE(skeleton, nullptr);
    akDMD::Object* object = loose(skeleton->owner());
    EXPECT_EQ(object->getClass()->name(), "qolm.ak.dmd.impSkeletonClass");
    const vx::vector<akDMD::Attribute*>& attributes = object->getAttributes();
    ASSERT_EQ(attributes.size(), 4);
    EXPECT_EQ(attributes[0], skeleton);
    // typeid of the dereferenced pointer gives the dynamic type, so a class derived from the
    // expected one would fail here.
    EXPECT_EQ(typeid(*attributes[1]), typeid(akDMD::SkeletonTransform));
    EXPECT_EQ(typeid(*attributes[2]), typeid(akDMD::ImpBBox));
    EXPECT_EQ(typeid(*attributes[3]), typeid(akDMD::ImpTessellation));
    EXPECT_TRUE(object->getClass()->accepts(attributes));
    // An empty skeleton has no body.
    EXPECT_FALSE(tessellationOf(skeleton)->get());
}

TEST_F(ImpClassTest, TheObjectSpaceIsUnboundedWhateverTheSkeletonHolds)
{
    akDMD::Skeleton* skeleton = newFigure(newBodyProject());
    const auto* box = skeleton->owner()->findAttribute<akDMD::ImpBBox>();
    EXPECT_TRUE(box->onGetObjectSpace().isUnbounded());
    EXPECT_TRUE(box->onGetObjectSpace(akDMD::SubObject()).isUnbounded());
    EXPECT_TRUE(box->getWorldSpace().isUnbounded());
}

TEST_F(ImpClassTest, StartingUpTwiceSubscribesOnce)
{
    // The counts are a baseline, so other subscribers do not matter. The fixture must already have
    // initialised both once, or the calls below would add the first connections and the test would
    // fail.
    const int classes = services.broadcaster.getSignal<akDMD::RegisterClassesMsg>(0).numConnections();
    const int packets = services.broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).numConnections();
    akDMD::initializeImplicit();
    akDMD::initializeImpPacketFile();
    EXPECT_EQ(services.broadcaster.getSignal<akDMD::RegisterClassesMsg>(0).numConnections(), classes);
    EXPECT_EQ(services.broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).numConnections(), packets);
}

TEST_F(ImpClassTest, ASkeletonObjectReadsBackEqualInEveryEncoding)
{
    akDMD::Document* document = newBodyProject();
    akDMD::Skeleton* skeleton = newFigure(document);
    {
        akDMD::SkeletonMod mod(skeleton, true);
        skeleton->setParentAssetID("asset-42");
        mod.send();
    }
    // Taken once before the loop, so each encoding is measured against the same values.
    const Figure written(*skeleton);
    PacketFiles files(services);
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        int status = -1;
        const std::string bytes = files.write(*document, method, &status);
        ASSERT_EQ(status, ioContextOk);
        ASSERT_EQ(files.read(bytes), ioContextOk);
        akDMD::Document* read = keep(files.takeDocument());
        ASSERT_NE(read, nullptr);
        const akDMD::Object* object = skeletonObjectOf(*read);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->getClass()->accepts(object->getAttributes()));
        const auto* readSkeleton = object->findAttribute<akDMD::Skeleton>();
        EXPECT_EQ(Figure(*readSkeleton), written);
        auto* tessellation = object->findAttribute<akDMD::ImpTessellation>();
        EXPECT_EQ(tessellation->getFieldIso(), 0.8f);
        EXPECT_EQ(tessellation->getFieldRes(), 0.3f);
        EXPECT_FALSE(tessellation->isSupressed());
        // The read body computed its mesh once the whole file was read.
        ASSERT_TRUE(tessellation->get());
        // Equal figures meshed with equal iso and resolution must give equal triangle counts,
        // which ties the read mesh to the original's without comparing vertices.
        EXPECT_EQ(tessellation->get()->getNumTriangles(), tessellationOf(skeleton)->get()->getNumTriangles());
    }
}

TEST_F(ImpClassTest, ASuppressedBodyReadsBackSuppressedWithoutAMesh)
{
    akDMD::Document* document = newBodyProject();
    akDMD::ImpTessellation* tessellation = tessellationOf(newFigure(document));
    {
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(true);
        mod.send();
    }
    PacketFiles files(services);
    ASSERT_EQ(files.read(files.write(*document, ioWriteTaggedBinary)), ioContextOk);
    akDMD::Document* read = keep(files.takeDocument());
    ASSERT_NE(read, nullptr);
    auto* readTessellation = skeletonObjectOf(*read)->findAttribute<akDMD::ImpTessellation>();
    EXPECT_TRUE(readTessellation->isSupressed());
    EXPECT_FALSE(readTessellation->get());
    // The field parameters are read even though no mesh is made from them.
    EXPECT_EQ(readTessellation->getFieldRes(), 0.3f);
}

TEST_F(ImpClassTest, ATessellationPacketWithABadIsoOrResolutionFailsTheRead)
{
    newBodyProject();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case spoils one value and keeps the other at a valid 0.8 or 0.3, so a refusal can be
    // put down to that one value.
    const struct {
        float iso, res;
    } cases[] = {{nan, 0.3f}, {inf, 0.3f}, {0.0f, 0.3f}, {0.8f, 0.0f}, {0.8f, -0.3f}, {0.8f, nan}, {0.8f, inf}};
    PacketFiles files(services);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.iso << " " << c.res);
        // Only the addresses are used, as the identities of the packet and its owner; no packet is
        // written for the owner.
        const int key = 0, owner = 0;
        int written = -1;
        const std::string bytes = files.write(
            ioWriteTaggedBinary,
            [&](akPF::WriteInterface& wi) {
                Forge forge(wi);
                forge.packet("qolm.ak.dmd.impSkeletonTessellation", &key, [&] {
                    forge.sub([&] { forge.base(&key, &owner); });
                    forge.sub([&] {
                        forge.c.writeBool(false);
                        forge.sub([&] {
                            forge.c.writeFloat(c.iso);
                            forge.c.writeFloat(c.res);
                        });
                    });
                });
            },
            &written);
        // The write has to succeed, so that the bad input reported below comes from reading.
        ASSERT_EQ(written, ioContextOk);
        Diagnostics diagnostics;
        EXPECT_EQ(files.read(bytes), ioContextBadInput);
        // The status alone would not tell which check refused the file; the text ties the failure
        // to this packet.
        EXPECT_NE(Diagnostics::text().find("body tessellation"), std::string::npos) << Diagnostics::text();
    }
}

TEST_F(ImpClassTest, AFileCannotMakeTheFirstMeshSampleAtAMicroscopicResolution)
{
    akDMD::Document* document = newBodyProject();
    newFigure(document);
    PacketFiles files(services);
    std::string text = files.write(*document, ioWriteAscii);
    // Depends on the exact way the ASCII writer prints iso and resolution, so a change of format
    // stops the test here. The pattern is 11 characters long, the count that replace takes out.
    const size_t at = text.find("< 0.8 0.3 >");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "< 0.8 1e-05 >");
    ASSERT_EQ(files.read(text), ioContextOk);
    akDMD::Document* read = keep(files.takeDocument());
    ASSERT_NE(read, nullptr);
    auto* tessellation = skeletonObjectOf(*read)->findAttribute<akDMD::ImpTessellation>();
    // 1e-05 is finite and positive, so the read accepts it where it refuses zero or NaN. The
    // resolution must still have been raised, from 0.00001 to above 0.1, by the time the read
    // returns.
    EXPECT_GT(tessellation->getFieldRes(), 0.1f);
    ASSERT_TRUE(tessellation->get());
    EXPECT_LT(tessellation->get()->getNumVertices(), akDMD::ImpTessState::kVertexCap);
}

class ImpProjectTest : public ImpTest, public vxTest::ScratchFolder {
protected:
    // The session keeps a pointer to the member, which is already constructed when this body runs.
    ImpProjectTest() { services.imageIO = &imageIO; }
    akImageIO imageIO;
};

TEST_F(ImpProjectTest, AProjectKeepsTheFigureAndItsHeaderNamesTheAssetAndCamera)
{
    akDMD::Document* document = newBodyProject();
    akDMD::Skeleton* skeleton = newFigure(document);
    {
        akDMD::SkeletonMod mod(skeleton, true);
        skeleton->setParentAssetID("community/7");
        mod.send();
    }
    // The metadata message below is sent without naming a document, so the document has to be
    // published first for the answers to describe it.
    publish(document);
    akPF::HeaderMetadataMsg metadataMsg;
    services.broadcaster.broadcast(metadataMsg);
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(akDMDTest::picture(4, 3), metadataMsg.getMetadata(), false));
    ASSERT_TRUE(akDMD::save(document, header, path("body.kpf")));

    akPF::Header read;
    ASSERT_TRUE(akDMD::readHeader(read, path("body.kpf")));
    const vx::Reference<const akPLST::Dictionary> metadata = read.getMetadata();
    ASSERT_TRUE(metadata);
    // The cast gives null both for a missing entry and for one that is not a string, so the next
    // check covers the two.
    const auto* parent = dynamic_cast<const akPLST::String*>(metadata->find("parentAssetID").get());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->value(), "community/7");
    const auto* camera = dynamic_cast<const akPLST::String*>(metadata->find("cameraInfo").get());
    ASSERT_NE(camera, nullptr);
    // Looks only for the quoted key, which leaves the rest of the camera text free to change.
    EXPECT_NE(std::string(camera->value().asChar()).find("\"camera\""), std::string::npos);

    akTXN::Manager* manager = nullptr;
    akDMD::Document* restored = nullptr;
    ASSERT_TRUE(akDMD::restore(manager, restored, read, path("body.kpf")));
    const akDMD::Object* object = skeletonObjectOf(*restored);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Figure(*object->findAttribute<akDMD::Skeleton>()), Figure(*skeleton));
    EXPECT_TRUE(object->findAttribute<akDMD::ImpTessellation>()->get());
    // The test disposes of what restore handed out: first the document, then the transaction
    // manager that came with it.
    restored->destroy();
    delete manager;
}

}  // namespace
