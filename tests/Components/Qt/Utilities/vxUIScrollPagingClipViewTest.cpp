/*
 * Mouse events and a grabbed picture show how the clip view treats its scroll view and its own
 * edge. Presses and releases sent to the window must arrive at the recording scroll view, even
 * from the strips beside it, in its viewport's coordinates. The other tests cover a scroll view
 * deleted early, and the mask and border at the rounded corners.
 */
#include "Components/Qt/Utilities/vxUIScrollPagingClipView.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A scroll view that notes the presses and releases it handles, in its
// viewport's coordinates.
class ClipViewRecordingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    std::vector<std::pair<QEvent::Type, QPoint>> events;

protected:
    void mousePressEvent(QMouseEvent* event) override { events.emplace_back(event->type(), event->pos()); }
    void mouseReleaseEvent(QMouseEvent* event) override { events.emplace_back(event->type(), event->pos()); }
};

// A 300 × 200 window holding a 200 × 100 clip view at (10, 10) whose
// page-sized scroll view stands at (50, 0) inside it.
struct ClipViewWindow {
    // Declared first because the clip view takes it as its parent; the window owns the clip view
    // and, through it, the scroll view, and deletes both.
    QWidget window;
    vxUIScrollPagingClipView* clip = new vxUIScrollPagingClipView(&window);
    ClipViewRecordingScrollArea* scroll = new ClipViewRecordingScrollArea(clip);

    ClipViewWindow()
    {
        window.resize(300, 200);
        clip->setGeometry(10, 10, 200, 100);
        scroll->setGeometry(50, 0, 100, 100);
        clip->setScrollView(scroll);
        window.show();
    }
};

}  // namespace

TEST(vxUIScrollPagingClipView, TouchesAnywhereInsideReachTheScrollView)
{
    ClipViewWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // The events go to the native window, so that Qt itself picks the widget under each point.
    // Sent to a widget directly, they would skip that choice.
    QWindow* window = w.window.windowHandle();

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(15, 50));     // clip view's (5, 40), left of the scroll view
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(205, 50));  // right of it
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 50));    // on it
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(250, 50));  // outside the clip view

    // The scroll view's frame moves its viewport in from (50, 0), so the offset is asked for. With
    // a frame 1 thick it would be (51, 1), and the first press would read (-46, 39): points left
    // of the view stay negative. The press outside has no entry here.
    const QPoint viewport = w.scroll->viewport()->mapTo(w.clip, QPoint(0, 0));
    const std::vector<std::pair<QEvent::Type, QPoint>> expected = {
        {QEvent::MouseButtonPress, QPoint(5, 40) - viewport},
        {QEvent::MouseButtonRelease, QPoint(195, 40) - viewport},
        {QEvent::MouseButtonPress, QPoint(90, 40) - viewport},
        {QEvent::MouseButtonRelease, QPoint(90, 40) - viewport},
    };
    EXPECT_EQ(w.scroll->events, expected);
}

TEST(vxUIScrollPagingClipView, ForgetsADestroyedScrollView)
{
    ClipViewWindow w;
    // Deleting it also takes it off the clip view's children, so the window does not delete it a
    // second time.
    delete w.scroll;
    EXPECT_EQ(w.clip->scrollView(), nullptr);
    // There is nothing to compare here: the press must simply get through without touching the
    // deleted view.
    QTest::mousePress(w.clip, Qt::LeftButton, {}, QPoint(5, 40));  // handled as the clip view's own
}

TEST(vxUIScrollPagingClipView, DrawsAGreyBorderAndClipsTheCorners)
{
    ClipViewWindow w;
    // (0, 0) and (199, 99) are the outermost pixels of two opposite corners. (3, 3) is already
    // inside the curve, and (0, 50) lies on the straight left edge, which is not cut.
    EXPECT_FALSE(w.clip->mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(w.clip->mask().contains(QPoint(199, 99)));
    EXPECT_TRUE(w.clip->mask().contains(QPoint(3, 3)));
    EXPECT_TRUE(w.clip->mask().contains(QPoint(0, 50)));

    const QImage picture = w.clip->grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 50), QColor(Qt::darkGray));
    EXPECT_EQ(picture.pixelColor(20, 0), QColor(Qt::darkGray));
}
