// What the manipulator tests share: a document's services as the document
// registers them (a data-model document and its camera, a draw system with
// an item scene, a dispatcher in virtual time, the manipulators' transaction
// manager and manager, the session properties), events in one line, and a
// manipulator of squares that logs what it is told.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Framework/DataModel/akDMDTestSession.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTestSupport.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Manipulators/akMNPManipulator.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"

namespace mnptest {

/// A manipulator drawn as labelled squares in the plane z = 0 that logs its
/// handlers as "name:what " and answers the wants questions as told.
class ProbeManip : public akMNP::Manipulator {
public:
    struct Square {
        int label;
        double x0, y0, x1, y1;
    };

    ProbeManip(std::string& log, const char* name, std::vector<Square> squares = {})
        : mLog(log), mName(name), mSquares(std::move(squares))
    {
    }

    bool wantsMouse = false;
    bool wantsTouch = false;
    bool wantsKey = false;
    /// Called at the end of onMouseEvent, when set.
    std::function<void()> afterMouseEvent;

    void note(const std::string& what) { mLog += mName + ":" + what + " "; }

protected:
    bool wantsMouseInteraction(akEV::InteractionType type, const akEV::MouseEvent& event) override
    {
        note("wantsMouse(" + std::string(akEV::asString(type).asChar()) + at(event.getPosition()) + ")");
        return wantsMouse;
    }
    bool wantsTouchInteraction(akEV::InteractionType type, const akEV::TouchEvent&) override
    {
        note("wantsTouch(" + std::string(akEV::asString(type).asChar()) + ")");
        return wantsTouch;
    }
    bool wantsKeyInteraction(akEV::InteractionType, const akEV::KeyEvent&) override { return wantsKey; }
    void onActivate() override { note("activate" + std::to_string(activeLabel())); }
    void onDeactivate() override { note("deactivate"); }
    void onMouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event) override
    {
        note(std::string(akEV::asString(event.getType()).asChar()) + "(" + akEV::asString(type).asChar() + ")");
        if (afterMouseEvent)
            afterMouseEvent();
    }
    void onTouchEvent(akEV::InteractionType, const akEV::TouchEvent& event) override
    {
        note("touch" + akEVTest::describe(event).substr(1));
    }
    void onPenEvent(akEV::InteractionType, const akEV::PenEvent&) override { note("pen"); }
    bool onKeyEvent(const akEV::KeyEvent&) override
    {
        note("key");
        return true;
    }
    void onHoverOver(int label) override { note("over" + std::to_string(label)); }
    void onHoverOut(int label) override { note("out" + std::to_string(label)); }
    void onDraw(akGR::DrawContext& context) override
    {
        akGR::Draw draw(context, static_cast<akMNP::Manipulator*>(this), true);
        for (const Square& s : mSquares) {
            draw.setLabel(s.label);
            draw.setMesh(grtest::square(s.x0, s.y0, s.x1, s.y1));
            draw.emit();
        }
    }

private:
    static std::string at(akEV::Point p) { return " " + std::to_string(p.x) + "," + std::to_string(p.y); }

    std::string& mLog;
    std::string mName;
    std::vector<Square> mSquares;
};

/// The services of one document, current while the test runs. The camera
/// looks down the z axis from (0, 0, 10) at the origin, y up, over a 200 by
/// 200 pixel viewport.
class DocumentTest : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        services = std::make_unique<akDMDTest::Services>();
        services->txn.startTransaction();
        document = akDMD::Document::create(services->txn);
        services->txn.commitTransaction();
        services->publish(document);
        setView(vxLinear::Point(0, 0, 10), vxLinear::Point::origin, vxLinear::Normal::y);

        mnpTxn.enable(false);
        drawSystem = std::make_unique<akGR::DrawSystem>(loader);
        drawSystem->initialize();
        scene = new akGR::Default3DScene(akGR::Default3DScene::kListScene, drawSystem->getDeviceContext());
        drawSystem->setActiveScene(scene);
        akSupport::CallInfo& table = services->table;
        table.add(drawSystem.get());
        table.add<akEV::Timers>(&timers);
        table.add(&dispatcher);
        table.add(&mnpHandle);
        table.add(properties.get());
        manager = new akMNP::Manager(mnpHandle, dispatcher);
        table.add(manager);
    }
    void TearDown() override
    {
        if (!services)
            return;
        keep.clear();
        manager->destroy();
        drawSystem->setActiveScene(nullptr);
        scene = nullptr;
        drawSystem.reset();
        services->txn.startTransaction();
        document->destroy();
        services->txn.commitTransaction();
        services.reset();
    }

    /// The document camera, updated (its listeners hear of it).
    void setView(const vxLinear::Point& eye, const vxLinear::Point& target, const vxLinear::Normal& up)
    {
        vxGeom::Camera& camera = document->camera()->modifyCameraDirectly();
        vxGeom::Viewport viewport;
        viewport.setSize(200, 200);
        camera.setViewport(viewport);
        camera.setFrustum(vxGeom::AngleAspect(0.8, 1.0, 0.1, 100.0));
        camera.setWorldToEye(target, eye, up);
        camera.update();
    }
    const vxGeom::Camera& camera() const { return document->camera()->get(); }
    /// The pixel of a world point, as an event position.
    akEV::Point pixelOf(double x, double y, double z = 0) const
    {
        vxLinear::Point out;
        EXPECT_TRUE(camera().project(vxLinear::Point(x, y, z), out, true));
        return akEV::Point{int(out.mX), int(out.mY)};
    }
    void dispatch(const vx::Reference<akEV::Event>& event) { dispatcher.dispatch(*event); }
    int sceneItems() const { return scene->getItemsInDrawOrder().size(); }
    /// A new probe kept until the end of the test.
    ProbeManip* probe(const char* name, std::vector<ProbeManip::Square> squares = {})
    {
        auto* made = new ProbeManip(log, name, std::move(squares));
        keep.push_back(made);
        return made;
    }

    akRES::Loader loader{nullptr};
    std::unique_ptr<akDMDTest::Services> services;
    akDMD::Document* document = nullptr;
    akTXN::Manager mnpTxn;
    akMNP::TxnManager mnpHandle{mnpTxn};
    vx::Reference<akSupport::PropertySet> properties = new akSupport::PropertySet;
    akEV::VirtualTimers timers;
    akEV::Dispatcher dispatcher;
    std::unique_ptr<akGR::DrawSystem> drawSystem;
    vx::Reference<akGR::Default3DScene> scene;
    akMNP::Manager* manager = nullptr;
    std::string log;
    /// Manipulators released before the manager goes.
    std::vector<vx::Reference<akMNP::Manipulator>> keep;
};

/// A one-finger touch event at a pixel.
inline vx::Reference<akEV::TouchEvent> finger(akEV::TouchPhase phase, akEV::Point at, int id = 0)
{
    return akEVTest::touches({{id, at.x, at.y, phase}});
}

}  // namespace mnptest
