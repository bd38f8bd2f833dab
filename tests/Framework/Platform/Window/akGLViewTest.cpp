/*
 * Sends a left press and release to an engine view that was never shown and checks that, with no
 * valid GL context, both are accepted yet reach neither the touch translator nor the delegate.
 */
#include "Framework/Platform/Window/akGLView.h"

#include "Framework/Platform/Bridge/akBridgeTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

struct CountingViewDelegate : akGLViewDelegate {
    void onViewTouchBegan() override { ++began; }
    void onViewTouchEnded() override { ++ended; }
    int began = 0;
    int ended = 0;
};

TEST(GLView, TouchesWithoutAContextReachNeitherTheEngineNorTheDelegate)
{
    bridgetest::BridgeHost host;
    akGLView view(*host.app);
    view.resize(300, 400);
    CountingViewDelegate delegate;
    view.setViewDelegate(&delegate);
    ASSERT_FALSE(view.isValid());  // never shown: no context yet

    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The sixth argument is the buttons held after the event: left after the press, none after
        // the release.
        QMouseEvent event(type, QPointF(10, 20), QPointF(10, 20), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        EXPECT_TRUE(event.isAccepted());
    }
    EXPECT_EQ(view.translator().lastEvent(), nullptr);
    EXPECT_EQ(delegate.began, 0);
    EXPECT_EQ(delegate.ended, 0);
}

}  // namespace
