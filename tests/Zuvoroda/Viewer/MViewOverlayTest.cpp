// The loading and rendering overlays over the view's widget.
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Viewer/MViewTestSupport.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

class MViewOverlay : public vxTest::GLTest {};

namespace {

/// The messages of the overlays shown over `widget`.
QStringList shown(const QWidget& widget)
{
    QStringList messages;
    // The overlay declares no meta-object of its own: a typed look-up would
    // take any child widget, the cover that draws a fading one among them.
    for (const QObject* child : widget.children())
        if (const auto* overlay = dynamic_cast<const AlertOverlay*>(child); overlay && overlay->isActive())
            messages << overlay->message();
    return messages;
}

}  // namespace

TEST_F(MViewOverlay, LoadingThenRenderingAreShownOverTheView)
{
    QWidget widget;
    widget.resize(200, 200);
    mviewtest::TestSurface surface(32, 32);
    surface.overlay = &widget;
    auto view = std::make_unique<MView>(surface);
    EXPECT_EQ(shown(widget), QStringList{"Loading 3D Model..."});
    view->setLoadingProgress(0.5f);
    // No rendering overlay over the loading one.
    view->setRendering(true);
    EXPECT_EQ(shown(widget), QStringList{"Loading 3D Model..."});

    view->setModel(mviewtest::decodedSquare(1));
    ASSERT_TRUE(webtest::waitFor([&] { return shown(widget).isEmpty(); }));
    view->setRendering(true, QStringLiteral("Rendering picture"));
    EXPECT_EQ(shown(widget), QStringList{"Rendering picture"});
    view->setRendering(false);
    ASSERT_TRUE(webtest::waitFor([&] { return shown(widget).isEmpty(); }));
    view->setRendering(true);
    EXPECT_EQ(shown(widget), QStringList{"Rendering..."});
    // A viewer that goes takes its overlays with it.
    view.reset();
    EXPECT_TRUE(webtest::waitFor([&] { return shown(widget).isEmpty(); }));
}
