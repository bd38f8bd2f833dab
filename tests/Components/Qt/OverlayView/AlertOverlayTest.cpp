#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

class AlertOverlayTest : public testing::Test {
protected:
    AlertOverlayTest()
    {
        window.resize(768, 1024);
        window.show();
    }
    ~AlertOverlayTest() override { delete overlay; }
    // Shows the overlay over the whole window and lets the animation end.
    void showAndSettle()
    {
        overlay->showInView(&window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return uiViewOpacity::opacityOf(*overlay) == 1; }, 60000));
    }

    QWidget window;
    QPointer<AlertOverlay> overlay = new AlertOverlay;
};

TEST_F(AlertOverlayTest, WithoutTextAndProgressTheBoxIsASquareWithTheSpinnerInItsMiddle)
{
    overlay->setCancelBlock([] {});
    showAndSettle();
    EXPECT_EQ(overlay->messageBoxSize(), QSize(270, 270)) << "no room for the button beside the lone spinner";
    EXPECT_EQ(overlay->messageBox()->geometry().topLeft(), QPoint(384 - 135, 512 - 135));
    EXPECT_EQ(overlay->spinner()->geometry(), QRect(0, 0, 270, 270));
    EXPECT_TRUE(overlay->spinner()->isVisible());
}

// The box's height follows the text and what shows under it; the cancel
// button sits 20 points above the box's bottom.
TEST_F(AlertOverlayTest, TheBoxGrowsWithTheTextTheBarAndTheButton)
{
    overlay->setMessage(QStringLiteral("Converting"));
    showAndSettle();
    const int text = overlay->label()->height();
    ASSERT_GT(text, 0);
    EXPECT_EQ(overlay->messageBoxSize(), QSize(270, text + 37 + 60)) << "text and spinner";
    EXPECT_EQ(overlay->spinner()->geometry(), QRect(20, text + 40, 230, 37));

    overlay->setHasProgressBar(true);
    overlay->setProgressValue(0.5f);
    EXPECT_EQ(overlay->messageBoxSize().height(), text + 9 + 60) << "the shown overlay lays out at once";
    EXPECT_TRUE(overlay->progressBar()->isVisible());
    EXPECT_FALSE(overlay->spinner()->isVisible()) << "the bar replaces the spinner";
    EXPECT_EQ(overlay->progressBar()->value(), 500);

    overlay->setCancelBlock([] {});
    overlay->setMessageBoxWidth(300);
    const int height = text + 9 + 60 + 30 + 20;
    EXPECT_EQ(overlay->messageBoxSize().height(), height);
    EXPECT_TRUE(overlay->cancelButton()->isVisible());
    EXPECT_EQ(overlay->cancelButton()->geometry(), QRect(150 - 42, height - 20 - 30, 84, 30));
}

// A save shows "Saving...", works while the box still grows into view, and
// ends with its last words alone: the box ends at the frame of what it shows
// then, not of what it showed at first.
TEST_F(AlertOverlayTest, ABoxLaidOutAgainWhileItGrowsIntoViewEndsAtItsNewFrame)
{
    overlay->setMessage(QStringLiteral("Saving..."));
    overlay->showInView(&window);
    overlay->setHasSpinner(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return uiViewOpacity::opacityOf(*overlay) == 1; }, 60000));
    const int text = overlay->label()->height();
    EXPECT_EQ(overlay->messageBox()->geometry(), QRect(384 - 135, 512 - (text + 40) / 2, 270, text + 40));
}

// A bake's overlay, made without a cancel action, offers its cancel later:
// the box makes room for the button under the bar.
TEST_F(AlertOverlayTest, AButtonMadeAvailableLaterGetsItsRoom)
{
    overlay->setMessage(QStringLiteral("Converting To Sculpt..."));
    overlay->setHasProgressBar(true);
    showAndSettle();
    const int text = overlay->label()->height();
    overlay->setCancelButtonAvailability(true);
    const int height = text + 9 + 60 + 30 + 20;
    EXPECT_EQ(overlay->messageBoxSize().height(), height);
    EXPECT_EQ(overlay->cancelButton()->geometry(), QRect(135 - 42, height - 20 - 30, 84, 30));
    EXPECT_GT(overlay->cancelButton()->y(), overlay->progressBar()->geometry().bottom());
}

// While the box grows into view and shrinks away, what shows of it is the
// whole box scaled, a picture of it at its full size, not its message where
// the full size puts it, cut by the smaller box and off its centre.
TEST_F(AlertOverlayTest, TheBoxGrowsAndShrinksAsAWhole)
{
    overlay->setMessage(QStringLiteral("Save complete."));
    overlay->setHasSpinner(false);
    overlay->showInView(&window);
    QWidget* box = overlay->messageBox();
    // The topmost of the box's parts that shows at its middle, where the
    // message stands at full size.
    const auto shownInTheMiddle = [&]() -> QWidget* {
        const QList<QWidget*> parts = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            if ((*part)->isVisible() && (*part)->geometry().contains(box->rect().center()))
                return *part;
        return nullptr;
    };
    const auto scaledPicture = [&] {
        const auto* picture = qobject_cast<QLabel*>(shownInTheMiddle());
        return picture && picture != overlay->label() && !picture->pixmap().isNull();
    };
    ASSERT_LT(box->width(), overlay->messageBoxWidth()) << "growing";
    EXPECT_TRUE(scaledPicture()) << "growing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownInTheMiddle() == overlay->label(); }, 60000)) << "grown";

    bool gone = false;
    overlay->dismiss([&] { gone = true; });
    EXPECT_TRUE(scaledPicture()) << "shrinking";
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone; }, 60000));
    EXPECT_FALSE(scaledPicture()) << "ready to show again";
}

TEST_F(AlertOverlayTest, CancelRunsItsCallbackOnceAndDisablesTheButton)
{
    int cancelled = 0;
    overlay->setCancelBlock([&] { ++cancelled; });
    showAndSettle();
    QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
    overlay->cancelButtonTapped();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(overlay->cancelButton()->isEnabled());

    AlertOverlay plain;
    plain.cancelButtonTapped();
    EXPECT_FALSE(plain.cancelButton()->isEnabled()) << "disabled even without a callback";
}

// Once cancelling is no longer offered, a button in sight stays there
// greyed, so that a late press is seen to be refused; one never shown stays
// hidden whatever callback comes.
TEST_F(AlertOverlayTest, TheButtonsAvailabilityOnceSetNoLongerFollowsTheCallback)
{
    int cancelled = 0;
    overlay->setCancelButtonAvailability(true);
    showAndSettle();
    EXPECT_TRUE(overlay->cancelButton()->isVisible());
    overlay->setCancelButtonAvailability(false);
    overlay->setCancelBlock([&] { ++cancelled; });
    overlay->setMessage(QStringLiteral("Saving"));
    EXPECT_TRUE(overlay->cancelButton()->isVisible());
    EXPECT_FALSE(overlay->cancelButton()->isEnabled());
    EXPECT_FALSE(overlay->cancelButtonAvailability());
    QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled, 0);

    AlertOverlay never;
    never.setCancelButtonAvailability(false);
    never.setCancelBlock([] {});
    never.showInView(&window);
    EXPECT_FALSE(never.cancelButton()->isVisible());
}

TEST_F(AlertOverlayTest, OnlyTheFirstLineIsHeavy)
{
    overlay->setMessage(QStringLiteral("Converting\nThis takes a moment"));
    EXPECT_EQ(overlay->message(), QStringLiteral("Converting\nThis takes a moment"));
    const QString shown = overlay->label()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<span"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("font-size:20px")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("</span><br>This takes a moment"))) << shown.toStdString();

    overlay->setMessage(QStringLiteral("Saving <project>"));
    EXPECT_EQ(overlay->label()->text(), QStringLiteral("Saving &lt;project&gt;")) << "one line, all regular";
}

TEST_F(AlertOverlayTest, ShowingTwiceOrDismissingWhenHiddenChangesNothingAndASecondDismissalEndsWithTheFirst)
{
    overlay->dismiss();
    EXPECT_FALSE(overlay->isActive());

    showAndSettle();
    QWidget other;
    overlay->showInView(&other);
    EXPECT_EQ(overlay->parentWidget(), &window);

    // A dismissal asked while the first fades ends with it: no second fade,
    // and both callers hear of the end.
    std::vector<int> dismissed;
    overlay->dismiss([&] { dismissed.push_back(1); });
    overlay->dismiss([&] { dismissed.push_back(2); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 2; }, 60000));
    EXPECT_EQ(dismissed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(overlay->isActive());
    EXPECT_FALSE(overlay->messageBox()->isVisible());
    EXPECT_EQ(overlay->messageBoxSize(), QSize(270, 270)) << "the box's own size comes back";
}

TEST(PerformBlockAfterDelay, RunsOnceLaterUnlessTheReceiverIsGone)
{
    QObject receiver;
    int runs = 0;
    performBlockAfterDelay(
        &receiver, [&] { ++runs; }, 0.01);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 60000));

    auto* gone = new QObject;
    performBlockAfterDelay(
        gone, [&] { ++runs; }, 0.01);
    delete gone;
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
