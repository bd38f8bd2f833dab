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
    Forge::Names n{};
    char key[4];
    const akHST::Manager* manager;
    vxGeom::CompactMesh* mesh;
};

struct Case {
    const char* what;
    const char* diagnostic;
    std::function<void(Forge&, Context&)> write;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

void cameraObject(Forge& f, Context& x)
{
    f.camera(&x.n.camera, &x.n.cameraObject);
    f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
}

void historyObject(Forge& f, Context& x)
{
    f.manager(x.manager);
    f.history(&x.n.history, &x.n.historyObject, x.manager);
    f.object(&x.n.historyObject, "qolm.ak.dmd.historyClass", {&x.n.history}, &x.n.document);
}

void document(Forge& f, Context& x, const Forge::Keys& objects, const void* camera)
{
    f.document(&x.n.document, objects, camera, &x.n.historyObject);
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"an object of a class nobody registered", "object class \"qolm.nowhere.cameraClass\" is not registered",
         [](Forge& f, Context& x) {
             f.camera(&x.n.camera, &x.n.cameraObject);
             f.object(&x.n.cameraObject, "qolm.nowhere.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"a mesh listed as an attribute", "names something that is not an attribute",
         [](Forge& f, Context& x) {
             vxGeom::packetFile::writeMesh(f.c, x.mesh, 1.0, true);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {x.mesh}, &x.n.document);
         }},
        {"an object listed as an attribute", "names something that is not an attribute",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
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
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.historyObject);
         }},
        {"a camera object outside the document", "camera object",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             historyObject(f, x);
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
             f.camera(&x.n.camera, &x.n.historyObject);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"an object naming another document", "names another document",
         [](Forge& f, Context& x) {
             f.camera(&x.n.camera, &x.n.cameraObject);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.key[0]);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"an instance ring that does not close", "do not form rings",
         [](Forge& f, Context& x) {
             f.camera(&x.n.camera, &x.n.cameraObject, &x.n.history, &x.n.history);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"an instance ring through an attribute of no document", "do not form rings",
         [](Forge& f, Context& x) {
             f.camera(&x.key[0], &x.key[1], &x.n.camera, &x.n.camera);
             f.camera(&x.n.camera, &x.n.cameraObject, &x.key[0], &x.key[0]);
             f.object(&x.n.cameraObject, "qolm.ak.dmd.cameraClass", {&x.n.camera}, &x.n.document);
             historyObject(f, x);
             document(f, x, {&x.n.cameraObject, &x.n.historyObject}, &x.n.cameraObject);
         }},
        {"a history naming no manager", "names no relation manager",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             f.history(&x.n.history, &x.n.historyObject, &x.n.camera);
         }},
        {"two histories over one manager", "two histories name the same relation manager",
         [](Forge& f, Context& x) {
             f.manager(x.manager);
             f.history(&x.key[0], &x.key[1], x.manager);
             f.history(&x.n.history, &x.n.historyObject, x.manager);
         }},
        {"a sub-mesh that is no mesh", "names a sub-mesh that is no mesh",
         [](Forge& f, Context& x) {
             cameraObject(f, x);
             const bool visible = true;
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
        Context context{{}, {}, manager, mesh.get()};
        const std::string bytes = files.write(method, [&](akPF::WriteInterface& wi) {
            Forge forge(wi);
            GetParam().write(forge, context);
        });
        Diagnostics diagnostics;
        EXPECT_EQ(files.read(bytes), ioContextBadInput);
        EXPECT_NE(Diagnostics::text().find(GetParam().diagnostic), std::string::npos) << Diagnostics::text();
        if (akDMD::Document* document = keep(files.takeDocument())) {
            EXPECT_TRUE(document->getObjects().empty());
            EXPECT_EQ(document->camera(), nullptr);
            EXPECT_EQ(document->getHistory(), nullptr);
        }
    }
    manager->txnDestroy();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileReadTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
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
        Forge::Names a{}, b{};
        forge.soundDocument(a, first);
        forge.soundDocument(b, second);
    });
    first->txnDestroy();
    second->txnDestroy();
    EXPECT_EQ(files.read(bytes), ioContextOk);
    akDMD::Document* document = keep(files.takeDocument());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getObjects().size(), 2);
    EXPECT_NE(document->camera(), nullptr);
}

}  // namespace
