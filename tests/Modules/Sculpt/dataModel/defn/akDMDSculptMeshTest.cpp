/*
 * Tests a sculpt object of the document model from its creation to a project file and back:
 * attributes, modifications, undo, cloning, the header flag, and the reading of whole, shortened
 * and broken packets. SculptMeshTest registers the sculpt types with the inherited services,
 * meshOf builds textured meshes and newSculpt wraps them in objects; Settings and expectSameMesh
 * then compare what comes back. forgeSculpt writes the packets by hand, so that a test can leave
 * out trailing chunks or choose what the mesh reference names. SculptProjectTest takes the same
 * fixture through a project saved on disk.
 */
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Modules/Sculpt/dataModel/akDMASculptInitialize.h"
#include "Modules/Sculpt/dataModel/akDMDSculptInitialize.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshBBox.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/dataModel/defn/packetFile/akDMDSculptPacketFile.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace akDMDTest;

/// The photo-room settings as one comparable value.
struct Settings {
    // Takes a snapshot: the strings are copied into std::string, so the value stays as it was when
    // the sculpt object is changed or rolled back later.
    explicit Settings(const akDMD::SculptMesh& s)
        : lightRig(s.lightRig().asChar()), background(s.photoroomBackground().asChar()),
          effect(s.photoroomEffect().asChar()), rotation(s.lightRigRotation()), tilt(s.lightRigTilt()),
          portrait(s.frameIsPortrait()), border(s.frameHasBorder())
    {
    }
    Settings(std::string lightRig, std::string background, std::string effect, double rotation, double tilt,
             bool portrait, bool border)
        : lightRig(std::move(lightRig)), background(std::move(background)), effect(std::move(effect)),
          rotation(rotation), tilt(tilt), portrait(portrait), border(border)
    {
    }
    // The doubles are compared exactly. That works for the values used here, since 0.5 and 0.25
    // have exact binary forms and need no rounding in a text encoding.
    bool operator==(const Settings&) const = default;

    std::string lightRig, background, effect;
    double rotation, tilt;
    bool portrait, border;
};

// gtest finds this by argument-dependent lookup and prints the fields of a failed comparison with
// it. The two flags stand side by side: kStudio prints as studio/marble/sepia 0.5 0.25 11.
std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << s.lightRig << "/" << s.background << "/" << s.effect << " " << s.rotation << " " << s.tilt << " "
               << s.portrait << s.border;
}

// What a sculpt object holds before a setter has run; also expected of a clone and of a file that
// carries none of the chunks.
const Settings kDefaults("", "", "", 0.0, 0.0, false, false);
// Each field differs from its value in kDefaults, so a setting lost on the way through undo or a
// file shows in the comparison.
const Settings kStudio("studio", "marble", "sepia", 0.5, 0.25, true, true);

// Writes the seven settings inside one modification, so that listeners are told of them together.
void apply(akDMD::SculptMesh* sculpt, const Settings& s)
{
    akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
    sculpt->setLightRig(s.lightRig.c_str());
    sculpt->setLightRigRotation(s.rotation);
    sculpt->setLightRigTilt(s.tilt);
    sculpt->setPhotoroomBackground(s.background.c_str());
    sculpt->setPhotoroomEffect(s.effect.c_str());
    sculpt->setFrameIsPortrait(s.portrait);
    sculpt->setFrameHasBorder(s.border);
    // Setting the light rig does not by itself make a modification count as non-empty, as a test
    // below shows, so the change is declared by hand before sending.
    mod.setLightRigModified();
    mod.send();
}

// Compares the read mesh with the written one chart by chart and without tolerance: x and y of the
// positions, v of the texture coordinates, the triangles and the pixels. The ASSERT macros leave
// only this helper, so a calling test goes on after a mismatch.
void expectSameMesh(const akSCP::Mesh& read, const akSCP::Mesh& written)
{
    EXPECT_TRUE(scptest::holdsInvariants(read));
    // The loops run to the written mesh's counts and index both meshes, so a differing count has
    // to end the helper before the read arrays are overrun. The vertex and face counts below are
    // asserted for the same reason.
    ASSERT_EQ(read.mNumCharts, written.mNumCharts);
    for (int c = 0; c < written.mNumCharts; ++c) {
        SCOPED_TRACE(c);
        const akSCP::Chart& a = *written.mCharts[c];
        const akSCP::Chart& b = *read.mCharts[c];
        ASSERT_EQ(b.mNumVertices, a.mNumVertices);
        EXPECT_EQ(b.mNumBoundary, a.mNumBoundary);
        for (int i = 0; i < a.mNumVertices; ++i) {
            EXPECT_EQ(b.mVertexData[i].mX, a.mVertexData[i].mX);
            EXPECT_EQ(b.mVertexData[i].mY, a.mVertexData[i].mY);
            EXPECT_EQ(b.mUVs[i].mV, a.mUVs[i].mV);
        }
        ASSERT_EQ(b.mNumElements, a.mNumElements);
        for (int f = 0; f < a.mNumElements; ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b.mTriangles[f].mV[k], a.mTriangles[f].mV[k]);
        ASSERT_NE(b.mTexture, nullptr);
        const auto* pixels = dynamic_cast<const vxImage::ImageRGBA*>(b.mTexture->image().get());
        // The static cast relies on the written texture holding an ImageRGBA. The kind of the read
        // image is part of what is tested, hence the dynamic cast and the null check.
        const auto* expected = static_cast<const vxImage::ImageRGBA*>(a.mTexture->image().get());
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(pixels->width(), expected->width());
        ASSERT_EQ(pixels->height(), expected->height());
        // Four bytes a pixel: the 5 × 3 picture of chart 1 compares 60 bytes. The size checks
        // above keep the comparison inside both buffers.
        EXPECT_EQ(std::memcmp(pixels->pixels(), expected->pixels(), 4 * expected->width() * expected->height()), 0);
    }
    // Only the number of clone entries is compared, not the entries one by one.
    EXPECT_EQ(read.mCloneGroups->getNumPoints(), written.mCloneGroups->getNumPoints());
}

class SculptMeshTest : public FileTest {
protected:
    SculptMeshTest()
    {
        // The initialisers connect the sculpt module to the broadcaster, and the broadcast below
        // then lets the connected handlers add their classes to services.classes. Broadcasting
        // first would reach none of them.
        akDMD::initializeSculpt();
        akDMD::initializeSculptPacketFile();
        akDMA::initializeSculpt();
        akDMD::RegisterClassesMsg registration(services.classes);
        services.broadcaster.broadcast(registration);
    }

    /// `charts` textured triangle charts; chart c has 8 vertices, two
    /// triangles and a (4 + c) × 3 picture; the first vertices of the first
    /// two charts are one surface point.
    vx::Reference<akSCP::Mesh> meshOf(int charts)
    {
        std::vector<akSCP::Chart*> list;
        for (int c = 0; c < charts; ++c) {
            // Three super vertices, one inner vertex on each of the three super edges and two
            // interior vertices give 3 + 3 + 2 = 8. The boundary comes first, so locals 6 and 7
            // are the interior ones.
            akSCP::Chart* chart = scptest::makeChart(services.txn, c, {1, 1, 1}, 2);
            chart->mTriangles = {{{0, 1, 6}}, {{2, 3, 7}}};
            // The face count is a field of its own and has to agree with mTriangles; the mesh's
            // invariant check reports a difference.
            chart->mNumElements = 2;
            // The width grows with the chart number, so textures that change places between charts
            // fail on their size alone.
            chart->mTexture = new akSCP::Texture(services.txn, picture(4 + c, 3));
            list.push_back(chart);
        }
        // One inner list for each shared surface point, naming its copies as chart and local
        // index. A single chart has no second copy to name, so the list of groups stays empty.
        std::vector<std::vector<akSCP::GlobalIndex>> shared;
        if (charts > 1)
            shared.push_back({{0, 0}, {1, 0}});
        return scptest::makeMesh(services.txn, list, shared);
    }

    /// A sculpt object of `document` (none: loose) holding `mesh`.
    akDMD::SculptMesh* newSculpt(akDMD::Document* document, vx::Reference<akSCP::Mesh> mesh)
    {
        // Creation hands back the attribute, while the document or loose() takes its owner, the
        // object that holds the sculpt and box attributes.
        akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(std::move(mesh));
        if (document)
            document->addObject(sculpt->owner());
        else
            loose(sculpt->owner());
        return sculpt;
    }

    /// The header flag the modules set for the published document.
    bool headerSaysSculpt()
    {
        // The subscribers fill the message's metadata during the broadcast, so the answer reflects
        // the document published at this moment.
        akPF::HeaderMetadataMsg msg;
        services.broadcaster.broadcast(msg);
        // A missing entry is recorded as a failure of its own, apart from a flag that is present
        // and false; the caller gets false in both cases.
        const auto* flag = dynamic_cast<const akPLST::Bool*>(msg.getMetadata()->find("hasSculptMesh").get());
        EXPECT_NE(flag, nullptr);
        return flag && flag->value();
    }

    /// A sound document holding one sculpt object, whose attribute packet
    /// carries the first `chunks` chunks of kStudio; `mesh` writes what the
    /// attribute's reference names, if anything.
    std::string forgeSculpt(int chunks, const std::function<const void*(akPF::WriteInterface&)>& mesh = {})
    {
        // The forged document needs a history manager to name. It has to outlive the write, whose
        // lambda uses it, and is destroyed by hand afterwards.
        akHST::Manager* manager = akHST::Manager::create();
        const std::string bytes = files->write(ioWriteTaggedBinary, [&](akPF::WriteInterface& wi) {
            Forge f(wi);
            Forge::Names n{};
            // Only the addresses of these characters are used: each stands for the identity of one
            // packet, by which the others refer to it. Their values are never read.
            char object, sculpt, box;
            // What the reference names is written ahead of the attribute packet that refers to it.
            // Without a writer the reference is null.
            const void* named = mesh ? mesh(wi) : nullptr;
            f.packet("qolm.ak.dmd.sculptMesh", &sculpt, [&] {
                f.sub([&] { f.base(&sculpt, &object); });
                f.sub([&] {
                    f.ref(named);
                    // The conditions add up, so chunks are missing only from the end: with 2, the
                    // rig, rotation, background, effect and both flags are written, but not the
                    // tilt.
                    if (chunks >= 1) {
                        f.c.startChunk();
                        f.sub([&] {
                            f.c.writeCString(kStudio.lightRig.c_str());
                            f.c.writeDouble(kStudio.rotation);
                        });
                    }
                    if (chunks >= 2) {
                        f.c.startChunk();
                        // The order and types of these fields are the file format of the chunk:
                        // two strings, then portrait before border.
                        f.sub([&] {
                            f.c.writeCString(kStudio.background.c_str());
                            f.c.writeCString(kStudio.effect.c_str());
                            f.c.writeBool(kStudio.portrait);
                            f.c.writeBool(kStudio.border);
                        });
                    }
                    if (chunks >= 3) {
                        f.c.startChunk();
                        // The tilt has a chunk of its own, apart from the rotation in the first
                        // one, so a file of two chunks gives rotation 0.5 and leaves the tilt at
                        // 0.0.
                        f.sub([&] { f.c.writeDouble(kStudio.tilt); });
                    }
                });
            });
            // The box attribute brings only its base; its other sub-packets are empty.
            f.packet("qolm.ak.dmd.sculptMeshBBox", &box, [&] {
                f.sub([&] {
                    f.sub([&] { f.base(&box, &object); });
                    f.sub([] {});
                });
                f.sub([] {});
            });
            // Names the attributes in the order sculpt, box, the same order that a newly created
            // object has.
            f.object(&object, "qolm.ak.dmd.sculptMeshClass", {&sculpt, &box}, &n.document);
            f.soundDocument(n, manager, {}, {&object});
        });
        manager->txnDestroy();
        return bytes;
    }
};

// The order of the two attributes matters as well as their types: the sculpt comes first and the
// box second.
TEST_F(SculptMeshTest, ABakedMeshBecomesAnObjectOfTheTwoAttributes)
{
    vx::Reference<akSCP::Mesh> mesh = meshOf(2);
    akDMD::SculptMesh* sculpt = newSculpt(nullptr, mesh);
    const akDMD::Object* object = sculpt->owner();
    EXPECT_EQ(object->getClass()->name(), "qolm.ak.dmd.sculptMeshClass");
    const vx::vector<akDMD::Attribute*>& attributes = object->getAttributes();
    ASSERT_EQ(attributes.size(), 2);
    EXPECT_EQ(attributes[0], sculpt);
    EXPECT_NE(dynamic_cast<akDMD::SculptMeshBBox*>(attributes[1]), nullptr);
    // Compares references: the object holds the very mesh it was given, not a copy.
    EXPECT_EQ(sculpt->mesh(), mesh);
    EXPECT_EQ(Settings(*sculpt), kDefaults);
}

TEST_F(SculptMeshTest, StartingUpTwiceSubscribesOnce)
{
    // The fixture's constructor has already run the three initialisers, so these are the counts
    // after one start-up. A second round must leave them alone, or a handler would run twice for
    // one broadcast.
    const int classes = services.broadcaster.getSignal<akDMD::RegisterClassesMsg>(0).numConnections();
    const int packets = services.broadcaster.getSignal<akPF::RegisterPacketsMsg>(1).numConnections();
    const int headers = services.broadcaster.getSignal<akPF::HeaderMetadataMsg>(0).numConnections();
    akDMD::initializeSculpt();
    akDMD::initializeSculptPacketFile();
    akDMA::initializeSculpt();
    EXPECT_EQ(services.broadcaster.getSignal<akDMD::RegisterClassesMsg>(0).numConnections(), classes);
    EXPECT_EQ(services.broadcaster.getSignal<akPF::RegisterPacketsMsg>(1).numConnections(), packets);
    EXPECT_EQ(services.broadcaster.getSignal<akPF::HeaderMetadataMsg>(0).numConnections(), headers);
}

TEST_F(SculptMeshTest, TheBoxUnitesTheChartBoxes)
{
    vx::Reference<akSCP::Mesh> mesh = meshOf(2);
    // Each row is the minimum x, y, z followed by the maximum x, y, z. The union takes x from
    // min(0, -1) = -1 to max(1, 0.5) = 1, y from 0 to 2 and z from 0 to 3.
    const float boxes[2][6] = {{0, 0, 0, 1, 1, 1}, {-1, 0.5f, 0, 0.5f, 2, 3}};
    for (int c = 0; c < 2; ++c)
        std::copy(boxes[c], boxes[c] + 6, mesh->mCharts[c]->mBBox);
    const akDMD::Object* object = newSculpt(nullptr, mesh)->owner();
    const vxLinear::Range3d box = object->findAttribute<akDMD::SculptMeshBBox>()->onGetObjectSpace();
    EXPECT_EQ(box, vxLinear::Range3d(vxLinear::Point(-1, 0, 0), vxLinear::Point(1, 2, 3)));

    // A mesh without charts gives a box collapsed to the origin, not an inverted or infinite one.
    const akDMD::Object* empty = newSculpt(nullptr, vx::Reference<akSCP::Mesh>(new akSCP::Mesh(services.txn)))->owner();
    EXPECT_EQ(empty->findAttribute<akDMD::SculptMeshBBox>()->onGetObjectSpace(),
              vxLinear::Range3d(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 0)));
}

TEST_F(SculptMeshTest, OnlyTheFirstMeshModificationIsCaptured)
{
    vx::Reference<akSCP::Mesh> mesh = meshOf(3);
    akDMD::SculptMesh* sculpt = newSculpt(newProject(), mesh);
    // Collects what the document's listeners hear, to show that two changes of the mesh arrive as
    // one modification.
    std::vector<const akDMD::Modification*> told;
    Listen<const akDMD::Modification&> listen(sculpt->owner()->getDocument()->sigAttributeModified(),
                                              [&](const akDMD::Modification& m) { told.push_back(&m); });

    akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
    EXPECT_TRUE(mod.empty());
    // Reports two changes of the mesh while the modification is open, first the texture of chart
    // 1, then that of chart 2. The captured stamp keeps bit 1 and never gains bit 2.
    for (int chart : {1, 2}) {
        akSCP::Modification stamp(mesh.get());
        // The bit is set in a local copy of the field, which only takes effect once it is handed
        // back through setTextures.
        vxUtil::BitField textures = stamp.modifiedTextures();
        textures.setBit(chart, true);
        stamp.setTextures(textures);
        mesh->modified(stamp);
    }
    EXPECT_EQ(mod.captured().mesh(), mesh.get());
    EXPECT_TRUE(mod.captured().modifiedTextures().getBit(1));
    EXPECT_FALSE(mod.captured().modifiedTextures().getBit(2));
    EXPECT_FALSE(mod.empty());
    mod.send();
    EXPECT_EQ(told.size(), 1);
}

TEST_F(SculptMeshTest, AModificationIsEmptyUnlessItCapturedOrTheLightRigChanged)
{
    akDMD::SculptMesh* sculpt = newSculpt(newProject(), meshOf(1));
    {
        akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
        sculpt->setLightRig("studio");
        // The setter has changed the value, yet the modification stays empty until
        // setLightRigModified is called.
        EXPECT_TRUE(mod.empty());
        mod.setLightRigModified();
        EXPECT_FALSE(mod.empty());
        mod.send();
    }
    // Without a mesh there is nothing to listen to.
    akDMD::SculptMesh* bare = newSculpt(nullptr, {});
    akDMD::TypedMod<akDMD::SculptMesh> mod(bare);
    EXPECT_TRUE(mod.empty());
    // Sending is allowed even when nothing was captured or declared.
    mod.send();
}

TEST_F(SculptMeshTest, UndoRestoresTheSettingsAndTheMesh)
{
    vx::Reference<akSCP::Mesh> first = meshOf(1);
    akDMD::SculptMesh* sculpt = newSculpt(newProject(), first);
    // Closes the step that created the object. What follows up to the next commit(), settings and
    // new mesh alike, is undone or redone by a single roll.
    const vx::Reference<akTXN::State> before = commit();
    apply(sculpt, kStudio);
    vx::Reference<akSCP::Mesh> second = meshOf(2);
    {
        akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
        // Gives the existing attribute another mesh; the object itself stays, so the sculpt
        // pointer can be used across both rolls.
        sculpt->initialize(second);
        mod.send();
    }
    const vx::Reference<akTXN::State> after = commit();

    rollTo(before);
    EXPECT_EQ(Settings(*sculpt), kDefaults);
    // The same mesh object has to return, not one that merely equals it.
    EXPECT_EQ(sculpt->mesh(), first);
    rollTo(after);
    EXPECT_EQ(Settings(*sculpt), kStudio);
    EXPECT_EQ(sculpt->mesh(), second);
}

TEST_F(SculptMeshTest, ACloneHasNoMeshAndTheDefaultSettings)
{
    // The source has a mesh and settings other than the defaults, so an empty clone cannot be
    // mistaken for a faithful copy of an empty source.
    akDMD::SculptMesh* source = newSculpt(nullptr, meshOf(1));
    apply(source, kStudio);
    CloneClass cloner(source);
    const akDMD::Object* object = loose(cloner.create());
    const auto* clone = object->findAttribute<akDMD::SculptMesh>();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->mesh());
    EXPECT_EQ(Settings(*clone), kDefaults);
}

TEST_F(SculptMeshTest, TheHeaderTellsWhetherTheDocumentHasASculptMesh)
{
    akDMD::Document* document = newProject();
    // Without a sculpt object the flag is still expected in the header, with the value false;
    // headerSaysSculpt fails if it is absent.
    EXPECT_EQ(akDMA::findSculptMesh(), nullptr);
    EXPECT_FALSE(headerSaysSculpt());
    akDMD::SculptMesh* sculpt = newSculpt(document, meshOf(1));
    EXPECT_EQ(akDMA::findSculptMesh(), sculpt);
    EXPECT_TRUE(headerSaysSculpt());
}

TEST_F(SculptMeshTest, ASculptObjectReadsBackEqualInEveryEncoding)
{
    akDMD::Document* document = newProject();
    // Keeping a reference to the written mesh lets each round compare against the original instead
    // of an earlier result.
    vx::Reference<akSCP::Mesh> mesh = meshOf(2);
    apply(newSculpt(document, mesh), kStudio);
    for (ioWriteMethod method : {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary}) {
        SCOPED_TRACE(method);
        int status = -1;
        const std::string bytes = files->write(*document, method, &status);
        ASSERT_EQ(status, ioContextOk);
        akDMD::Document* read = readBack(bytes);
        ASSERT_NE(read, nullptr);
        const akDMD::SculptMesh* sculpt = findIn<akDMD::SculptMesh>(*read);
        ASSERT_NE(sculpt, nullptr);
        // The attributes that were read must also be a combination their class accepts, not just
        // be present.
        EXPECT_TRUE(sculpt->owner()->getClass()->accepts(sculpt->owner()->getAttributes()));
        EXPECT_EQ(Settings(*sculpt), kStudio);
        ASSERT_TRUE(sculpt->mesh());
        expectSameMesh(*sculpt->mesh(), *mesh);
    }
}

// Adds a scratch folder and an image reader and writer to the sculpt fixture, so that a whole
// project with its header can be saved and restored.
class SculptProjectTest : public SculptMeshTest, public vxTest::ScratchFolder {
protected:
    SculptProjectTest()
    {
        // Members are constructed before this body runs, so the services are given the address of
        // a finished object.
        services.imageIO = &imageIO;
        // The project reader registers the document model's interface itself.
        files.reset();
    }
    akImageIO imageIO;
};

TEST_F(SculptProjectTest, AProjectKeepsTheSculptObjectAndItsHeaderSaysSo)
{
    akDMD::Document* document = newProject();
    vx::Reference<akSCP::Mesh> mesh = meshOf(2);
    apply(newSculpt(document, mesh), kStudio);
    // The header flag is set for the published document, so publishing has to come before the
    // broadcast that gathers the metadata.
    services.publish(document);
    akPF::HeaderMetadataMsg metadataMsg;
    services.broadcaster.broadcast(metadataMsg);
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(picture(4, 3), metadataMsg.getMetadata(), false));
    ASSERT_TRUE(akDMD::save(document, header, path("sculpt.kpf")));

    // Starts from an empty header, so the flag checked below can only come from the file.
    akPF::Header read;
    ASSERT_TRUE(akDMD::readHeader(read, path("sculpt.kpf")));
    const auto* flag = dynamic_cast<const akPLST::Bool*>(read.getMetadata()->find("hasSculptMesh").get());
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->value());

    akTXN::Manager* manager = nullptr;
    akDMD::Document* restored = nullptr;
    // Restoring hands over a transaction manager and a document of their own, both of which this
    // test has to release.
    ASSERT_TRUE(akDMD::restore(manager, restored, read, path("sculpt.kpf")));
    const akDMD::SculptMesh* sculpt = findIn<akDMD::SculptMesh>(*restored);
    ASSERT_NE(sculpt, nullptr);
    EXPECT_EQ(Settings(*sculpt), kStudio);
    ASSERT_TRUE(sculpt->mesh());
    expectSameMesh(*sculpt->mesh(), *mesh);
    // The document goes first, while the manager restored with it still exists.
    restored->destroy();
    delete manager;
}

TEST_F(SculptMeshTest, SettingsOfChunksAFileLacksKeepTheirDefaults)
{
    const vx::Reference<akSCP::Mesh> mesh = meshOf(1);
    // Writes the mesh packet and returns the pointer it was written under, which forgeSculpt uses
    // as the target of the attribute's reference.
    const auto writeMesh = [&](akPF::WriteInterface& wi) -> const void* {
        akDMD::sculptInterface(wi)->writeMesh(mesh.get());
        return mesh.get();
    };
    // Indexed by the number of chunks: one brings the rig and rotation 0.5, two add the
    // background, effect and both flags, and only the third brings tilt 0.25.
    const Settings expected[] = {kDefaults, Settings("studio", "", "", 0.5, 0.0, false, false),
                                 Settings("studio", "marble", "sepia", 0.5, 0.0, true, true), kStudio};
    for (int chunks = 0; chunks <= 3; ++chunks) {
        SCOPED_TRACE(chunks);
        akDMD::Document* read = readBack(forgeSculpt(chunks, writeMesh));
        ASSERT_NE(read, nullptr);
        const akDMD::SculptMesh* sculpt = findIn<akDMD::SculptMesh>(*read);
        ASSERT_NE(sculpt, nullptr);
        EXPECT_EQ(Settings(*sculpt), expected[chunks]);
        // The mesh reference stands before the chunks, so the mesh is there even when the file has
        // no chunk at all.
        ASSERT_TRUE(sculpt->mesh());
        expectSameMesh(*sculpt->mesh(), *mesh);
    }
}

// Everything that shows, boxes, sculpts or exports a sculpt object goes
// through its mesh: a file with a sculpt object without one is refused.
TEST_F(SculptMeshTest, ASculptObjectWithoutItsMeshFailsTheRead)
{
    // The three chunks are present, so the null mesh reference is the only thing left to refuse.
    // The message is checked too, to tell this refusal from another kind of bad input.
    EXPECT_EQ(files->read(forgeSculpt(3)), ioContextBadInput);
    EXPECT_NE(Diagnostics::text().find("without its mesh"), std::string::npos) << Diagnostics::text();
}

TEST_F(SculptMeshTest, AMeshReferenceThatNamesNoMeshFailsTheRead)
{
    // The reference does lead to a packet that was written, but to a chart instead of a mesh, so
    // the read has to check the type of what it finds.
    akSCP::Chart* chart = scptest::makeChart(services.txn, 0, {1, 1, 1}, 2);
    chart->mTexture = new akSCP::Texture(services.txn, picture(4, 3));
    const std::string bytes = forgeSculpt(3, [&](akPF::WriteInterface& wi) -> const void* {
        akDMD::sculptInterface(wi)->writeChart(chart);
        return chart;
    });
    // No mesh took this chart over, so the test destroys it itself, and only after the write that
    // uses it.
    chart->txnDestroy();
    EXPECT_EQ(files->read(bytes), ioContextBadInput);
    EXPECT_NE(Diagnostics::text().find("names no sculpt mesh"), std::string::npos) << Diagnostics::text();
}

// Run by hand (--gtest_also_run_disabled_tests) to refresh the fuzz seeds: a
// project of one textured sculpt object with its settings, in two encodings.
TEST_F(SculptMeshTest, DISABLED_WriteTheFuzzSeedCorpus)
{
    akDMD::Document* document = newProject();
    apply(newSculpt(document, meshOf(2)), kStudio);
    for (auto [method, name] : {std::pair{ioWriteAscii, "ascii"}, std::pair{ioWriteTaggedBinary, "tagged-binary"}}) {
        int status = -1;
        const std::string bytes = files->write(*document, method, &status);
        ASSERT_EQ(status, ioContextOk);
        // Replaces the earlier seed of that name. Binary mode keeps line ends as they are, and the
        // temporary stream closes the file at the end of the statement.
        std::ofstream(std::string(PLASMOR_TEST_DATA) + "/SculptObject/corpus/sculpt." + name, std::ios::binary)
            << bytes;
    }
}

}  // namespace
