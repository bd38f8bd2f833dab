// What the HUD's drawing and hit-testing tests share: a shown HUD over a
// small viewport on a headless GL context, and filled views of a fixed size.
#pragma once

#include <memory>
#include <vector>

#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/HUD/akHUDManager.h"

namespace hudtest {

using akHUD::DrawAlg;
using akHUD::View2d;

inline const std::vector<int> kBlack{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

/// A filled rectangle of a fixed size that counts its emissions.
class BoxView : public View2d {
public:
    BoxView(double width, double height, const vxUtil::Color& color) : mWidth(width), mHeight(height), mColor(color) {}
    double computeWidth() const override { return mWidth; }
    double computeHeight() const override { return mHeight; }
    void onDraw(akGR::Draw& draw) const override
    {
        ++emissions;
        draw.setColor(mColor);
        draw.setQuad(size());
        draw.emit();
    }
    void setWidth(double width)
    {
        mWidth = width;
        horizontalRebuild();
    }
    mutable int emissions = 0;

private:
    double mWidth, mHeight;
    vxUtil::Color mColor;
};

inline vx::Reference<BoxView> box(double left, double top, double width, double height, const vxUtil::Color& color)
{
    vx::Reference<BoxView> view = new BoxView(width, height, color);
    view->setLeft({0, left, true});
    view->setTop({0, top, true});
    return view;
}

inline const vxUtil::Color kRedColor{1, 0, 0, 1}, kGreenColor{0, 1, 0, 1};

/// A shown HUD over a 16 by 12 viewport, drawn into a framebuffer of that size.
class DrawAlgTest : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        viewport.setSize(16, 12);
        manager = std::make_unique<akHUD::Manager>(dispatcher, viewport);
        cache->services.add(manager.get());
        manager->show(true);
    }
    void TearDown() override
    {
        manager.reset();
        grtest::GraphicsTest::TearDown();
    }

    /// The document's update, then a frame on a cleared framebuffer.
    void frame()
    {
        manager->draw();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawSystem->draw();
    }
    DrawAlg& alg() { return manager->drawAlg(); }
    int attachedViewports() { return alg().mainTarget()->getViewports().size(); }

    vxGeom::Viewport viewport;
    akEV::Dispatcher dispatcher;
    std::unique_ptr<akHUD::Manager> manager;
};

}  // namespace hudtest
