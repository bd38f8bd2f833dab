/*
 * Drives the navigation controller as a user would: a stack is presented over a shown window,
 * screens are pushed and popped, bar items are swapped and buttons clicked, and the outcome is
 * read from the bars' child widgets, found by object name. After setting an item's title, buttons
 * or toolbar entries the tests call updateBars() to bring the bars in line. Popped screens and
 * dismissed stacks may be deleted later, from the event loop, so the tests watch them through
 * QPointer and wait.
 */
#include "Components/Qt/Utilities/uiNavigationController.h"

#include "akUnconnectedControls.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Searches the whole tree below the controller; the names passed in have to match the object names
// its buttons carry.
QToolButton* button(uiNavigationController& navigation, const char* name)
{
    return navigation.findChild<QToolButton*>(name);
}

QString title(uiNavigationController& navigation)
{
    return navigation.findChild<QLabel*>("titleLabel")->text();
}

// A window with a navigation stack presented over it, its root titled
// "Root". Its items reach nothing: the bars' own behaviour, on no screen of
// the program.
struct PresentedStack {
    // Declared first, so that it is constructed before the widgets and destroyed after them.
    const akControlsShownAlone alone;
    QWidget window;
    // Must stay above the controller, whose initialiser uses it.
    QWidget* root = new QWidget;
    // Becomes null when the stack deletes itself after a dismissal, which turns the destructor's
    // delete into a no-op. Otherwise that delete runs while the window, its parent, still exists.
    QPointer<uiNavigationController> navigation = new uiNavigationController(root);

    PresentedStack()
    {
        window.resize(400, 600);
        // A child counts as visible only while its ancestors are shown, so the isVisible() checks
        // in the tests depend on this.
        window.show();
        navigation->navigationItem(root).title = "Root";
        navigation->updateBars();
        navigation->present(&window, false);
    }
    ~PresentedStack() { delete navigation; }
};

}  // namespace

TEST(uiNavigationController, PresentedOverTheWindowItFollowsItsSize)
{
    PresentedStack stack;
    EXPECT_EQ(stack.navigation->parentWidget(), &stack.window);
    EXPECT_EQ(stack.navigation->geometry(), stack.window.rect());
    // No event loop runs before the next check, so the stack has to follow while the window's
    // resize is being handled.
    stack.window.resize(500, 700);
    EXPECT_EQ(stack.navigation->size(), QSize(500, 700));
}

TEST(uiNavigationController, PushAndPopMoveTheBackButtonAndDeleteThePoppedScreen)
{
    PresentedStack stack;
    EXPECT_FALSE(button(*stack.navigation, "backButton")->isVisible());
    EXPECT_EQ(title(*stack.navigation), "Root");

    QPointer<QWidget> second = new QWidget;
    second->setWindowTitle("Second");
    // Pushed with animation, yet the checks follow at once: the stack's order, the title and the
    // back button must change at the start and not when the animation ends.
    stack.navigation->pushViewController(second, true);
    EXPECT_EQ(stack.navigation->topViewController(), second);
    EXPECT_EQ(stack.navigation->viewControllers(), (QList<QWidget*>{stack.root, second}));
    EXPECT_EQ(uiNavigationController::of(second), stack.navigation);
    EXPECT_EQ(title(*stack.navigation), "Second");
    QToolButton* back = button(*stack.navigation, "backButton");
    EXPECT_TRUE(back->isVisible());
    // The back button is labelled with the title of the screen below.
    EXPECT_EQ(back->text(), "Root");

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(stack.navigation->topViewController(), stack.root);
    EXPECT_EQ(title(*stack.navigation), "Root");
    EXPECT_FALSE(back->isVisible());
    // The popped screen belongs to the stack and is deleted, though perhaps only once events are
    // processed, hence the wait.
    QTRY_VERIFY(second.isNull());

    // The root stays.
    stack.navigation->popViewControllerAnimated(false);
    EXPECT_EQ(stack.navigation->viewControllers(), QList<QWidget*>{stack.root});
}

TEST(uiNavigationController, ALeftItemReplacesTheBackButtonUnlessItSupplementsIt)
{
    PresentedStack stack;
    auto* second = new QWidget;
    stack.navigation->pushViewController(second, false);
    int lefts = 0;
    uiNavigationItem& item = stack.navigation->navigationItem(second);
    item.leftBarButtonItem = uiBarButtonItem("Edit", uiBarButtonStyle::Bordered, second, [&] { ++lefts; });
    item.rightBarButtonItem = uiBarButtonItem("Checkout", uiBarButtonStyle::Bordered, second, {});
    stack.navigation->updateBars();

    // There is a screen to go back to, but the left item takes the button's place while
    // leftItemsSupplementBackButton is off.
    EXPECT_FALSE(button(*stack.navigation, "backButton")->isVisible());
    QToolButton* left = button(*stack.navigation, "leftButton");
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(left->text(), "Edit");
    EXPECT_EQ(button(*stack.navigation, "rightButton")->text(), "Checkout");
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_EQ(lefts, 1);

    item.leftItemsSupplementBackButton = true;
    stack.navigation->updateBars();
    EXPECT_TRUE(button(*stack.navigation, "backButton")->isVisible());
    EXPECT_TRUE(left->isVisible());

    // A disabled item shows a disabled button.
    item.rightBarButtonItem->setEnabled(false);
    // updateBars() is not called after the change: the button has to follow the action's enabled
    // state by itself.
    EXPECT_FALSE(button(*stack.navigation, "rightButton")->isEnabled());
}

TEST(uiNavigationController, AnItemWithAViewOfItsOwnShowsItInTheButtonsPlace)
{
    PresentedStack stack;
    uiNavigationItem& item = stack.navigation->navigationItem(stack.root);
    auto* custom = new QWidgetAction(stack.root);
    const QPointer<QWidget> view = new QWidget;
    view->setFixedSize(25, 25);
    // The action takes ownership of the view, which is why deleting the action further down must
    // also clear the QPointer.
    custom->setDefaultWidget(view);
    item.rightBarButtonItem = custom;
    stack.navigation->updateBars();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(button(*stack.navigation, "rightButton")->isVisible());

    item.rightBarButtonItem = uiBarButtonItem("Done", uiBarButtonStyle::Done, stack.root, {});
    stack.navigation->updateBars();
    // Hidden but not deleted, since its action is still alive and is put back below.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(button(*stack.navigation, "rightButton")->isVisible());

    // The view goes with its item.
    item.rightBarButtonItem = custom;
    stack.navigation->updateBars();
    delete custom;
    EXPECT_FALSE(view);
    // The item's right entry was the deleted action, so this update must treat it as absent and
    // show no button in its place.
    stack.navigation->updateBars();
    EXPECT_FALSE(button(*stack.navigation, "rightButton")->isVisible());
}

TEST(uiNavigationController, TheToolbarShowsTheTopScreensItemsWithFlexibleSpaces)
{
    PresentedStack stack;
    uiNavigationItem& item = stack.navigation->navigationItem(stack.root);
    // Null entries stand for the flexible spaces, so four entries make two buttons.
    item.toolbarItems = {nullptr, uiBarButtonItem("Share", uiBarButtonStyle::Plain, stack.root, {}), nullptr,
                         uiBarButtonItem("Buy", uiBarButtonStyle::Done, stack.root, {})};
    stack.navigation->updateBars();
    auto* toolbar = stack.navigation->findChild<QWidget*>("toolbar");
    // Having items does not bring the toolbar up; it stays hidden until setToolbarHidden() says
    // otherwise.
    EXPECT_TRUE(stack.navigation->isToolbarHidden());
    EXPECT_FALSE(toolbar->isVisible());

    stack.navigation->setToolbarHidden(false, false);
    EXPECT_TRUE(toolbar->isVisible());
    QList<QToolButton*> buttons = toolbar->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Share");
    EXPECT_EQ(buttons[1]->text(), "Buy");
    EXPECT_TRUE(buttons[1]->font().bold());
    // The spaces push the first item off the left edge and keep the two apart.
    EXPECT_GT(buttons[0]->x(), toolbar->width() / 8);
    // Measured from the last pixel of the first button to the start of the second, so the first
    // one's own width does not count as space.
    EXPECT_GT(buttons[1]->x() - buttons[0]->geometry().right(), toolbar->width() / 8);
}

TEST(uiNavigationController, DismissRunsTheCompletionAndDeletesTheStack)
{
    PresentedStack stack;
    bool done = false;
    stack.navigation->dismiss(true, [&] {
        done = true;
        // The completion reads the stack through the pointer, so it has to run after the stack is
        // hidden but before it is deleted.
        EXPECT_FALSE(stack.navigation->isVisible());
    });
    QTRY_VERIFY(done);
    QTRY_VERIFY(stack.navigation.isNull());
}

// A fade cut short still ends its caller's wait: dismissed while it fades
// in, with a fade or at once, the stack tells both callers in turn; dismissed
// again while it fades out, each caller hears and the stack goes once.
TEST(uiNavigationController, EveryCompletionRunsThoughAFadeIsCutShort)
{
    // The order in `heard` matters as much as the number: the interrupted presentation reports
    // before the dismissal that cut it short.
    const struct {
        std::vector<bool> dismissals;  // animated or not
        QStringList heard;
    } cases[] = {
        {{true, true}, {"presented", "dismissed", "dismissed again"}},
        {{false}, {"presented", "dismissed"}},
    };
    for (const auto& each : cases) {
        QWidget window;
        window.resize(400, 600);
        window.show();
        QPointer<uiNavigationController> navigation = new uiNavigationController(new QWidget);
        QStringList heard;
        navigation->present(&window, true, [&] { heard << "presented"; });
        // The calls come back to back with no event loop in between, so each one meets a fade that
        // is still under way. Every callback keeps its own copy of its text, as `i` has moved on
        // by the time it runs.
        for (std::size_t i = 0; i < each.dismissals.size(); ++i)
            navigation->dismiss(each.dismissals[i],
                                [&heard, said = QString(i ? "dismissed again" : "dismissed")] { heard << said; });
        QTRY_VERIFY_WITH_TIMEOUT(navigation.isNull(), 60000);
        // One more round of events after the stack is gone, so that a completion wrongly queued
        // twice would still appear in the list.
        QCoreApplication::processEvents();
        // Joined into one string, so that a failure prints both sequences legibly.
        EXPECT_EQ(heard.join(", ").toStdString(), each.heard.join(", ").toStdString());
    }
}
