// Files no document writes: each must end its read with a clear diagnostic,
// give no document holding anything read wrongly, and free everything read
// (the sanitizers check that).
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDForge.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/History/akHSTManager.h"

#include <cctype>
#include <ostream>

namespace {

using namespace akDMDTest;

/// What a forged file may name besides the keys of its own packets.
struct Context {
    // Keys are addresses: the write helpers take a pointer to a member here, and distinct members
    // give distinct keys. What the members hold plays no part in this file.
    Forge::Names n{};
    // Spare keys for things outside the plain camera and history document, such as a second camera
    // or a document for which no packet is written.
    char key[4];
    // The manager and mesh are live objects borrowed from the test. Their own addresses also serve
    // as keys, so a case can name them where something else is expected.
    const akHST::Manager* manager;
    vxGeom::CompactMesh* mesh;
    /// Further objects (o) and their attributes (a).
    char o[6], a[6];
    // Keys for the parts of one mesh object: mesh, transform, box, record, shading data and the
    // object that owns them.
    Forge::MeshNames m{};
};

// One forged file and the message its read must end with.
struct Case {
    const char* what;
    // Looked for as a substring of the diagnostics text, so it needs just the wording that tells
    // this failure from others.
    const char* diagnostic;
    // Runs once for each write method, with a new Context but the same manager and mesh, so it
    // must not depend on an earlier run.
    std::function<void(Forge&, Context&)> write;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

// Writes the attribute before the object that lists it, each naming the other. The object also
// names the document, whose packet the caller must write if the case needs one.
void cameraObject(Forge& f, Context& x)
{
    f.camera(&x.n.camera, &x.n.cameraObject);
    f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
}

// Writes the manager first, then the history that names it, then the owning object. A case that
// wants a wrong manager or a second history writes these packets itself.
void historyObject(Forge& f, Context& x)
{
    f.manager(x.manager);
    f.history(&x.n.history, &x.n.historyObject, x.manager);
    f.object(&x.n.historyObject, "qolm.ak.dmd.historyClass", {&x.n.history}, &x.n.document);
}

// The history object is fixed here, while the object list and the camera object are left open so
// that a case can make either of them wrong.
void document(Forge& f, Context& x, const Forge::Keys& objects, const void* camera)
{
    f.document(&x.n.document, objects, camera, &x.n.historyObject);
}

/// A document of its camera and history objects and `more`, with `stamps`
/// and `active` as its stamps and active material.
void documentOf(Forge& f, Context& x, const Forge::Keys& more, const void* stamps = nullptr,
                const void* active = nullptr)
{
    // The caller has already written the packets of `more`, so the document's packet ends up last
    // in the file, after everything it lists.
    cameraObject(f, x);
    historyObject(f, x);
    Forge::Keys objects{&x.n.cameraObject, &x.n.historyObject};
    objects.insert(objects.end(), more.begin(), more.end());
    f.document(&x.n.document, objects, &x.n.cameraObject, &x.n.historyObject, stamps, active);
}

/// Object o[i] of `className` holding attribute a[i].
void objectOf(Forge& f, Context& x, int i, const char* className)
{
    // The caller writes a[i] first and gives it o[i] as its owner, so that both directions of the
    // link agree.
    f.object(&x.o[i], className, {&x.a[i]}, &x.n.document);
}

// The texture is just a key, so a case can pass one that is not an image or is not in the
// document.
void blinnObject(Forge& f, Context& x, int i, const void* texture = nullptr)
{
    f.blinn(&x.a[i], &x.o[i], texture);
    objectOf(f, x, i, "qolm.ak.dmd.blinnMaterialClass");
}

void imageObject(Forge& f, Context& x, int i)
{
    f.image(&x.a[i], &x.o[i], nullptr, vxOS::Uuid(), "");
    objectOf(f, x, i, "qolm.ak.dmd.imageClass");
}

/// A mesh object whose default record lays `base` under `stamps`.
void meshObject(Forge& f, Context& x, const void* base, const void* stamps)
{
    // The geometry packet goes ahead of the mesh attribute that lists x.mesh as its sub-mesh.
    vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
    f.meshObject(x.m, &x.n.document, {x.mesh}, nullptr, base, stamps);
}

// Built on the first call, which comes while the test suite is being instantiated, so it does not
// rely on the order in which globals are initialised. Many bodies stop right after the wrong
// packet and write no document; the others complete the document because the fault shows only in
// how its parts relate.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"an object of a class nobody registered", "object class \"qolm.nowhere.cameraClass\" is not registered",
         [](Forge& f, Context& x) {
             // Everything but the class name matches cameraObject, so the lookup of the class is
             // what has to fail.
             f.camera(&x.n.camera, &x.n.cameraObject);
             f.object(&x.n.cameraObject, "qolm.nowhere.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"a mesh listed as an attribute", "names something that is not an attribute",
         [](Forge& f, Context& x) {
             // The mesh packet itself is well formed; what is wrong is that its key stands in a
             // list of attributes.
             vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {x.mesh}, &x.n.document);
         }},
        {"an object listed as an attribute", "names something that is not an attribute",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             // A second object, key[0], lists the first object where an attribute belongs.
             f.object(&x.key[0], "qolm.ak.dmd.cameraClass", {&x.n.cameraObject}, &x.n.document);
         }},
        {"a manager listed as an attribute", "names something that is not an attribute",
         [](Forge& f, Context& x) {
             f.manager(x.manager);
             f.object(&x.key[0], "qolm.ak.dmd.historyClass", {x.manager}, &x.n.document);
         }},
        {"an attribute listed as an object", "names something that is not an object",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
             document(f, x, {&x.n.camera, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"one attribute listed by two objects", "two objects list the same attribute",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             // The camera already belongs to cameraObject, which lists it and is named as its
             // owner. The second object claims it again.
             f.object(&x.key[0], "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
         }},
        {"an object listed twice", "listed twice",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject, &x.n.cameraObject}, &x.n.cameraObject);
         }},
        {"an object without attributes", "has no attributes",
         [](Forge& f, Context& x) { f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {}, &x.n.document); }},
        {"a negative attribute count", "a negative count (-5)",
         [](Forge& f, Context& x) {
             // A list of keys cannot have a negative size, so this packet is laid by hand: a
             // nested part with the count, then the class name, then the document.
             f.packet("qolm.ak.dmd.object", &x.n.cameraObject, [&] {
                 f.sub([&] {
                     f.sub([&] { f.c.writeInt(-5); });
                     f.c.writeCString("qolm.ak.dmd.cameraClass");
                     f.ref(&x.n.document);
                 });
             });
         }},
        {"a camera object that holds no camera", "camera object",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
             // The history object is a listed object of this document, so the one thing wrong with
             // it as camera object is that it holds no camera.
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.historyObject);
         }},
        {"a camera object outside the document", "camera object",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
             // The camera object has its packet and names this document, but the document's list
             // leaves it out.
             document(f, x, {&x.n.historyObject}, &x.n.cameraObject);
         }},
        {"no camera object", "camera object",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, nullptr);
         }},
        {"a camera reference to an attribute", "names something that is not an object",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.camera);
         }},
        {"an attribute naming another owner", "names another object than the one listing it",
         [](Forge& f, Context& x) {
             // The camera names the history object as its owner, while the camera object is the
             // one that lists it.
             f.camera(&x.n.camera, &x.n.historyObject);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"an object naming another document", "names another document",
         [](Forge& f, Context& x) {
             f.camera(&x.n.camera, &x.n.cameraObject);
             // The object names key[0] as its document, a key no packet uses, although the
             // document under n.document lists it.
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.key[0]);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"an instance ring that does not close", "do not form rings",
         [](Forge& f, Context& x) {
             // The camera gives the history as both its neighbours, but the history is written
             // without ring links, so the way round does not lead back to the camera.
             f.camera(&x.n.camera, &x.n.cameraObject, &x.n.history, &x.n.history);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"an instance ring through an attribute of no document", "do not form rings",
         [](Forge& f, Context& x) {
             // Here the two cameras do name each other, so the ring closes. It must still be
             // refused because the camera key[0] belongs to key[1], an object that has no packet
             // and is not in the document.
             f.camera(&x.key[0], &x.key[1], &x.n.camera, &x.n.camera);
             f.camera(&x.n.camera, &x.n.cameraObject, &x.key[0], &x.key[0]);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"a history naming no manager", "names no relation manager",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             // The camera's key resolves to something already written, so the read must check its
             // kind and not merely that it exists.
             f.history(&x.n.history, &x.n.historyObject, &x.n.camera);
         }},
        {"two histories over one manager", "two histories name the same relation manager",
         [](Forge& f, Context& x) {
             f.manager(x.manager);
             // The first history has an owner, key[1], without a packet. That does not matter, as
             // the clash over the manager is the expected diagnostic.
             f.history(&x.key[0], &x.key[1], x.manager);
             f.history(&x.n.history, &x.n.historyObject, x.manager);
         }},
        {"stamps that are a Blinn material", "stamps are not a layered material",
         [](Forge& f, Context& x) {
             // The Blinn material is sound and its object is in the document, so its kind alone
             // makes it wrong as stamps.
             blinnObject(f, x, 0);
             documentOf(f, x, {&x.o[0]}, &x.a[0]);
         }},
        {"an active material that is a mesh", "active material is not a material",
         [](Forge& f, Context& x) {
             meshObject(f, x, nullptr, nullptr);
             // x.m.mesh is the mesh attribute, not the geometry x.mesh. It is an attribute of this
             // document, but not a material.
             documentOf(f, x, {&x.m.object}, nullptr, &x.m.mesh);
         }},
        {"a texture that is a Blinn material", "texture is not an image",
         [](Forge& f, Context& x) {
             // The material names itself as its texture, which gives a key that resolves to a
             // Blinn material without a second object.
             blinnObject(f, x, 0, &x.a[0]);
             documentOf(f, x, {&x.o[0]});
         }},
        {"a texture of no document", "texture is not an image of its document",
         [](Forge& f, Context& x) {
             imageObject(f, x, 1);
             blinnObject(f, x, 0, &x.a[1]);
             // The image is a real one with its own object o[1], but the document lists just o[0].
             // A reference must stay within the document even if its kind is right.
             documentOf(f, x, {&x.o[0]});
         }},
        {"a planar projection of a mesh", "planar projection's image is not an image",
         [](Forge& f, Context& x) {
             meshObject(f, x, nullptr, nullptr);
             // Both objects are in the document, so the check that fails is the one on the kind of
             // the projection's image. The matrix and vector are filler.
             f.planar(&x.a[0], &x.o[0], &x.m.mesh, vxLinear::AffineMatrix(1.0), vxLinear::Vector(1, 1, 1), 0, 0);
             objectOf(f, x, 0, "qolm.ak.dmd.planarProjMaterialClass");
             documentOf(f, x, {&x.m.object, &x.o[0]});
         }},
        {"a layer that is an image", "layer is not a material",
         [](Forge& f, Context& x) {
             imageObject(f, x, 0);
             // The layer's kind is already wrong, so neither an object for the layered material
             // nor a document is written.
             f.layered(&x.a[1], &x.o[1], {&x.a[0]});
         }},
        {"a layer of no document", "layer is not a material of its document",
         [](Forge& f, Context& x) {
             blinnObject(f, x, 0);
             f.layered(&x.a[1], &x.o[1], {&x.a[0]});
             objectOf(f, x, 1, "qolm.ak.dmd.layeredMaterialClass");
             // The layered material is in the document and is a valid choice of stamps, but o[0],
             // which owns its layer, is not listed.
             documentOf(f, x, {&x.o[1]}, &x.a[1]);
         }},
        {"layered materials nested 33 deep", "layered materials nest deeper than 32",
         [](Forge& f, Context& x) {
             // Only the addresses are used, so one char is enough for each key.
             static char keys[33], owners[33];
             for (int i = 0; i < 33; ++i) {
                 // Written from the innermost outwards: keys[0] has no layers, keys[1] holds
                 // keys[0], and so on. That makes keys[31] 32 deep and keys[32] 33 deep, one past
                 // the limit.
                 f.layered(&keys[i], &owners[i], i == 0 ? Forge::Keys{} : Forge::Keys{&keys[i - 1]});
                 f.object(&owners[i], "qolm.ak.dmd.layeredMaterialClass", {&keys[i]}, &x.n.document);
             }
         }},
        {"a record whose base is the stamps", "base is not a Blinn material",
         [](Forge& f, Context& x) {
             f.layered(&x.a[0], &x.o[0], {});
             objectOf(f, x, 0, "qolm.ak.dmd.layeredMaterialClass");
             // One layered material serves as base and as stamps. It is right as stamps, both here
             // and for the document, so the base is left as the one wrong reference.
             meshObject(f, x, &x.a[0], &x.a[0]);
             documentOf(f, x, {&x.o[0], &x.m.object}, &x.a[0]);
         }},
        {"a record naming another owner", "names another owner",
         [](Forge& f, Context& x) {
             vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
             f.mesh(&x.m.mesh, &x.m.object, {x.mesh}, nullptr);
             f.transform(&x.m.transform, &x.m.object);
             f.box(&x.m.box, &x.m.object);
             // The record names the box as its owner although the shading data holds it. The mesh
             // object is laid out part by part to allow this, and the rest of it is consistent.
             f.record(&x.m.record, &x.m.box, nullptr, nullptr);
             f.shading(&x.m.shading, &x.m.object, &x.m.record);
             f.object(&x.m.object, "qolm.ak.dmd.meshClass", {&x.m.mesh, &x.m.transform, &x.m.box, &x.m.shading},
                      &x.n.document);
             documentOf(f, x, {&x.m.object});
         }},
        {"a default record that is an attribute", "default record is not a material record",
         [](Forge& f, Context& x) {
             vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
             f.mesh(&x.m.mesh, &x.m.object, {x.mesh}, nullptr);
             f.transform(&x.m.transform, &x.m.object);
             f.box(&x.m.box, &x.m.object);
             // The shading data gives the box as its default record. The box is already written,
             // so the key resolves, but to an attribute.
             f.shading(&x.m.shading, &x.m.object, &x.m.box);
             f.object(&x.m.object, "qolm.ak.dmd.meshClass", {&x.m.mesh, &x.m.transform, &x.m.box, &x.m.shading},
                      &x.n.document);
             documentOf(f, x, {&x.m.object});
         }},
        {"one record held by two shading data attributes", "hold the same material record",
         [](Forge& f, Context& x) {
             // The record names a[0] as its owner, so the first shading data is consistent and the
             // second one makes the clash.
             f.record(&x.m.record, &x.a[0], nullptr, nullptr);
             f.shading(&x.a[0], &x.o[0], nullptr, {{0, &x.m.record}});
             f.shading(&x.a[1], &x.o[1], nullptr, {{0, &x.m.record}});
         }},
        {"a mesh object without its shading data", "holds other attributes than its class makes",
         [](Forge& f, Context& x) {
             vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
             f.mesh(&x.m.mesh, &x.m.object, {x.mesh}, nullptr);
             // The list stops at the mesh, without the transform, box and shading data that the
             // class also makes.
             f.object(&x.m.object, "qolm.ak.dmd.meshClass", {&x.m.mesh}, &x.n.document);
         }},
        {"pixels that are a mesh", "names pixels that are no image",
         [](Forge& f, Context& x) {
             vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
             // Laid by hand so that the reference after the flag can name the mesh geometry
             // instead of an image.
             f.packet("qolm.ak.dmd.image", &x.a[0], [&] {
                 f.sub([&] { f.base(&x.a[0], &x.o[0]); });
                 f.sub([&] {
                     f.c.writeBool(true);
                     f.ref(x.mesh);
                 });
             });
         }},
        {"a sub-mesh that is no mesh", "names a sub-mesh that is no mesh",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             const bool visible = true;
             // The camera's packet is already written, so the key in the sub-mesh list resolves
             // and the read has to notice that it is not a mesh.
             f.mesh(&x.key[0], &x.key[1], {&x.n.camera}, &visible);
         }},
    };
    return all;
}

class HostileReadTest : public DataModelTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HostileReadTest, EndsTheReadWithADiagnosticAndKeepsNothingReadWrongly)
{
    akHST::Manager* manager = akHST::Manager::create();
    vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeTriangle();
    PacketFiles files(services);
    for (ioWriteMethod method : {ioWriteBinary, ioWriteTaggedAscii}) {
        SCOPED_TRACE(method);
        // Filled by position, so a new or moved member of Context must be matched here. `o` and
        // `a` are two members and take one pair of braces each.
        Context context{{}, {}, manager, mesh.get(), {}, {}, {}};
        const std::string bytes = files.write(method, [&](akPF::WriteInterface& wi) {
            Forge forge(wi);
            GetParam().write(forge, context);
        });
        Diagnostics diagnostics;
        EXPECT_EQ(files.read(bytes), ioContextBadInput);
        // A bad-input result alone could come from some other fault, so the text must also match.
        // The whole text is printed if it does not.
        EXPECT_NE(Diagnostics::text().find(GetParam().diagnostic), std::string::npos) << Diagnostics::text();
        // A read may give no document at all. If it does give one, that document must be empty,
        // since a partly filled one would hold things from the bad file.
        if (akDMD::Document* document = keep(files.takeDocument())) {
            EXPECT_TRUE(document->getObjects().empty());
            EXPECT_EQ(document->camera(), nullptr);
            EXPECT_EQ(document->getHistory(), nullptr);
        }
    }
    // Comes after both passes, because each Context borrows the manager.
    manager->txnDestroy();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileReadTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name and needs the names to be unique. "no camera object" becomes
                             // "nocameraobject", so two descriptions must not differ in spaces or
                             // punctuation alone.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST_F(DataModelTest, OfTwoDocumentsInAFileTheLastIsTheFilesAndTheFirstIsFreed)
{
    akHST::Manager* first = akHST::Manager::create();
    akHST::Manager* second = akHST::Manager::create();
    PacketFiles files(services);
    const std::string bytes = files.write(ioWriteBinary, [&](akPF::WriteInterface& wi) {
        Forge forge(wi);
        // Two sets of names give the two documents different keys in the one file.
        Forge::Names a{}, b{};
        forge.soundDocument(a, first);
        forge.soundDocument(b, second);
    });
    // The managers go before the read, so the document that is read cannot lean on the ones that
    // were written.
    first->txnDestroy();
    second->txnDestroy();
    EXPECT_EQ(files.read(bytes), ioContextOk);
    akDMD::Document* document = keep(files.takeDocument());
    ASSERT_NE(document, nullptr);
    // One camera object and one history object: the objects of the two documents are not merged
    // into four.
    EXPECT_EQ(document->getObjects().size(), 2);
    EXPECT_NE(document->camera(), nullptr);
}

}  // namespace
