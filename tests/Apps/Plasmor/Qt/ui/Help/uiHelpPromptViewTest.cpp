/*
 * Tests the prompt bubble that help topics show over a view. Requests go through static functions
 * of the help view controller, which share one bubble, so its text, opacity and tap callback carry
 * over from one request to the next. The fixture shows a known prompt and counts its taps, and the
 * tests then hide, clear, replace or tap it. Because the bubble fades by animation, the tests wait
 * on the event loop for its opacity or for the animation to stop.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPromptView.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/akUIInitialize.h"

#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The workspace's view under an application whose user defaults the test sets.
class ToolPromptTest : public testing::Test {
protected:
    // The width of 768 puts the expected centre of the bubble at 384.
    ToolPromptTest()
    {
        view.resize(768, 1024);
        view.show();
    }
    // The callback of a shown prompt captures this fixture. Clearing it here, before the members
    // are destroyed, keeps the shared bubble from holding a callback to a dead object.
    ~ToolPromptTest() override { uiHelpViewController::clearPrompt(); }

    // Asks for the bubble each time instead of keeping a reference, because it can be destroyed
    // together with its view and replaced.
    static uiHelpPromptView& bubble() { return uiHelpViewController::sharedPromptView(); }
    [[nodiscard]] static bool waitForAlpha(double alpha)
    {
        return QTest::qWaitFor([&] { return bubble().alpha() == alpha; }, 60000);
    }
    // Returns only when the bubble is fully opaque, so tests start from a finished fade-in.
    void showWaxPrompt()
    {
        uiHelpViewController::showPromptForTopicWithId(QStringLiteral("WaxBrush"), &view, [this] { ++taps; });
        ASSERT_TRUE(waitForAlpha(1));
    }

    // Declaration order matters: the folders come before the application, and the view is
    // destroyed before both.
    akTestUserFolders home;
    akAppDelegate delegate{&akUI::initializeFramework, false};
    QWidget view;
    int taps = 0;
};

TEST_F(ToolPromptTest, ShowsTheTopicsTitleAndPromptAtTheTopCentreOfTheView)
{
    showWaxPrompt();
    EXPECT_EQ(bubble().parentWidget(), &view);
    EXPECT_TRUE(bubble().isVisible());
    EXPECT_EQ(bubble().label()->text(), QStringLiteral("Sculpt Out: Build up the surface, layer by layer"));
    EXPECT_FALSE(bubble().icon()->pixmap().isNull());
    EXPECT_NEAR(bubble().geometry().center().x(), 384, 1);
    EXPECT_NEAR(bubble().geometry().center().y(), 27.5, 1);
    // Sends a real mouse event, so the path from the widget to the callback is covered. Later
    // tests call the tap handler directly.
    QTest::mouseClick(&bubble(), Qt::LeftButton, {}, bubble().rect().center());
    EXPECT_EQ(taps, 1);
}

// Every request clears the prompt on screen first, even one that then shows nothing.
TEST_F(ToolPromptTest, ShowsNothingWhenTurnedOffOrWithoutAPromptButStillClears)
{
    // Three reasons to show nothing: prompts turned off, a topic without a prompt, and an
    // identifier that does not exist.
    const struct {
        bool prompts;
        const char* id;
    } cases[] = {{false, "WaxBrush"}, {true, "Help"}, {true, "noSuchTopic"}};
    for (const auto& c : cases) {
        // Without the key prompts are on. Removing it undoes the previous round, or the prompt on
        // the next line would not appear.
        delegate.userDefaults().remove(QStringLiteral("HelpPrompts"));
        showWaxPrompt();
        if (!c.prompts)
            delegate.userDefaults().setValue(QStringLiteral("HelpPrompts"), false);
        EXPECT_EQ(uiHelpViewController::canShowToolPrompt(), c.prompts);
        // Adds 100 where the fixture's own callback adds 1, so a failure of the final count tells
        // which of them ran.
        uiHelpViewController::showPromptForTopicWithId(QLatin1String(c.id), &view, [this] { taps += 100; });
        // Checked without waiting: the clearing takes effect at once and does not fade.
        EXPECT_EQ(bubble().alpha(), 0) << c.id;
        EXPECT_TRUE(bubble().label()->text().isEmpty()) << c.id;
        EXPECT_FALSE(bubble().tapBlock()) << c.id;
    }
    // Plain messages obey the same setting as topics.
    delegate.userDefaults().setValue(QStringLiteral("HelpPrompts"), false);
    uiHelpViewController::showPromptWithMessage(QStringLiteral("Ready"), {}, &view, [] {});
    EXPECT_FALSE(bubble().tapBlock());
    EXPECT_EQ(taps, 0);
}

TEST_F(ToolPromptTest, ATapRevivesAFadedPromptBeforeItRunsItsCallbackAndAClearedOneIgnoresTaps)
{
    showWaxPrompt();
    uiHelpViewController::fadeOutPromptWithDuration(0.05, 0.01);
    ASSERT_TRUE(waitForAlpha(0));
    // Fading keeps the text, whereas clearing removes it. This is what lets a tap bring back a
    // faded prompt but not a cleared one.
    EXPECT_FALSE(bubble().label()->text().isEmpty());

    // On an invisible bubble the first tap only shows it again, so the count stays 0. The second
    // tap, on the visible bubble, runs the callback.
    bubble().handleTapGesture();
    EXPECT_EQ(taps, 0);
    ASSERT_TRUE(waitForAlpha(1));
    bubble().handleTapGesture();
    EXPECT_EQ(taps, 1);

    uiHelpViewController::clearPrompt();
    EXPECT_EQ(bubble().alpha(), 0);
    bubble().handleTapGesture();
    EXPECT_EQ(bubble().alpha(), 0);
    EXPECT_EQ(taps, 1);
}

// A touch or a clear that comes before the new prompt's fade-in has drawn a
// frame, as on a busy machine, still leaves the prompt hidden.
TEST_F(ToolPromptTest, AFadeOutOrAClearAsTheFadeInBeginsEndsHidden)
{
    const std::function<void()> hides[] = {[] { bubble().fadeOutWithDuration(0.05); },
                                           [] { uiHelpViewController::clearPrompt(); }};
    for (const auto& hide : hides) {
        uiHelpViewController::showPromptForTopicWithId(QStringLiteral("WaxBrush"), &view, [] {});
        // Makes sure the case really is the one meant: hiding has to come while the opacity is
        // still at its starting value.
        ASSERT_EQ(bubble().alpha(), 0) << "no frame drawn yet";
        hide();
        auto* fade = bubble().findChild<QVariantAnimation*>();
        ASSERT_TRUE(fade);
        // Waits for the animation to stop and not for opacity 0, which already holds at the start
        // and would end the wait before a stray fade-in could show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fade->state() == QAbstractAnimation::Stopped; }, 60000));
        EXPECT_EQ(bubble().alpha(), 0);
    }
}

// The bubble goes with the view that holds it; the next prompt makes another.
TEST_F(ToolPromptTest, GoesWithTheViewItIsInAndTheNextPromptMakesAnother)
{
    {
        // The inner block destroys the panel, and the bubble inside it, while the outer view lives
        // on.
        QWidget panel(&view);
        panel.resize(300, 200);
        panel.show();
        uiHelpViewController::showPromptWithMessage(QStringLiteral("In the panel"), {}, &panel, [] {});
        EXPECT_EQ(bubble().parentWidget(), &panel);
    }
    // The shared bubble must have noticed that it was destroyed, or this request would use a
    // deleted widget.
    showWaxPrompt();
    EXPECT_EQ(bubble().parentWidget(), &view);
}

}  // namespace
