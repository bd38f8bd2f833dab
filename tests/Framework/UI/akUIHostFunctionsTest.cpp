/*
 * Checks the functions the UI offers to its host platform, from their registration to their effect
 * on the services and document behind them. The start-up tests build their own call information,
 * install it with setCallInfoFunc and call the C++ functions directly. The HostFunctionsTest cases
 * go through a function table by name instead, against a headless application with one document,
 * and judge the outcome by the camera's eye, by counted redraw signals or by the returned value.
 * Call information installed by a test is local to it, so it is withdrawn before the test returns.
 */
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUICameraAnimation.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHostFunctions.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using akSupport::Context;
using vxLinear::Point;

TEST(HostFunctionsStartUp, InitializeToolsFilesTheTwelveFunctionsInTheirModesOncePerBroadcaster)
{
    struct Named {
        const char* name;
        Context::Mode mode;
    };
    const Named expected[] = {
        {"cancelAsyncTasks", Context::Bare},       {"becomeBackgroundProcess", Context::Bare},
        {"becomeForegroundProcess", Context::Bare}, {"handleMemoryWarning", Context::Bare},
        {"setInterfaceOrientation", Context::Const}, {"enableDrawing", Context::Const},
        {"qualifyFormResourcePath", Context::Const}, {"pushTurntableCamera", Context::Const},
        {"setTurntableAngle", Context::Const},     {"popTurntableCamera", Context::Const},
        {"setCameraTurntable", Context::Const},    {"setCameraRPM", Context::Const},
    };
    akSupport::CallInfo info;
    // The lambda refers to the local info, so the reset to nullptr at the end of the test has to
    // run before info goes out of scope.
    akSupport::setCallInfoFunc([&info]() -> akSupport::CallInfo& { return info; });
    // The second round has a new broadcaster. Registration remembered for the whole process would
    // leave that round's table without the functions, and find would give an invalid entry.
    for (int round = 0; round < 2; ++round) {
        auto broadcaster = std::make_unique<akSupport::Broadcaster>();
        info.add(broadcaster.get());
        akUI::initializeTools();
        akUI::initializeTools();  // the same broadcaster: nothing more
        akUI::FunctionTable table;
        akUI::InitializeFunctionsMsg functions(table);
        broadcaster->broadcast(functions);
        for (const Named& n : expected) {
            const akUI::Function entry = table.find(n.name);
            ASSERT_TRUE(entry.valid()) << n.name << " in round " << round;
            EXPECT_EQ(entry.mode(), n.mode) << n.name;
        }
        // Taken out before the unique_ptr destroys the broadcaster at the end of the round, so
        // that info keeps no pointer to it.
        info.remove(broadcaster.get());
    }
    akSupport::setCallInfoFunc(nullptr);
}

// The functions that find their service by type: the HUD's orientation and
// the camera client's turntable.
TEST(HostFunctionsStartUp, OrientationAndTurntableReachTheServicesOfTheCall)
{
    akRES::Loader loader{nullptr};
    akGR::DrawSystem drawSystem{loader};  // the HUD's items register their draw data, no GL
    akEV::Dispatcher dispatcher;
    vxGeom::Viewport viewport;
    akSupport::CallInfo info;
    info.add(&drawSystem);
    akSupport::setCallInfoFunc([&info]() -> akSupport::CallInfo& { return info; });
    {
        akHUD::Manager hud(dispatcher, viewport);
        akUI::CameraEventClient camera(dispatcher);
        info.add(&hud);
        info.add(&camera);
        // The platform's numbers are mapped, not passed on: 3 becomes 3, but 4 becomes 2 and 1
        // becomes 0. Numbers outside 1 to 4, here 0 and 5, fall back to 0.
        for (const auto& [platform, orientation] : {std::pair{1, 0}, {2, 1}, {3, 3}, {4, 2}, {0, 0}, {5, 0}}) {
            // 7 is none of the expected results, so a call that changed nothing cannot pass, not
            // even in the rows that expect 0.
            hud.setOrientation(7);
            akUI::setInterfaceOrientation(platform);
            EXPECT_EQ(hud.orientation(), orientation) << platform;
        }
        akUI::setCameraRPM(3);
        akUI::setCameraTurntable(true);
        EXPECT_TRUE(camera.turntableOn());
        // Looks at the kind of the animation, since a plain null check would accept another one.
        EXPECT_NE(dynamic_cast<akUI::CameraTurntable*>(camera.animation()), nullptr);
        akUI::setCameraTurntable(false);
        EXPECT_EQ(camera.animation(), nullptr);
        // Both services live in the inner block while info outlives it, so they are removed before
        // the block destroys them.
        info.remove(&camera);
        info.remove(&hud);
    }
    akSupport::setCallInfoFunc(nullptr);
}

// The application's current document looking from (0, -10, 0) at the
// origin, and a table of the host functions called as the platform calls
// them.
class HostFunctionsTest : public testing::Test {
protected:
    HostFunctionsTest()
    {
        host.app->newDocument();
        akUI::addHostFunctions(table);
        // The context closes with the constructor, so each test body starts outside it and its own
        // calls are outermost again.
        Context edit(host.app.get(), Context::Transient);
        vxGeom::Camera& camera = document()->model()->camera()->modifyCameraDirectly();
        // The target comes first and the eye second: the camera stands 10 units from the origin on
        // the negative y axis, with z up.
        camera.setWorldToEye(Point::origin, Point(0, -10, 0), vxLinear::Normal::z);
        camera.update();
    }

    akUI::Document* document() const { return host.app->getCurrentDocument(); }
    // Wraps each value in an argument of its own, in the order given, because the comma fold runs
    // from left to right.
    template <typename... T>
    akDYD::ArgRef call(const char* name, const T&... values)
    {
        akDYD::Args args;
        (args.push_back(akDYD::ArgRef(new akDYD::Arg(values))), ...);
        return table.call(host.app.get(), name, args);
    }
    Point eye() const { return document()->model()->camera()->get().getEyeLocation(); }
    // Whether an outermost call that changes something asks for a drawing.
    bool redraws()
    {
        int before = redrawCount;
        { Context step(host.app.get(), Context::Transient); }
        return redrawCount > before;
    }
    void countRedraws()
    {
        document()->sigRedraw.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, HostFunctionsTest>(this, &HostFunctionsTest::onRedraw),
            signals);
    }
    void onRedraw(akUI::Document*) { ++redrawCount; }

    uihost::HeadlessHost host;
    akUI::FunctionTable table;
    int redrawCount = 0;
    // Declared after host and redrawCount, hence destroyed before both.
    vxRTB::SignalClient signals;
};

TEST_F(HostFunctionsTest, GoingToTheBackgroundStopsDrawingEvenWhileAnOperationRuns)
{
    countRedraws();
    ASSERT_TRUE(redraws());
    // Drawing must stop although an operation is declared as running. The operation is ended again
    // before the check, so it cannot be the reason why no redraw arrives.
    akUI::Application::declareAsyncOperationBegin();
    call("becomeBackgroundProcess");
    akUI::Application::declareAsyncOperationEnd();
    EXPECT_FALSE(redraws());
    call("becomeForegroundProcess");
    EXPECT_TRUE(redraws());
    call("enableDrawing", false);
    EXPECT_FALSE(redraws());
    call("enableDrawing", true);
    EXPECT_TRUE(redraws());
    call("handleMemoryWarning");  // nothing cached, nothing running: no harm
}

TEST_F(HostFunctionsTest, CancellingAsksEveryRunningOperationOnce)
{
    int asked = 0;
    struct Listener {
        int* asked;
        void onCancel() { ++*asked; }
    } listener{&asked};
    vxRTB::SignalClient client;
    // The signal is static and outlives the test. The client is declared after the listener and
    // the counter, so it is destroyed before them.
    akSupport::ContextController::sigCancelTasks.addCallback(
        new vxRTB::FunctionVoidMember<Listener>(&listener, &Listener::onCancel), client);
    call("cancelAsyncTasks");
    EXPECT_EQ(asked, 1);
}

TEST_F(HostFunctionsTest, TurntableAnglesAreMeasuredFromThePushedCameraAndPopRestoresIt)
{
    call("pushTurntableCamera");
    call("setTurntableAngle", M_PI / 2);
    const Point quarter = eye();
    // A quarter turn about the origin takes the eye from the y axis to the x axis, still 10 units
    // out. The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(std::abs(quarter.mX), 10, 1e-9);
    EXPECT_NEAR(quarter.mY, 0, 1e-9);
    // If angles added up, this second quarter turn would put the eye at (0, 10, 0), about 14.1
    // units from where it was.
    call("setTurntableAngle", M_PI / 2);
    EXPECT_NEAR(vxLinear::distance(eye(), quarter), 0, 1e-12) << "absolute, not cumulative";
    call("setTurntableAngle", 0.0);
    EXPECT_NEAR(vxLinear::distance(eye(), Point(0, -10, 0)), 0, 1e-9);
    // Half a turn puts the eye on the far side at (0, 10, 0), so the pop has to bring it back over
    // 20 units.
    call("setTurntableAngle", M_PI);
    call("popTurntableCamera");
    EXPECT_NEAR(vxLinear::distance(eye(), Point(0, -10, 0)), 0, 1e-9);
}

TEST_F(HostFunctionsTest, AFormIsNamedInTheFormsFolder)
{
    const akDYD::ArgRef path = call("qualifyFormResourcePath", vxString::CString("Intro.form"));
    const std::string text = akPLST::asString(path->item())->value().asChar();
    // "/Intro.form" has 11 characters, so a longer text has a folder in front of it and the last
    // 11 characters are the file's own part.
    EXPECT_GT(text.size(), std::string("/Intro.form").size());
    EXPECT_EQ(text.substr(text.size() - 11), "/Intro.form");
}

}  // namespace
