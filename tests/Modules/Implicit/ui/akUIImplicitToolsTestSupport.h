// What the skeleton room's tool tests share: a headless application started
// with the implicit module's tools, whose images have their pixels, with a
// new document driven by name as the screens drive it; for the tools that
// need a view, the starting figure seen through the camera "clearSkeleton"
// sets, drawn with GL, and recorded touches through the document's
// dispatcher in virtual time.
#pragma once

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVTestSupport.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitialize.h"
#include "Framework/UI/akUITools.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/ui/tools/akUIImplicitInitialize.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace imptooltest {

using akEVTest::kBegan;
using akEVTest::kEnded;
using akEVTest::kMoved;
using akSupport::Context;

inline void startImplicitModule()
{
    akUI::initializeImplicit();
    akUI::initializeFramework();
}

inline akDYD::ArgRef textArg(const std::string& value)
{
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::String(value.c_str()))));
}
inline akDYD::ArgRef numberArg(double value)
{
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::Double(value))));
}

/// The application with a new document, which has no skeleton yet.
class SkeletonRoomTest : public testing::Test {
protected:
    // The manipulators' icons need their real pixels to be picked.
    SkeletonRoomTest()
    {
        host.imageIO.realImages = true;
        call("newDocument");
    }
    /// The completions that background work posted go before the engine.
    ~SkeletonRoomTest() override { host.factory.runTasks(); }

    akUI::Document* document() const { return host.app->getCurrentDocument(); }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host.app->functionTable()->call(host.app.get(), name, args);
    }
    void invoke(const char* name) { call("invokeTool", {textArg(name)}); }
    std::string currentTool() const { return document()->getCurrentTool().asChar(); }
    /// The document's manipulators of kind M, oldest first.
    template <class M>
    std::vector<M*> manipulators() const
    {
        Context read(host.app.get(), Context::Const);
        std::vector<M*> out;
        for (akMNP::Manipulator* manipulator : akSupport::ci().get<akMNP::Manager>()->manipulators())
            if (auto* typed = dynamic_cast<M*>(manipulator))
                out.push_back(typed);
        return out;
    }
    akDMD::Skeleton* skeleton() const
    {
        Context read(host.app.get(), Context::Const);
        return akDMD::findSkeleton();
    }
    std::vector<akDMD::Skeleton::Vertex*> vertices() const
    {
        vx::vector<akDMD::Skeleton::Vertex*> all;
        skeleton()->vertices(all);
        return std::vector<akDMD::Skeleton::Vertex*>(all.begin(), all.end());
    }
    int objectCount() const { return int(document()->model()->getObjects().size()); }
    /// The undo steps before the current state.
    int undoSteps() const
    {
        const akUI::UndoQueue& queue = document()->undoManager()->getQueue();
        return queue.empty() ? 0 : int(std::distance(queue.begin(), queue.cur()));
    }
    void undo() { call("undoCurrentDocument"); }
    void redo() { call("redoCurrentDocument"); }
    vxGeom::Camera camera() const { return document()->model()->camera()->get(); }

    uihost::HeadlessHost host{akUI::PlatformQt, 1, std::uint64_t(1) << 30, &startImplicitModule};
};

/// The starting figure ("clearSkeleton") in a view of kView pixels square
/// through the camera that action sets, drawn into a GL target.
class SkeletonViewTest : public SkeletonRoomTest {
protected:
    static constexpr int kView = 400;

    void SetUp() override
    {
        VX_REQUIRE_GL_CONTEXT();
        vxGL::initializeExtensions();
        target = std::make_unique<grtest::Framebuffer>(kView, kView, true);
        showStartingFigure();
    }
    void TearDown() override { target.reset(); }

    /// The current document's view and figure.
    void showStartingFigure()
    {
        call("resizeViewport", {numberArg(kView), numberArg(kView)});
        invoke("clearSkeleton");
        frame();
    }

    /// The main loop's turn: the posted completions, then a frame.
    void frame()
    {
        host.factory.runTasks();
        document()->draw();
    }
    /// The pixel of a world point, (dx, dy) pixels off.
    akEV::Point pixelOf(const vxLinear::Point& p, int dx = 0, int dy = 0) const
    {
        vxLinear::Point out;
        EXPECT_TRUE(camera().project(p, out, true));
        return akEV::Point{int(std::lround(out.mX)) + dx, int(std::lround(out.mY)) + dy};
    }
    akEV::Point pixelOf(const akDMD::Skeleton::Vertex* v, int dx = 0, int dy = 0) const
    {
        return pixelOf(v->position(), dx, dy);
    }
    /// One finger, as the platform delivers it: an event call of its own.
    void touch(akEV::TouchPhase phase, akEV::Point at, int taps = 1)
    {
        akEV::TouchMap map;
        map[0] = new akEV::Touch(0, at, at, taps, phase, 0);
        vx::Reference<akEV::TouchEvent> event = new akEV::TouchEvent(map);
        {
            Context platform(host.app.get(), Context::Undecided);
            document()->dispatcher()->dispatch(*event);
        }
        host.factory.runTasks();
    }
    /// A drag through the points, a move to each after the first, then a frame.
    void drag(const std::vector<akEV::Point>& points)
    {
        touch(kBegan, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            touch(kMoved, points[i]);
        touch(kEnded, points.back());
        frame();
    }
    /// A tap, the time to tell it from a double tap, then a frame.
    void tap(akEV::Point at)
    {
        touch(kBegan, at);
        touch(kEnded, at);
        host.timers->advance(1.0);
        frame();
    }
    /// The figure's vertex nearest to a point.
    akDMD::Skeleton::Vertex* vertexAt(const vxLinear::Point& p) const
    {
        akDMD::Skeleton::Vertex* best = nullptr;
        for (akDMD::Skeleton::Vertex* v : vertices())
            if (!best || vxLinear::distance(v->position(), p) < vxLinear::distance(best->position(), p))
                best = v;
        return best;
    }
    // The starting figure's joints.
    akDMD::Skeleton::Vertex* pelvis() const { return vertexAt({0, 1.56, 0}); }
    akDMD::Skeleton::Vertex* chest() const { return vertexAt({0, 1.58953, 15.8346}); }
    akDMD::Skeleton::Vertex* head() const { return vertexAt({0, 1.15744, 24.0562}); }
    akDMD::Skeleton::Vertex* hand() const { return vertexAt({9.80426, 2.26269, 6.92582}); }
    akDMD::Skeleton::Vertex* foot() const { return vertexAt({6.97587, 1.57853, -11.2003}); }

    std::unique_ptr<grtest::Framebuffer> target;
};

}  // namespace imptooltest
