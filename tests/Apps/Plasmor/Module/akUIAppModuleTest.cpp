/*
 * Starts the whole application module headless and checks what a user of it would meet: named
 * functions, tools, drawing settings, camera and the start project. Each test gets a fresh host
 * with one new document, drives it through calls by name, and then reads the model or the services
 * behind akSupport::ci(). Those reads happen while a Context on the host's app is open. Timed
 * behaviour is driven by the host's own timers, so no test waits in real time.
 */
#include "Apps/Plasmor/Module/ui/akUIPlasmorElements.h"
#include "Apps/Plasmor/Module/ui/tools/akUIAppTools.h"
#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUITool.h"
#include "Framework/UI/akUIToolInfo.h"
#include "akAppModuleTestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using akSupport::Context;

class AppModuleTest : public testing::Test {
protected:
    // Returns the settings by value, so a later change to the view does not alter what a test
    // already holds. A test has to ask again to see one.
    akGR::DrawSettings drawSettings()
    {
        Context call(host.app.get(), Context::Const);
        auto* pipeline = dynamic_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
        return pipeline->getDrawSettings();
    }
    vxLinear::AffineMatrix worldToEye() const
    {
        vxLinear::AffineMatrix m;
        host.model()->camera()->get().getWorldToEye(m);
        return m;
    }
    vxLinear::Point pointOfInterest()
    {
        Context call(host.app.get(), Context::Const);
        return akSupport::ci().get<akUI::CameraEventClient>()->pointOfInterest();
    }
    apptest::AppHost host;
};

// Compares four rows of three columns; the fourth column is left out. The row and column are
// printed with a mismatch.
void expectNear(const vxLinear::AffineMatrix& a, const vxLinear::AffineMatrix& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-9) << r << "," << c;
}

TEST_F(AppModuleTest, StartUpFilesTheFunctionsInTheirModesAndTheThreeTools)
{
    struct Named {
        const char* name;
        Context::Mode mode;
    };
    for (const Named& n :
         {Named{"setViewportPixelsPerInch", Context::Bare}, Named{"initializeWithStartingSkeleton", Context::Momentary},
          Named{"ImpToSculptAsync", Context::InteractionPerform}, Named{"lookAt", Context::Momentary},
          Named{"updateSculptConversionTime", Context::ConstWithRedraw}}) {
        const akUI::Function entry = host.app->functionTable()->find(n.name);
        // Asserted rather than expected, so the mode of an entry that was not found is never read.
        ASSERT_TRUE(entry.valid()) << n.name;
        EXPECT_EQ(entry.mode(), n.mode) << n.name;
    }
    // Started again on the same broadcaster, the module connects nothing
    // more: a second elements handler would make elements that no document
    // owns, which the leak checker reports.
    {
        Context call(host.app.get(), Context::Const);
        akUI::initializeAppUI();
        akUI::initializeAppTools();
    }
    // The count is taken on a new document and is the base for the total at the end of the test.
    host.app->newDocument();
    const int objects = int(host.model()->getObjects().size());
    {
        // A Debug tool made where the resources are missing leaves the
        // import to the next one. Its undoable state is the object's and
        // one reference.
        Context call(host.app.get(), Context::Momentary);
        akSupport::CallInfo& info = akSupport::ci();
        akRES::Loader* loader = info.get<akRES::Loader>();
        // The loader is missing just while create() runs. It is put back at once, so that the
        // Debug tool invoked later can import.
        info.remove(loader);
        const std::unique_ptr<akUI::ToolInfo> debug(akUI::initDebugTool());
        akUI::Tool* tool = debug->create();
        info.add(loader);
        // Records how a tool describes its state: one level for each doStart, and the raw pointer
        // stored in each member. Reading a member as a void* fits here because the one member
        // expected is a reference holding a single pointer.
        struct Levels : akTXN::Serializer {
            void doStart(akTXN::Object*, akTXN::RestoreFunction) override { ++levels; }
            void doMember(void* member, const akTXN::UntypedMethods*) override
            {
                members.push_back(*static_cast<void**>(member));
            }
            void doEnd(akTXN::Object*) override {}
            int levels = 0;
            std::vector<void*> members;
        } described;
        tool->onTransact(described);
        // Two levels with one null member: the tool made without a loader holds no imported object
        // yet.
        EXPECT_EQ(described.levels, 2);
        EXPECT_EQ(described.members, std::vector<void*>{nullptr});
        tool->txnDestroy();
    }
    // Neither the second start of the module nor the tool made without the loader has imported a
    // figure.
    EXPECT_EQ(host.count<akDMD::Skeleton>(), 0);
    // Debug and Empty each come up twice, so a tool that repeats its work on a second visit shows
    // up in the totals below.
    for (const char* tool : {"Empty", "Debug", "Performance", "Debug", "Empty"}) {
        host.call("invokeTool", vxString::CString(tool));
        EXPECT_EQ(std::string(host.document()->getCurrentTool().asChar()), tool);
    }
    // The start project once, however often "Debug" is invoked, and the
    // performance tool's one sphere.
    ASSERT_EQ(host.count<akDMD::Skeleton>(), 1);
    EXPECT_GT(host.find<akDMD::Skeleton>()->numVertices(), 0);
    // One object for the imported figure and one for the sphere, although Debug was invoked twice.
    EXPECT_EQ(int(host.model()->getObjects().size()), objects + 2);
}

// The bytes after a project file's header: the document's packets, which
// neither the time of saving nor the thumbnail's pixels change.
std::string projectBody(const vxString::IString& path)
{
    ioBufferedStreamInput in;
    in.openFile(path);
    akPF::Header header;
    std::string body;
    // A header that cannot be read leaves the body empty. The test below asserts that its own body
    // is not empty, so two unreadable files cannot pass as equal.
    if (header.initialize(in)) {
        char chunk[4096];
        for (int n; (n = in.readData(chunk, sizeof chunk)) > 0;)
            body.append(chunk, n);
    }
    in.close();
    return body;
}

// The project that "Debug" imports (resources/media/Library/Forms/start.kpf)
// is a new figure: the starting skeleton of a new document, saved with a
// 128 x 128 thumbnail. With PLASMOR_START_PROJECT naming a file, the test
// leaves the project it made there, to take the resource's place once the
// figure has changed.
TEST_F(AppModuleTest, TheStartProjectIsANewFigure)
{
    host.call("initializeWithStartingSkeleton");
    const std::string made = host.scratch.at("start.kpf");
    const akDYD::ArgRef saved = host.call("saveDocumentAsWithThumbSize", vxString::CString(made.c_str()), 128, 128);
    ASSERT_TRUE(akPLST::asBool(saved->item())->value());
    vxString::IString resource;
    {
        Context call(host.app.get(), Context::Const);
        resource = akSupport::ci().get<akRES::Loader>()->getFormsResourcePath().file(L"start.kpf").fullname();
    }
    const std::string body = projectBody(host.scratch.path("start.kpf"));
    ASSERT_FALSE(body.empty());
    // Compared inside EXPECT_TRUE, so a mismatch prints the message and not two binary bodies.
    EXPECT_TRUE(body == projectBody(resource)) << "the start project is not the figure made now: remake it";
    // Reached even when the comparison above fails, since EXPECT does not end the test. That is
    // the case in which the new file is wanted.
    if (const char* out = std::getenv("PLASMOR_START_PROJECT"))
        std::filesystem::copy_file(made, out, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(AppModuleTest, ElementsDrawTheApplicationsPassesWithLinesSizedByThePixelDensity)
{
    akGR::DrawSettings settings = drawSettings();
    std::set<int> shown;
    for (int item = 0; item < akGR::DrawSettings::kNumSceneItems; ++item)
        if (settings.isEnabled(akGR::DrawSettings::SceneItem(item)))
            shown.insert(item);
    // The complete set of enabled items, so an extra pass fails the test just as a missing one
    // does.
    EXPECT_EQ(shown, (std::set<int>{0, 3, 5, 6, 9, 10, 11, 12}));
    EXPECT_TRUE(settings.getBackground());
    // The width is the display's pixels per inch over 81.5: 132 gives about 1.62, and the 163 set
    // below gives exactly 2.
    EXPECT_FLOAT_EQ(settings.mLineWidth, 132.0f / 81.5f);
    {
        Context call(host.app.get(), Context::Const);
        EXPECT_FALSE(akSupport::ci().get<akDMG::ModelingPlanes>()->isVisible());
        EXPECT_TRUE(akSupport::ci().get<akUI::PlasmorElements>());
    }

    host.call("setViewportPixelsPerInch", 163);
    EXPECT_DOUBLE_EQ(akSupport::getDisplayDPI(), 163);
    EXPECT_FLOAT_EQ(drawSettings().mLineWidth, 132.0f / 81.5f) << "an existing view keeps its lines";
    // The density is read when a view is made, so it takes a new document to show the wider lines.
    host.app->newDocument();
    EXPECT_FLOAT_EQ(drawSettings().mLineWidth, 2.0f);
    // Put back for tests that run later in the same process, as the first width expected above
    // depends on 132.
    akSupport::setDisplayDPI(132);
}

TEST_F(AppModuleTest, TheStartingSkeletonReplacesTheFigureAndResetsTheCamera)
{
    // The second round starts with a figure already there, so a count of 1 shows that it was
    // replaced and not joined by another.
    for (int round = 0; round < 2; ++round) {
        host.call("initializeWithStartingSkeleton");
        EXPECT_EQ(host.count<akDMD::Skeleton>(), 1) << round;
        EXPECT_GT(host.find<akDMD::Skeleton>()->numVertices(), 0);
    }
    // The reset camera, built from the identity: a quarter turn about x, then the shift. The two
    // steps do not commute, so their order matters.
    vxLinear::AffineMatrix expected(1.0);
    expected.rotateX(-M_PI / 2);
    expected.translate(1.0, 65.0, 1.0);
    expectNear(worldToEye(), expected);
    EXPECT_EQ(pointOfInterest(), vxLinear::Point::origin);
}

TEST_F(AppModuleTest, LookAtFramesTheSceneAtOnceOrOverHalfASecond)
{
    host.call("initializeWithStartingSkeleton");
    host.timers->runIdlePass();  // the figure's draw items
    vxLinear::AffineMatrix framed;
    vxLinear::Point centre;
    {
        // The target is computed before lookAt runs, from the view direction the camera has now,
        // and serves both halves of the test.
        Context call(host.app.get(), Context::Const);
        framed = akUI::computeViewAndFit(host.model()->camera()->get().getViewVector());
        centre = akUI::sceneCenter();
    }
    const vxLinear::AffineMatrix start = worldToEye();
    // With true, the point of interest moves at once while the camera has not left its start. It
    // arrives after the timers have advanced 0.6 seconds, just past the half second.
    host.call("lookAt", true);
    EXPECT_EQ(pointOfInterest(), centre);
    expectNear(worldToEye(), start);
    host.timers->advance(0.6);
    host.timers->runIdlePass();
    expectNear(worldToEye(), framed);

    // Making the skeleton again resets the camera, so the same target holds. With false the camera
    // is there when the call returns, with no timer advanced.
    host.call("initializeWithStartingSkeleton");
    host.call("lookAt", false);
    expectNear(worldToEye(), framed);
    EXPECT_EQ(pointOfInterest(), centre);
}

TEST_F(AppModuleTest, TheConversionTimeReportChangesNothingAndRedraws)
{
    const int objects = int(host.model()->getObjects().size());
    // Exactly one redraw is expected, so a report that asks for none or for several fails.
    EXPECT_EQ(host.redrawsDuring([this] { host.call("updateSculptConversionTime", 2.5); }), 1);
    EXPECT_EQ(int(host.model()->getObjects().size()), objects);
}

TEST_F(AppModuleTest, ThePerformanceToolLaysItsSpheresOutInRowsOfFive)
{
    struct Case {
        const char* count;
        int spheres;
    };
    // Zero checks that the tool can make nothing at all; seven fills one row of five and starts a
    // second with two.
    for (const Case& c : {Case{"0", 0}, Case{"7", 7}}) {
        host.app->newDocument();
        // Set before the tool is invoked, which reads the count, and limited to this pass of the
        // loop.
        uihost::ScopedEnv env("AK_PERF_NUM_MESHES", c.count);
        host.call("invokeTool", vxString::CString("Performance"));
        std::vector<vxLinear::Point> centres;
        for (const akDMD::Object* object : host.model()->getObjects())
            if (const auto* mesh = object->findAttribute<akDMD::Mesh>()) {
                const vxGeom::CompactMesh& sphere = *mesh->getSubMesh(0);
                const int n = sphere.getNumVertices();
                vxLinear::Point sum(0, 0, 0);
                for (int v = 0; v < n; ++v) {
                    const vxGeom::MeshVertex& p = sphere.getVertices()[v];
                    // The centre is the mean of the vertices. Each is divided by n before it is
                    // added, and an empty mesh never reaches the division.
                    sum += vxLinear::Vector(p.mX / n, p.mY / n, p.mZ / n);
                }
                centres.push_back(sum);
            }
        // Ends the test on a wrong count, so the loop below cannot index past the centres found.
        ASSERT_EQ(int(centres.size()), c.spheres) << c.count;
        if (c.spheres == 0)
            continue;
        // The box around a sphere of radius 1 has sides of 2, so its diagonal is the root of 4 + 4
        // + 4, about 3.46. That is the spacing along a row and between rows.
        const double d = std::sqrt(12.0);  // the diagonal of a unit sphere's box
        // In the order the model lists its objects: the sixth sphere, index 5, goes back to x = 0
        // one step up in y.
        const vxLinear::Point expected[] = {{0, 0, 0},     {d, 0, 0}, {2 * d, 0, 0}, {3 * d, 0, 0},
                                            {4 * d, 0, 0}, {0, d, 0}, {d, d, 0}};
        for (int i = 0; i < c.spheres; ++i)
            EXPECT_NEAR(vxLinear::distance(centres[i], expected[i]), 0, 1e-3) << i;
    }
}

}  // namespace
