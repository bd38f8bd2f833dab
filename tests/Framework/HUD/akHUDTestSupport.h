// What the HUD's tests share: a document's services (a draw system and a HUD
// manager over a 1024 by 768 viewport) in the current call information, and
// views with a fixed intrinsic size or a log of their handlers.
#pragma once

#include <memory>
#include <string>

#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVWheelEvent.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/HUD/akHUDView2d.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace hudtest {

/// A document's HUD services, current while the test runs. No GL: items
/// only register their draw data.
class HUDTest : public ::testing::Test {
protected:
    ~HUDTest() override
    {
        owned.reset();
        akSupport::setCallInfoFunc({});
    }

    akRES::Loader loader{nullptr};
    akGR::DrawSystem drawSystem{loader};
    vxGeom::Viewport viewport;
    akSupport::CallInfo services;
    akEV::Dispatcher dispatcher;
    // Before the draw system goes: items delete their draw data.
    std::unique_ptr<akHUD::Manager> owned = makeManager();
    akHUD::Manager& manager = *owned;

private:
    std::unique_ptr<akHUD::Manager> makeManager()
    {
        viewport.setSize(1024, 768);
        services.add(&drawSystem);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        auto made = std::make_unique<akHUD::Manager>(dispatcher, viewport);
        services.add(made.get());
        return made;
    }
};

/// A view with an intrinsic size that can change.
class SizedView : public akHUD::View2d {
public:
    SizedView(double width, double height) : mWidth(width), mHeight(height) {}
    double computeWidth() const override { return mWidth; }
    double computeHeight() const override { return mHeight; }
    void setWidth(double width)
    {
        mWidth = width;
        horizontalRebuild();
    }

private:
    double mWidth, mHeight;
};

/// A view that logs its handlers as "name:handler:label " and consumes
/// events only when told to.
class LoggingView : public akHUD::View2d {
public:
    LoggingView(std::string& log, const char* name, bool consume = false) : mLog(log), mConsume(consume)
    {
        mName = name;
    }
    void onClickPress(const akEV::MouseEvent& e, int label) override { handle(e, "clickPress", label); }
    void onClickRelease(const akEV::MouseEvent& e, int label) override { handle(e, "clickRelease", label); }
    void onDragBegin(const akEV::MouseEvent& e, int label) override { handle(e, "dragBegin", label); }
    void onDrag(const akEV::MouseEvent& e, int label) override { handle(e, "drag", label); }
    void onDragEnd(const akEV::MouseEvent& e, int label) override { handle(e, "dragEnd", label); }
    void onHoverOver(int label) override { log("hoverOver", label); }
    void onHoverOut(int label) override { log("hoverOut", label); }

private:
    void handle(const akEV::MouseEvent&, const char* what, int label)
    {
        log(what, label);
        if (!mConsume)
            mConsumed = false;
    }
    void log(const char* what, int label)
    {
        mLog += std::string(mName.asChar()) + ":" + what + ":" + std::to_string(label) + " ";
    }

    std::string& mLog;
    bool mConsume;
};

inline akEV::MouseEvent mouse(akEV::EventType type, int x = 0, int y = 0)
{
    bool release = type == akEV::EventType::MouseButtonRelease;
    return akEV::MouseEvent(type, 1, release ? 0 : 1, 0, 1, akEV::Point{x, y});
}

}  // namespace hudtest
