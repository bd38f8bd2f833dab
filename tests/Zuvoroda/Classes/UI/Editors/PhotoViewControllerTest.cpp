/*
 * Exercises the face profile editor from choosing a photo to handing the result to the delegate. A
 * typical test installs a segmentation step that returns a known mask, passes a photo to usePhoto
 * and waits until processing() turns false; profiles, limits, bubble and buttons are then compared
 * with numbers worked out from that mask. Touches are aimed at mask cells through cell(), which
 * follows the square the screen displays. The source sheet has to be closed after a screen opens,
 * and alerts collected, before touches are sent. Further tests cover image cutting, file reading
 * and the profile drawing itself.
 */
#include "Zuvoroda/Classes/UI/Editors/PhotoViewController.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/DrawnBubbleView.h"
#include "Zuvoroda/Classes/UI/Editors/FaceProfileImageView.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace phototest {

// Records each completion with its four values. Its own namespace keeps it distinct from other
// delegates called Recorder when tests are linked into one program.
struct Recorder : PhotoViewControllerDelegate {
    struct Result {
        // Empty when the editor was completed without a profile, which differs from a profile with
        // no rows.
        std::optional<std::vector<float>> profile;
        float aspectRatio;
        QImage photo, profileImage;
    };
    std::vector<Result> results;
    void photoViewControllerDidFinishWithProfile(PhotoViewController&, const std::optional<std::vector<float>>& profile,
                                                 float aspectRatio, const QImage& photo,
                                                 const QImage& profileImage) override
    {
        results.push_back({profile, aspectRatio, photo, profileImage});
    }
};

}  // namespace phototest

namespace {

/// A face in rows 40 … 215 and columns 60 … 180 of 256 × 256.
FaceProfileMask boxFace()
{
    FaceProfileMask mask(256, 256);
    // 121 cells from column 60 end at column 180, both included, and rows 40 to 215 make 176. The
    // value 1 marks face and 0 background.
    for (int r = 40; r <= 215; ++r)
        std::fill_n(mask.data.begin() + r * 256 + 60, 121, 1);
    return mask;
}

// Where the box's edges lie as fractions of the width, taken at the middle of the edge cell. The
// left profile is measured in the mirrored picture, so column 60 counts as 255 - 60 = 195, giving
// 195.5 / 256 ≈ 0.764, against 180.5 / 256 ≈ 0.705 on the right.
constexpr float boxRight = 180.5f / 256, boxLeft = (255 - 60 + 0.5f) / 256;

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

/// Every alert's text, closing them: they would hold the fingers back.
QStringList takeAlerts(QWidget* screen)
{
    QStringList texts;
    // findChildren returns a list of its own, so deleting an alert inside the loop does not
    // disturb the iteration.
    for (QMessageBox* alert : screen->findChildren<QMessageBox*>()) {
        // Title and text are joined by a bar, so an alert without a title yields a string that
        // begins with "|".
        texts << alert->windowTitle() + "|" + alert->text();
        delete alert;
    }
    return texts;
}

}  // namespace

class PhotoViewControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        screen = PhotoViewController::photoViewController();
        screen->setDelegate(&recorder);
        screen->setCompletionButtonType(1);
        navigation = editorstest::showInNavigation(screen);
        // Must follow the showing of the screen, since that is what opens the sheet.
        closeSheet(screen);
    }
    /// The source sheet opens by itself on a screen without a photo.
    static void closeSheet(PhotoViewController* screen)
    {
        // Returns as soon as the sheet is visible; the minute is just the upper limit. A failed
        // expectation does not end the function, hence the null check that follows.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return screen->actionSheet() && screen->actionSheet()->isVisible(); }, 60000));
        if (screen->actionSheet())
            screen->actionSheet()->close();
    }
    // Runs before the fixture's members are destroyed, so the screen can still be searched for
    // leftover alerts.
    void TearDown() override { takeAlerts(screen); }

    /// Hands the photo over as a segmentation step would, with `mask`.
    void segment(const FaceProfileMask& mask, const QImage& photo = picture(200, 100))
    {
        // The mask is captured by value: the step stays installed after this function returns and
        // needs a copy of its own. It ignores the photo it is given, so the result depends on the
        // mask alone.
        screen->setSegmentationStep([mask](const QImage&) {
            return FaceSegmentation{QImage(int(mask.width), int(mask.height), QImage::Format_RGB32), mask};
        });
        // The photo's full rectangle is passed as the clip, so nothing is cut off.
        screen->usePhoto(photo, photo, photo.rect());
        waitForProcessing();
    }
    void waitForProcessing()
    {
        // qWaitFor keeps the event loop running, so the result can be delivered to the screen
        // during the wait.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->processing(); }, 60000));
    }
    /// A mask cell's middle on the screen.
    QPoint cell(double column, double row) const
    {
        const PhotoViewController::DisplaySquare square = screen->displaySquare();
        // A cell is side / 256 wide, and adding 0.5 aims at its middle: column 100 lies at offX +
        // side × 100.5 / 256. Row and column may be fractions, which the limit tests use to touch
        // a chosen height within a row.
        const QPointF inView(square.offX + square.side * (column + 0.5) / 256,
                             screen->rowInView(0) + square.side * (row + 0.5) / 256);
        return screen->profileView()->mapTo(screen, inView).toPoint();
    }
    // The temporary sequence sends its event when it is destroyed at the end of the statement, so
    // each of these three helpers delivers one event for finger 0.
    void press(QPoint at) { QTest::touchEvent(screen, editorstest::touchDevice()).press(0, at); }
    void move(QPoint to) { QTest::touchEvent(screen, editorstest::touchDevice()).move(0, to); }
    void release(QPoint at) { QTest::touchEvent(screen, editorstest::touchDevice()).release(0, at); }

    phototest::Recorder recorder;
    PhotoViewController* screen = nullptr;
    std::unique_ptr<uiNavigationController> navigation;
};

TEST_F(PhotoViewControllerTest, WithoutAPhotoThePlaceholderAndTheSourceSheetShow)
{
    auto* fresh = PhotoViewController::photoViewController();
    // Set before the screen is shown, so that it already counts as the second photo when it loads.
    fresh->setPhotoNumber(1);
    auto stack = editorstest::showInNavigation(fresh);
    EXPECT_TRUE(QTest::qWaitFor([fresh] { return fresh->actionSheet() && fresh->actionSheet()->isVisible(); }, 60000));
    ASSERT_TRUE(fresh->actionSheet());
    QStringList titles;
    for (QAction* action : fresh->actionSheet()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"From library", "Use example", "Cancel"}));
    fresh->actionSheet()->close();
    EXPECT_FALSE(fresh->imageView()->image().isNull());
    EXPECT_EQ(uiViewWithTag<FaceProfileImageView>(fresh, 100), fresh->imageView());
    EXPECT_EQ(uiViewWithTag<FaceProfileImageView>(fresh, 99), fresh->profileView());
    EXPECT_TRUE(uiViewWithTag(fresh, 101));
    EXPECT_TRUE(uiViewWithTag<QLabel>(fresh, 400)->isHidden());
    EXPECT_TRUE(uiViewWithTag<QLabel>(fresh, 401)->isHidden());
    EXPECT_FALSE(fresh->editButton()->isEnabled());
    EXPECT_FALSE(fresh->resetButton()->isEnabled());
    // Not optional: no completion is offered before a profile exists.
    EXPECT_FALSE(stack->navigationItem(fresh).rightBarButtonItem);
    EXPECT_FALSE(navigation->navigationItem(screen).rightBarButtonItem);
}

TEST_F(PhotoViewControllerTest, TheHandedOverMaskGivesBothProfilesAndTheirAspectRatios)
{
    // The photo is 200 × 100 while the mask is square, so the aspect ratio below has to take the
    // photo's own proportions into account.
    segment(boxFace());
    EXPECT_FALSE(screen->activityView()->isAnimating());
    EXPECT_TRUE(screen->activityView()->isHidden());
    for (QToolButton* button : {screen->photoButton(), screen->editButton(), screen->resetButton()})
        EXPECT_TRUE(button->isEnabled());
    ASSERT_TRUE(screen->mask());
    // Row of the mask that entry 0 of each profile belongs to; entry i lies in row 40 + i, and the
    // last, 175, in row 215.
    EXPECT_EQ(screen->firstRight(), 40u);
    EXPECT_EQ(screen->firstLeft(), 40u);
    ASSERT_EQ(screen->profileRight().size(), 176u);
    ASSERT_EQ(screen->profileLeft().size(), 176u);
    EXPECT_NEAR(screen->profileRight()[0], boxRight, 1e-6);
    EXPECT_NEAR(screen->profileLeft()[175], boxLeft, 1e-6);
    // 256 rows over the 176 of the face, times the photo's 2 : 1.
    EXPECT_FLOAT_EQ(screen->aspectRatioRight(), 256.0f / 176 * 2);
    EXPECT_FLOAT_EQ(screen->aspectRatioLeft(), 256.0f / 176 * 2);
    // The limits start at 0 and rise to the face's first row: one row
    // encloses nothing.
    EXPECT_EQ(screen->clipTop(), 40);
    EXPECT_EQ(screen->clipBottom(), 40);
    // An existing but empty vector, not a missing profile: the completion button is there and
    // enabled below.
    EXPECT_EQ(screen->profileClipped(), std::vector<float>{});
    ASSERT_TRUE(navigation->navigationItem(screen).rightBarButtonItem);
    EXPECT_TRUE(navigation->navigationItem(screen).rightBarButtonItem->isEnabled());
    EXPECT_FALSE(screen->labelClipTop()->isHidden());

    // Reset clamps 0 and 255 into the face's rows.
    screen->resetButtonClicked();
    EXPECT_EQ(screen->clipTop(), 40);
    EXPECT_EQ(screen->clipBottom(), 215);
    // Both limits are included: 215 - 40 + 1 = 176 rows.
    ASSERT_EQ(screen->profileClipped()->size(), 176u);
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.results.size(), 1u);
    const phototest::Recorder::Result& result = recorder.results[0];
    // The right profile is the one reported as long as the sides have not been switched.
    EXPECT_EQ(result.profile, screen->profileRight());
    EXPECT_FLOAT_EQ(result.aspectRatio, 256.0f / 176 * 2);
    EXPECT_EQ(result.photo.size(), QSize(200, 100));
    // The 43 × 43 picture: a black line at 0.705 of the width.
    ASSERT_EQ(result.profileImage.size(), QSize(43, 43));
    // 0.705 × 43 ≈ 30.3, so the line passes through pixel column 30; column 10 is far from it and
    // has to stay transparent.
    EXPECT_GT(result.profileImage.pixelColor(30, 21).alpha(), 100);
    EXPECT_EQ(result.profileImage.pixelColor(30, 21).black(), 255);
    EXPECT_EQ(result.profileImage.pixelColor(10, 21).alpha(), 0);
}

TEST_F(PhotoViewControllerTest, AMaskWithoutAFaceSaysSoAndLeavesNoLimits)
{
    // A new mask holds no face cells, so segmentation succeeds here and just the search for a
    // profile comes up empty. That gives another alert than a missing segmentation step does.
    segment(FaceProfileMask(256, 256));
    EXPECT_EQ(takeAlerts(screen), QStringList{"|No face profile detected."});
    // -1 stands for no limit, and drawProfile takes the same value.
    EXPECT_EQ(screen->clipTop(), -1);
    EXPECT_EQ(screen->clipBottom(), -1);
    EXPECT_TRUE(screen->labelClipTop()->isHidden());
    EXPECT_TRUE(screen->labelClipBottom()->isHidden());
    EXPECT_FALSE(navigation->navigationItem(screen).rightBarButtonItem);
    EXPECT_FALSE(screen->bubbleView());
}

TEST_F(PhotoViewControllerTest, WithoutSegmentationTheEditorLeavesProcessing)
{
    // The first photo had a profile; the second cannot be read.
    segment(boxFace());
    // An empty step leaves the editor with nothing to run.
    screen->setSegmentationStep({});
    const QImage next = picture(300, 300);
    screen->usePhoto(next, next, next.rect());
    // Even then the failure is not reported inside usePhoto: the editor first enters processing,
    // and the alert comes once the event loop runs.
    EXPECT_TRUE(screen->processing());
    EXPECT_FALSE(screen->photoButton()->isEnabled());
    waitForProcessing();
    EXPECT_EQ(takeAlerts(screen), QStringList{"Error|Face profile detection is not available"});
    EXPECT_FALSE(screen->activityView()->isAnimating());
    EXPECT_TRUE(screen->photoButton()->isEnabled());
    EXPECT_FALSE(screen->editButton()->isEnabled());
    // The first photo's mask must not survive, or its profile would be paired with the new
    // picture.
    EXPECT_FALSE(screen->mask());
    EXPECT_EQ(screen->imageView()->image(), next);
    // Not optional: no completion without a profile.
    EXPECT_FALSE(navigation->navigationItem(screen).rightBarButtonItem->isEnabled());

    // Another photo may be chosen.
    segment(boxFace());
    EXPECT_EQ(screen->profileRight().size(), 176u);
}

TEST_F(PhotoViewControllerTest, AnOptionalParameterCompletesWithoutAProfile)
{
    auto* optional = PhotoViewController::photoViewController();
    optional->setNullable(true);
    // Type 2 labels the button "Next", where type 1 gives "Done".
    optional->setCompletionButtonType(2);
    optional->setDelegate(&recorder);
    auto stack = editorstest::showInNavigation(optional);
    closeSheet(optional);
    QAction* next = stack->navigationItem(optional).rightBarButtonItem;
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text(), "Next");
    EXPECT_TRUE(next->isEnabled());
    next->trigger();
    ASSERT_EQ(recorder.results.size(), 1u);
    // Without a photo the delegate receives no profile, a ratio of 0 and a null photo, yet still a
    // 43 × 43 picture, the same one drawProfile makes from an empty line.
    EXPECT_FALSE(recorder.results[0].profile);
    EXPECT_EQ(recorder.results[0].aspectRatio, 0);
    EXPECT_TRUE(recorder.results[0].photo.isNull());
    ASSERT_EQ(recorder.results[0].profileImage.size(), QSize(43, 43));
    EXPECT_EQ(recorder.results[0].profileImage,
              PhotoViewController::drawProfile({}, 43, 43, 1, 0, 0, -1, -1, Qt::black, nullptr, 0, false));

    // After detection failed the completion is still offered, again
    // without a profile.
    const QImage photo = picture(100, 100);
    // This editor was never given a segmentation step, so the photo runs into the failure path.
    // The photo itself is kept and reported.
    optional->usePhoto(photo, photo, photo.rect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !optional->processing(); }, 60000));
    takeAlerts(optional);
    EXPECT_TRUE(stack->navigationItem(optional).rightBarButtonItem->isEnabled());
    optional->navigationButtonClicked();
    ASSERT_EQ(recorder.results.size(), 2u);
    EXPECT_FALSE(recorder.results[1].profile);
    EXPECT_EQ(recorder.results[1].photo, photo);
}

TEST_F(PhotoViewControllerTest, WhileProcessingEveryControlIsInert)
{
    // Holds the step back until set_value below, so the checks in between are certain to run
    // during processing.
    std::promise<void> done;
    std::shared_future<void> released = done.get_future().share();
    // The step has to run on another thread: it blocks here while the test's thread goes on to
    // release it. A shared_future can be copied, so the lambda that captures it can be as well.
    screen->setSegmentationStep([released](const QImage& photo) {
        released.wait();
        return std::optional<FaceSegmentation>(FaceSegmentation{photo, boxFace()});
    });
    const QImage photo = picture(256, 256);
    screen->usePhoto(photo, photo, photo.rect());
    EXPECT_TRUE(screen->activityView()->isAnimating());
    EXPECT_FALSE(navigation->navigationItem(screen).rightBarButtonItem);
    // Calling the handlers directly goes past the disabled buttons, so the handlers themselves
    // have to refuse while processing.
    screen->navigationButtonClicked();
    screen->photoButtonClicked();
    screen->exampleButtonClicked();
    press(cell(100, 40));
    release(cell(100, 40));
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_TRUE(!screen->actionSheet() || !screen->actionSheet()->isVisible());
    EXPECT_EQ(screen->photo(), photo);
    // Still the initial 0; the limit rises to the face's first row when the mask arrives.
    EXPECT_EQ(screen->clipTop(), 0);
    done.set_value();
    waitForProcessing();
    EXPECT_EQ(screen->profileRight().size(), 176u);
}

TEST_F(PhotoViewControllerTest, FingersGrabAndMoveTheLimits)
{
    segment(boxFace());
    screen->resetButtonClicked();
    struct Case {
        const char* what;
        int top, bottom;
        double touchRow;
        int tool;
    };
    // A touch 12.2 rows from a limit still grabs it, one 13.2 rows away does not. When both are
    // within reach the nearer wins: 104.2 is 4.2 from the top limit at 100 and 5.8 from the bottom
    // one at 110.
    const Case cases[] = {
        {"12 rows below the top", 40, 215, 52.2, PhotoViewController::topLimitTool},
        {"13 rows below the top", 40, 215, 53.2, PhotoViewController::noTool},
        {"12 rows above the bottom", 40, 215, 203.5, PhotoViewController::bottomLimitTool},
        {"nearer the top", 100, 110, 104.2, PhotoViewController::topLimitTool},
    };
    for (const Case& c : cases) {
        // Puts the limits back to 40 and 215, which is where the two drags that follow expect to
        // grab them.
        screen->resetButtonClicked();
        editorstest::drag(screen, {cell(100, 40), cell(100, c.top)});
        editorstest::drag(screen, {cell(100, 215), cell(100, c.bottom)});
        ASSERT_EQ(screen->clipTop(), c.top) << c.what;
        ASSERT_EQ(screen->clipBottom(), c.bottom) << c.what;
        // A fraction into the row: the cell's middle is half a row in.
        press(cell(100, c.touchRow - 0.5));
        EXPECT_EQ(screen->tool(), c.tool) << c.what;
        release(cell(100, c.touchRow - 0.5));
        EXPECT_EQ(screen->tool(), PhotoViewController::noTool);
    }

    // As near to both, at or below the top: the bottom. The midway row
    // must fall on a whole pixel, three to a row.
    const double offY = screen->displaySquare().offY;
    // With three pixels to a row, limits 100 and 110 meet at 105, which is 315 pixels down and
    // whole if offY is whole. If offY ends in a half, 111 moves the midpoint to 105.5, or 316.5
    // pixels, and the sum is whole again. Otherwise rounding the touch would decide the tie.
    const int bottom = offY == std::floor(offY) ? 110 : 111;
    screen->resetButtonClicked();
    editorstest::drag(screen, {cell(100, 40), cell(100, 100)});
    editorstest::drag(screen, {cell(100, 215), cell(100, bottom)});
    ASSERT_EQ(screen->clipBottom(), bottom);
    press(cell(100, (100 + bottom) / 2.0 - 0.5));
    EXPECT_EQ(screen->tool(), PhotoViewController::bottomLimitTool);
    release(cell(100, 100));
}

TEST_F(PhotoViewControllerTest, ALimitDraggedOntoTheOtherStopsARowShort)
{
    segment(boxFace());
    screen->resetButtonClicked();
    // Goes past the bottom limit at 215 to row 230; the top limit stops at 214, so the two never
    // meet or cross.
    editorstest::drag(screen, {cell(100, 40), cell(100, 120), cell(100, 230)});
    EXPECT_EQ(screen->clipTop(), 214);
    EXPECT_EQ(screen->clipBottom(), 215);
    screen->resetButtonClicked();
    editorstest::drag(screen, {cell(100, 215), cell(100, 100), cell(100, 10)});
    EXPECT_EQ(screen->clipTop(), 40);
    // One below the top limit at 40, which leaves rows 40 and 41, the two entries counted next.
    EXPECT_EQ(screen->clipBottom(), 41);
    ASSERT_EQ(screen->profileClipped()->size(), 2u);
    // The labels follow their lines.
    EXPECT_LT(screen->labelClipTop()->geometry().bottom(), screen->rowInView(40));
    // The top label ends above its line and the bottom label starts below its own, so neither
    // covers the rows between the limits.
    EXPECT_GT(screen->labelClipBottom()->y(), screen->rowInView(41));
}

TEST_F(PhotoViewControllerTest, TheBrushPaintsTheSideTheTouchBeganOn)
{
    segment(boxFace());
    screen->resetButtonClicked();
    screen->editButtonClicked();
    EXPECT_EQ(takeAlerts(screen), QStringList{"|You may edit your profile by moving the green line."});
    EXPECT_EQ(screen->editButton()->text(), "Done");
    EXPECT_FALSE(screen->bubbleView());
    // A reference to the screen's mask, not a copy, so at() sees the cells as they are after each
    // stroke and after the reset.
    const FaceProfileMask& mask = *screen->mask();
    auto at = [&](int column, int row) { return mask.data[row * 256 + column]; };

    // Right of the line: background, which pulls the line in.
    editorstest::drag(screen, {cell(185, 120), cell(186, 122), cell(186, 124)});
    // Brushed cells get values of their own, 2 for background and 3 for face, apart from the 0 and
    // 1 that segmentation gave.
    EXPECT_EQ(at(185, 120), 2);
    // Column 176 is face and ten cells from the stroke at 186: the brush is wide enough to cut
    // into the face from outside.
    EXPECT_EQ(at(176, 122), 2);
    // Index 82 is row 122. The line there has moved inwards by more than three cells from column
    // 180.
    EXPECT_LT(screen->profileRight()[122 - 40], boxRight - 3.0f / 256);
    // Left of it: face.
    editorstest::drag(screen, {cell(150, 160), cell(150, 161)});
    EXPECT_EQ(at(150, 160), 3);
    // The second stroke ran 36 columns away, so the background right of the line is left alone.
    EXPECT_EQ(at(186, 160), 0);
    // Outside the face's rows the brush does nothing.
    editorstest::drag(screen, {cell(185, 20), cell(185, 21)});
    EXPECT_EQ(at(185, 20), 0);

    // The left profile paints the other way round.
    screen->switchProfile();
    // The left line lies at column 60 and the face to its right, so column 70 now paints face and
    // column 50 background.
    editorstest::drag(screen, {cell(70, 180), cell(70, 181)});
    EXPECT_EQ(at(70, 180), 3);
    editorstest::drag(screen, {cell(50, 100), cell(50, 101)});
    EXPECT_EQ(at(50, 100), 2);
    // The brush at column 50 reaches the face's edge cell, as it did on the right.
    EXPECT_EQ(at(60, 100), 2);

    // Reset brings the first mask back.
    screen->resetButtonClicked();
    // One cell from each kind of stroke is checked: painted background, painted face and the left
    // edge are back at 0, 1 and 1.
    EXPECT_EQ(at(185, 120), 0);
    EXPECT_EQ(at(150, 160), 1);
    EXPECT_EQ(at(60, 100), 1);
    screen->editButtonClicked();
    EXPECT_EQ(screen->editButton()->text(), "Edit");
    // The hint came once.
    EXPECT_TRUE(takeAlerts(screen).isEmpty());
}

TEST_F(PhotoViewControllerTest, TheAlternateBubbleSwitchesSides)
{
    segment(boxFace());
    screen->resetButtonClicked();
    DrawnBubbleView* bubble = screen->bubbleView();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->titleLabel()->text(), "Alternate choice");
    // It points at the other side's line, in the middle row.
    const PhotoViewController::DisplaySquare square = screen->displaySquare();
    // boxLeft is measured from the mirrored side, so on the screen the left line is at 1 - boxLeft
    // = 60.5 / 256 of the square. The integer division puts the middle row at 127.
    const QPointF expected = screen->profileView()->mapTo(
        screen, QPointF(square.offX + square.side * (1 - boxLeft), screen->rowInView((40 + 215) / 2)));
    EXPECT_NEAR(bubble->activationFrame().x(), expected.x(), 1e-3);
    EXPECT_NEAR(bubble->activationFrame().y(), expected.y() - 5, 1e-3);

    bubble->click();
    EXPECT_TRUE(screen->flipped());
    EXPECT_TRUE(screen->bubbleView());
    // The switch puts up a new bubble pointing back to the other side. The old pointer is just
    // compared from here on, never dereferenced.
    EXPECT_NE(screen->bubbleView(), bubble);
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.results.size(), 1u);
    // After the switch the left profile is the one handed over.
    EXPECT_EQ(recorder.results[0].profile, screen->profileLeft());
    EXPECT_NEAR((*recorder.results[0].profile)[0], boxLeft, 1e-6);
}

TEST_F(PhotoViewControllerTest, TheExampleIsCutToItsMiddleSquare)
{
    ASSERT_EQ(screen->examplePhoto().size(), QSize(600, 800));
    screen->setSegmentationStep([](const QImage&) {
        return std::optional<FaceSegmentation>(FaceSegmentation{QImage(256, 256, QImage::Format_RGB32), boxFace()});
    });
    screen->exampleButtonClicked();
    waitForProcessing();
    // The photo is 600 wide and 800 high, so (800 - 600) / 2 = 100 rows are dropped above and
    // below.
    EXPECT_EQ(screen->clipRect(), QRect(0, 100, 600, 600));
    EXPECT_EQ(screen->photo(), screen->examplePhoto().copy(0, 100, 600, 600));
    // No alternate with the example.
    EXPECT_FALSE(screen->bubbleView());

    struct Case {
        double scale;
        QRect rect, pixels;
    };
    // The rectangle is in device-independent units: at a ratio of 2, x 10 and width 30 become
    // pixel 20 and 60 pixels.
    const Case cases[] = {{1, {10, 20, 30, 40}, {10, 20, 30, 40}}, {2, {10, 20, 30, 40}, {20, 40, 60, 80}}};
    // Each pixel stores its own position as red and green, so the first pixel of a cut tells where
    // the cut began. 200 stays below 256, which keeps the values unique.
    QImage numbered(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            numbered.setPixel(x, y, qRgb(x, y, 0));
    for (const Case& c : cases) {
        numbered.setDevicePixelRatio(c.scale);
        const QImage cut = PhotoViewController::clipImage(numbered, c.rect);
        EXPECT_EQ(cut.size(), c.pixels.size()) << c.scale;
        EXPECT_EQ(cut.pixel(0, 0), qRgb(c.pixels.x(), c.pixels.y(), 0)) << c.scale;
        EXPECT_EQ(cut.devicePixelRatio(), c.scale);
    }
}

TEST_F(PhotoViewControllerTest, TheLibraryReadsPicturesUnderALimit)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("face.png"), jpeg = dir.filePath("face.jpg"), text = dir.filePath("face.txt"),
                  huge = dir.filePath("huge.png");
    ASSERT_TRUE(picture(120, 90).save(png));
    ASSERT_TRUE(picture(64, 64).save(jpeg, "JPEG"));
    // Opening for writing creates the file, which stays empty: it exists but holds no picture.
    QFile(text).open(QIODevice::WriteOnly);
    {
        // A PNG header claiming 30000 × 30000 pixels.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture(1, 1).save(&buffer, "PNG");
        // 30000 as a big-endian 32-bit number. It replaces the width at byte 16 and the height at
        // byte 20; decoded at four bytes a pixel the picture would take 3.6 billion bytes.
        const QByteArray side = QByteArray::fromHex("00007530");
        bytes.replace(16, 4, side).replace(20, 4, side);
        quint32 crc = 0xffffffff;
        // PNG protects the header chunk with a CRC-32 over its type and data, 17 bytes from byte
        // 12. It is computed anew and stored at byte 29, or the file would be refused as damaged
        // instead of for its size.
        for (const char byte : bytes.mid(12, 17)) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
        }
        crc ^= 0xffffffff;
        const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        bytes.replace(29, 4, QByteArray(crcBytes, 4));
        // The file is closed at the end of this block, so the bytes are written out before the
        // editor reads them.
        QFile file(huge);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    screen->setSegmentationStep([](const QImage& photo) {
        // The small mask holds no face, so each photo that is accepted ends with an alert, which
        // is collected after the wait.
        return std::optional<FaceSegmentation>(FaceSegmentation{photo, FaceProfileMask(8, 8)});
    });
    for (const QString& bad : {text, huge}) {
        screen->libraryPhotoChosen(bad);
        const QStringList alerts = takeAlerts(screen);
        ASSERT_EQ(alerts.size(), 1) << bad.toStdString();
        // Checks the beginning alone, since the message may go on with details.
        EXPECT_TRUE(alerts[0].startsWith("Error|The photo could not be read.")) << alerts[0].toStdString();
        // A refused file leaves the editor as it was: no photo and no processing to wait for.
        EXPECT_TRUE(screen->photo().isNull());
        EXPECT_FALSE(screen->processing());
    }
    // Chosen in the dialog, a picture that is no square is cut to its middle
    // square, as a cropped photo is, and so shown undistorted.
    screen->libraryButtonClicked();
    auto* dialog = screen->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(png);
    // accept is protected in QFileDialog, so it is invoked by name. On the same thread the call is
    // direct, and the photo is in place by the next line.
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(screen->photo().size(), QSize(90, 90));
    // From 120 × 90 the middle square starts at (120 - 90) / 2 = 15.
    EXPECT_EQ(screen->clipRect(), QRect(15, 0, 90, 90));
    EXPECT_EQ(screen->imageView()->image().size(), QSize(90, 90));
    waitForProcessing();
    takeAlerts(screen);
    screen->libraryPhotoChosen(jpeg);
    EXPECT_EQ(screen->photo().size(), QSize(64, 64));
    waitForProcessing();
}

TEST_F(PhotoViewControllerTest, TheProfileDrawing)
{
    // Fifty entries starting at row 20 cover rows 20 to 69, so the samples at y 40 hit the line
    // and those at y 10 lie above its beginning.
    const std::vector<float> line(50, 0.25f), other(50, 0.25f);
    const QColor green = QColor::fromRgbF(0, 0.8f, 0);
    struct Case {
        const char* what;
        bool flipped;
        const std::vector<float>* alternate;
        int top, bottom;
        QPoint mainAt, alternateAt, emptyAt;
    };
    // 100 × 100 over 100 rows from row 20: the line at x 25, or 75 flipped.
    const Case cases[] = {
        {"plain", false, nullptr, -1, -1, {25, 40}, {75, 40}, {50, 40}},
        {"with the alternate", false, &other, -1, -1, {25, 40}, {75, 40}, {50, 40}},
        {"flipped", true, &other, -1, -1, {75, 40}, {25, 40}, {50, 40}},
        {"with limits", false, nullptr, 30, 60, {25, 40}, {75, 30}, {50, 45}},
    };
    // The alternate is drawn on the mirrored side at half opacity, so flipping exchanges the
    // places of the two lines. In the case with limits, alternateAt samples the yellow limit line
    // at row 30 instead.
    for (const Case& c : cases) {
        const QImage image = PhotoViewController::drawProfile(line, 100, 100, 6, 20, 100, c.top, c.bottom, green,
                                                              c.alternate, 20, c.flipped);
        ASSERT_EQ(image.size(), QSize(100, 100)) << c.what;
        EXPECT_EQ(image.pixelColor(c.mainAt).rgba(), green.rgba()) << c.what;
        EXPECT_EQ(image.pixelColor(c.emptyAt).alpha(), 0) << c.what;
        EXPECT_EQ(image.pixelColor(c.mainAt.x(), 10).alpha(), 0) << c.what;
        const QColor second = image.pixelColor(c.alternateAt);
        if (c.alternate) {
            EXPECT_NEAR(second.alphaF(), 0.5, 0.02) << c.what;
            EXPECT_NEAR(second.greenF(), 0.8, 0.02) << c.what;
        } else if (c.top >= 0) {
            EXPECT_EQ(second.rgba(), QColor(Qt::yellow).rgba()) << c.what;
        } else {
            EXPECT_EQ(second.alpha(), 0) << c.what;
        }
    }
    // A width of 0 gives a null image rather than an attempt to draw.
    EXPECT_TRUE(PhotoViewController::drawProfile(line, 0, 10, 1, 0, 1, -1, -1, green, nullptr, 0, false).isNull());
}

TEST_F(PhotoViewControllerTest, TheSecondPhotoTakesTheDesignAndTheCount)
{
    auto* second = PhotoViewController::photoViewController();
    // Comes before the push, so number, count and title are already set when the second screen
    // loads.
    screen->prepareSecondPhoto(*second);
    EXPECT_EQ(second->photoNumber(), 1u);
    EXPECT_EQ(second->photoCount(), 1u);
    EXPECT_EQ(second->windowTitle(), "Second photo");
    navigation->pushViewController(second, false);
    closeSheet(second);
    const QImage placeholder = second->imageView()->image();
    EXPECT_FALSE(placeholder.isNull());
    // The second photo has a placeholder of its own, different from the first screen's.
    EXPECT_NE(placeholder, screen->imageView()->image());
}

TEST_F(PhotoViewControllerTest, Picture)
{
    // The example's face is everything not sky-blue.
    screen->setSegmentationStep([](const QImage& photo) {
        // The photo handed over below is square, so scaling it to the mask's 256 × 256 does not
        // distort the face.
        const QImage small = photo.scaled(256, 256);
        FaceProfileMask mask(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const QColor c = small.pixelColor(x, y);
                mask.data[y * 256 + x] = c.blue() > c.red() ? 0 : 1;
            }
        return std::optional<FaceSegmentation>(FaceSegmentation{small, mask});
    });
    // The example shows no alternate: a photo of its own does.
    const QImage example = screen->examplePhoto();
    // Cuts the same middle square the example button would, and mirrors it. Passing it through
    // usePhoto makes it count as the user's own photo.
    const QImage own = example.copy(0, 100, 600, 600).mirrored(true, false);
    screen->usePhoto(own, own, own.rect());
    waitForProcessing();
    screen->resetButtonClicked();
    // Starts at the limit's present row, wherever the detected face begins, so the drag is sure to
    // grab it.
    editorstest::drag(screen, {cell(100, screen->clipTop()), cell(100, 60)});
    EXPECT_EQ(screen->clipTop(), 60);
    // The bubble fades in, so the picture is saved once its opacity has reached 1; taken earlier
    // it could show the bubble half transparent.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return screen->bubbleView() && screen->bubbleView()->isVisible() &&
               uiViewOpacity::opacityOf(*screen->bubbleView()) == 1;
    }, 60000));
    editorstest::savePicture(*navigation, "faceProfileEditor");
}
