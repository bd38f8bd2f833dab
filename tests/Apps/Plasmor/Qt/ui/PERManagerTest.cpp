/*
 * Exercises the pull-up-to-load manager on a real scroll area with mouse events sent to its
 * viewport. A drag moves the content past its end, the manager turns the overshoot into a state of
 * its refresh view, and letting go far enough makes it ask the client for more. The client then
 * enlarges the content and calls reloadFinished, after which the view is placed below the new end.
 * Springing back and fading take time, so resting positions are polled for.
 */
#include "Apps/Plasmor/Qt/ui/PERManager.h"

#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the list's owner and counts the requests, so a test can tell one load from
// several. It loads nothing itself; the tests play the arrival of a page by resizing the content.
class PERTestClient : public PERClient {
public:
    void refreshTableBottom() override { ++requests; }
    int requests = 0;
};

/// A 400-point-high list with content of the given height, scrolled to its
/// end, and its manager with a 100-point view.
class PERManagerTest : public ::testing::Test {
protected:
    void makeList(int contentHeight)
    {
        // Without a frame or a scroll bar the viewport is exactly 300 by 400, the numbers the
        // expected offsets and geometry are built on.
        list.setFrameShape(QFrame::NoFrame);
        list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.resize(300, 400);
        auto* content = new QWidget;
        content->resize(300, contentHeight);
        list.setWidget(content);
        list.show();
        // Done after the content is set and before the manager is made, so the manager starts with
        // the list at its end: offset 600 for content 1000 high, 0 for content shorter than the
        // list.
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        manager = std::make_unique<PERManager>(100, &list, &client);
    }
    void mouse(QEvent::Type type, double y)
    {
        const QPointF at(150, y);
        QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so a test can check the manager right
        // after a mouse call.
        QApplication::sendEvent(list.viewport(), &event);
    }
    /// Drags the content up by `distance` points and, unless told not to, lets go.
    void pull(double distance, bool release = true)
    {
        // The pointer starts at 300 and moves up in two steps: pull(101) goes to 249.5 and then
        // 199, which takes a list resting at offset 600 to 701.
        mouse(QEvent::MouseButtonPress, 300);
        mouse(QEvent::MouseMove, 300 - distance / 2);
        mouse(QEvent::MouseMove, 300 - distance);
        if (release)
            mouse(QEvent::MouseButtonRelease, 300 - distance);
    }
    bool settled()
    {
        // Compares exactly, so a test sets expectedRest to the final offset first. The default of
        // 0 suits content shorter than the list.
        return QTest::qWaitFor([&] { return manager->contentOffset() == expectedRest; }, 60000);
    }

    QScrollArea list;
    PERTestClient client;
    // Declared after the list and the client it points to, so it is destroyed before them.
    std::unique_ptr<PERManager> manager;
    double expectedRest = 0;
};

TEST_F(PERManagerTest, PullDistanceAndStatesFollowTheDrag)
{
    makeList(1000);
    EXPECT_EQ(manager->tableScrollOffset(), 0) << "scrolled exactly to the end";
    struct Case {
        double offset, distance;
        int state;
    };
    // The distance is content height less list height less offset, here 600 - offset: 0 at the end
    // and negative beyond it. At -100, exactly the view's height, the state is still Pulling; at
    // -101 it becomes Release.
    for (const Case& c :
         {Case{500, 100, PERView::Release}, Case{600, 0, PERView::Pulling}, Case{650, -50, PERView::Pulling},
          Case{700, -100, PERView::Pulling}, Case{701, -101, PERView::Release}}) {
        manager->setContentOffset(c.offset);
        EXPECT_EQ(manager->tableScrollOffset(), c.distance) << c.offset;
        EXPECT_EQ(manager->refreshView()->state(), c.state) << c.offset;
    }
    EXPECT_EQ(manager->refreshView()->messageLabel()->text(), QStringLiteral("Release"));
}

TEST_F(PERManagerTest, LettingGoBeyondTheViewsHeightLoadsOnceAndKeepsTheViewInSight)
{
    makeList(1000);
    pull(100);
    EXPECT_EQ(client.requests, 0) << "exactly the view's height does not load";
    expectedRest = 600;
    ASSERT_TRUE(settled()) << "the list springs back to its end";

    pull(101);
    EXPECT_EQ(client.requests, 1);
    EXPECT_TRUE(manager->refreshView()->isLoading());
    EXPECT_TRUE(manager->refreshView()->messageLabel()->text().isEmpty());
    // The resting place is the old end at 600 plus the view's 100 points, so the view stays in
    // sight while the page loads.
    expectedRest = 700;
    ASSERT_TRUE(settled()) << "the extra room holds the view below the content";
    EXPECT_EQ(manager->refreshView()->y(), 1000 - 700) << "below the content it was made under, until the page arrives";

    // While loading, pulls and releases send nothing more.
    pull(300);
    // Called directly as well, so that the guard against a second request is tested apart from the
    // mouse handling.
    manager->tableViewReleased();
    EXPECT_EQ(client.requests, 1);
    EXPECT_EQ(manager->refreshView()->state(), PERView::Loading);

    // The page's rows come before the client says it has arrived.
    list.widget()->resize(300, 1600);
    // The view still sits where the content ended at 1000. With content now 1600 high, it would
    // cover the new rows until it is moved.
    EXPECT_TRUE(manager->refreshView()->isHidden()) << "not drawn over the new rows";
    manager->reloadFinished();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager->refreshView()->isHidden(); }, 60000)) << "below them";
}

TEST_F(PERManagerTest, ShortContentLoadsWhenPulledUpByMoreThanTheView)
{
    makeList(200);
    // The formula for long content would give 200 - 400 = -200 at rest and count as a pull. For
    // short content the distance is the negated offset, so it starts at 0.
    EXPECT_EQ(manager->tableScrollOffset(), 0);
    pull(80, false);
    EXPECT_EQ(manager->tableScrollOffset(), -80) << "the negated content offset";
    // Lets go at 220, which is 300 less the 80 points pulled and so where the drag stopped.
    mouse(QEvent::MouseButtonRelease, 220);
    EXPECT_EQ(client.requests, 0);
    ASSERT_TRUE(settled());
    pull(120);
    EXPECT_EQ(client.requests, 1);
}

TEST_F(PERManagerTest, AfterThePageArrivesTheViewSitsBelowTheNewEnd)
{
    QWidget parent;
    list.setParent(&parent);
    list.move(50, 0);  // the view stays at the list's own left edge
    makeList(1000);
    manager->hideRefreshView(false);
    pull(150);
    ASSERT_EQ(client.requests, 1);

    list.widget()->resize(300, 1600);  // the next page
    manager->reloadFinished();
    // The extra room goes at once, but the return to Idle comes later and is waited for below.
    EXPECT_EQ(manager->bottomInset(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->refreshView()->state() == PERView::Idle; }, 60000));
    const PERView* view = manager->refreshView();
    EXPECT_EQ(view->messageLabel()->text(), QStringLiteral("Pull to Load More"));
    EXPECT_EQ(view->geometry(), QRect(0, 1600 - int(manager->contentOffset()), 300, 100));
    EXPECT_EQ(uiViewOpacity::opacityOf(*view), 1) << "fully opaque again";

    // The new end is 1600 - 400 = 1200. The pull has to start there to pass it by 101 points.
    manager->setContentOffset(1200);
    pull(101);
    EXPECT_EQ(client.requests, 2) << "the next page can be pulled";
    // A QWidget deletes its children, and the list is a member of the fixture, so it must leave
    // the parent before that local is destroyed.
    list.setParent(nullptr);
}

TEST_F(PERManagerTest, AHiddenViewIgnoresScrollingAndReleasing)
{
    makeList(1000);
    manager->hideRefreshView(true);
    pull(300);
    EXPECT_EQ(client.requests, 0);
    EXPECT_EQ(manager->refreshView()->state(), PERView::Idle);
}

class PERTestStyle : public ComponentStyleDelegate {
public:
    void decorateLabel(QLabel& label, const QString& className) override
    {
        // Leaves the class name on the label as a mark the test can read back.
        label.setProperty("decoratedFor", className);
    }
    void decorateButton(QAbstractButton&, uiControlState, const QString&) override {}
};

TEST_F(PERManagerTest, TheLabelTakesTheInstalledStyleOrWhiteAvenir)
{
    PERTestStyle style;
    uiComponentStyle::install(&style, nullptr);
    makeList(1000);
    // The style is installed only while makeList builds the manager, so the mark on the label must
    // come from what the manager took up when it was made.
    uiComponentStyle::install(nullptr, nullptr);
    manager->updateStyle();
    QLabel* label = manager->refreshView()->messageLabel();
    EXPECT_EQ(label->property("decoratedFor").toString(), QStringLiteral("PERManager"));

    // Brings out the built-in look, and also makes the manager let go of the local style, which is
    // destroyed before it.
    manager->setComponentStyleDelegate(nullptr);
    manager->updateStyle();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(label->font().family(), QStringLiteral("Avenir"));
    EXPECT_EQ(label->font().pointSize(), 16);
}

}  // namespace
