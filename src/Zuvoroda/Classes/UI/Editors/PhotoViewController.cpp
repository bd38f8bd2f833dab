/*
 * Turns a photo of a face into a row-by-row profile line for the delegate. The photo, from the
 * library or the example, is cut to its middle square; usePhoto clears the old results and a
 * worker thread segments it, then didSegmentPhoto stores the mask and a spare copy. From there
 * setProfile is the hub: it rereads both profiles from the mask, holds the limits inside the
 * chosen one and redraws. Touch and mouse strokes change the mask or the limits, which show once
 * setProfile runs. While mProcessing is set, new photos, strokes and completion are refused.
 */
#include "Zuvoroda/Classes/UI/Editors/PhotoViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/DrawnBubbleView.h"
#include "Zuvoroda/Classes/UI/Editors/EditorTouches.h"
#include "Zuvoroda/Classes/UI/Editors/FaceProfileImageView.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

/// How near a limit line, in mask rows, a touch takes it.
constexpr double limitGrabRows = 12.8;
// In pixels of the processed image, not of the screen: the line is drawn into a picture of that
// size, which the view then scales.
constexpr float profileThickness = 10;
constexpr int profilePictureSide = 43;
constexpr double limitCircleDiameter = 12.8;
/// A photo larger than this when decoded is refused.
constexpr int photoAllocationLimitMB = 256;
// Serves twice: as the wait before the bubble starts to appear and as the length of its fade.
constexpr int bubbleFadeMilliseconds = 300;

/// The brush hint shows once per run.
bool helpMessage = true;

QToolButton* toolButton(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    return button;
}

}  // namespace

PhotoViewController* PhotoViewController::photoViewController()
{
    return new PhotoViewController;
}

// The photo, the drawn profile and the activity indicator share one grid cell, so they lie on top
// of each other in the order they are created. The two limit labels are children of the profile
// view, which lets setProfile place them directly with rowInView's coordinates.
PhotoViewController::PhotoViewController()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* photoArea = new QWidget(this);
    auto* stack = new QGridLayout(photoArea);
    stack->setContentsMargins(0, 0, 0, 0);
    mImageView = new FaceProfileImageView(photoArea);
    uiSetTag(mImageView, imageViewTag);
    mProfileView = new FaceProfileImageView(photoArea);
    uiSetTag(mProfileView, profileViewTag);
    // The screen takes the fingers, wherever they land.
    mProfileView->setAttribute(Qt::WA_TransparentForMouseEvents);
    mActivityView = new uiActivityIndicator(uiActivityIndicator::Style::Large, photoArea);
    mActivityView->hide();
    stack->addWidget(mImageView, 0, 0);
    stack->addWidget(mProfileView, 0, 0);
    stack->addWidget(mActivityView, 0, 0, Qt::AlignCenter);
    layout->addWidget(photoArea, 1);

    mLabelClipTop = new QLabel(QStringLiteral("Top"), mProfileView);
    uiSetTag(mLabelClipTop, labelClipTopTag);
    mLabelClipBottom = new QLabel(QStringLiteral("Bottom"), mProfileView);
    uiSetTag(mLabelClipBottom, labelClipBottomTag);
    for (QLabel* label : {mLabelClipTop, mLabelClipBottom}) {
        label->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold; background: transparent;"));
        label->adjustSize();
        label->hide();
    }

    auto* toolBar = new QWidget(this);
    uiSetTag(toolBar, toolBarTag);
    auto* bar = new QHBoxLayout(toolBar);
    mPhotoButton = toolButton(QStringLiteral("Photo"), toolBar);
    mResetButton = toolButton(QStringLiteral("Reset"), toolBar);
    mEditButton = toolButton(QStringLiteral("Edit"), toolBar);
    bar->addWidget(mPhotoButton);
    bar->addStretch(1);
    bar->addWidget(mResetButton);
    bar->addWidget(mEditButton);
    // Both buttons work on a mask, so they stay off until didSegmentPhoto has stored one.
    mResetButton->setEnabled(false);
    mEditButton->setEnabled(false);
    connect(mPhotoButton, &QToolButton::clicked, this, [this] { photoButtonClicked(); });
    connect(mResetButton, &QToolButton::clicked, this, [this] { resetButtonClicked(); });
    connect(mEditButton, &QToolButton::clicked, this, [this] { editButtonClicked(); });
    layout->addWidget(toolBar);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

PhotoViewController::~PhotoViewController()
{
    // The thread's answer is posted to this screen: it ends first.
    if (mThread)
        mThread->wait();
}

void PhotoViewController::viewDidLoad()
{
    if (mExamplePhoto.isNull())
        mExamplePhoto = QImage(Zuvoroda::resourcePath(QStringLiteral("face_profile_example.jpg")));
    // The placeholder goes to the view alone. mPhoto stays null, and that is how the other methods
    // know that nothing has been chosen yet.
    if (mPhoto.isNull())
        mImageView->setImage(QImage(Zuvoroda::resourcePath(
            mPhotoNumber == 1 ? QStringLiteral("select-second-photo.png") : QStringLiteral("select-first-photo.png"))));
    ZuvorodaEditorScreen::viewDidLoad();
    // Only an optional parameter is offered completion before a profile exists.
    if (!mNullable && chosenProfile().empty())
        removeCompletionButton();
}

void PhotoViewController::viewDidAppear()
{
    mPhotoCount = 1;
    // Once the window is up: a popup opened while it is still being shown
    // closes at once.
    if (mPhoto.isNull())
        QTimer::singleShot(0, this, [this] {
            // Tested again because the timer fires later: by then a photo may have been set or the
            // screen hidden.
            if (mPhoto.isNull() && isVisible())
                photoButtonClicked();
        });
}

void PhotoViewController::prepareSecondPhoto(PhotoViewController& destination) const
{
    destination.setPhotoNumber(mPhotoNumber + 1);
    destination.mPhotoCount = mPhotoCount;
    destination.setDesign(design());
    destination.setWindowTitle(QStringLiteral("Second photo"));
}

void PhotoViewController::photoButtonClicked()
{
    if (mProcessing)
        return;
    if (mActionSheet)
        mActionSheet->close();
    // This platform has no camera: the library and the example.
    mActionSheet = new QMenu(this);
    // The menu deletes itself on closing, and the QPointer then turns null, so the test above
    // never meets a dead menu.
    mActionSheet->setAttribute(Qt::WA_DeleteOnClose);
    mActionSheet->addAction(QStringLiteral("From library"), this, [this] { libraryButtonClicked(); });
    mActionSheet->addAction(QStringLiteral("Use example"), this, [this] { exampleButtonClicked(); });
    // Any choice closes the sheet: all its cancel does.
    mActionSheet->addAction(QStringLiteral("Cancel"), mActionSheet, &QWidget::close);
    mActionSheet->popup(mPhotoButton->mapToGlobal(QPoint(0, 0)));
}

void PhotoViewController::libraryButtonClicked()
{
    if (mProcessing)
        return;
    auto* dialog = new QFileDialog(this, QStringLiteral("Choose a photo"), QString(),
                                   QStringLiteral("Pictures (*.png *.jpg *.jpeg)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the chosen path arrives through this signal; a cancelled dialog
    // sends none and leaves the current photo alone.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { libraryPhotoChosen(path); });
    dialog->open();
}

void PhotoViewController::libraryPhotoChosen(const QString& path)
{
    QImageReader reader(path);
    reader.setAllocationLimit(photoAllocationLimitMB);
    // Applies the orientation stored in the file, so a portrait photo is upright before it is cut
    // and segmented.
    reader.setAutoTransform(true);
    // Asked before read(), since the reader reports an empty format once the image has been read.
    const QByteArray format = reader.format();
    QImage image;
    if (format == "png" || format == "jpeg")
        image = reader.read();
    if (image.isNull()) {
        const QString why = format == "png" || format == "jpeg" ? reader.errorString()
                                                                : QStringLiteral("It is no PNG or JPEG picture.");
        showBlockAlertView(this, QStringLiteral("Error"), QStringLiteral("The photo could not be read. ") + why,
                           QStringLiteral("OK"));
        return;
    }
    // The dialog has no cropping of its own: the photo is cut as the
    // example is, never stretched into the editor's square.
    useMiddleSquare(image);
}

void PhotoViewController::exampleButtonClicked()
{
    if (mProcessing || mExamplePhoto.isNull())
        return;
    useMiddleSquare(mExamplePhoto);
}

// Works in points, not pixels. A 400 × 300 photo gives s = 300 and the square (50, 0, 300, 300);
// an odd difference is rounded down, so a width of 401 also starts at 50.
void PhotoViewController::useMiddleSquare(const QImage& photo)
{
    const QSize size = photo.deviceIndependentSize().toSize();
    const int w = size.width(), h = size.height(), s = std::min(w, h);
    const QRect square((w - s) / 2, (h - s) / 2, s, s);
    usePhoto(clipImage(photo, square), photo, square);
}

QImage PhotoViewController::clipImage(const QImage& image, const QRect& rect)
{
    const double scale = image.devicePixelRatio();
    // copy() counts in pixels, while rect is in points. At a ratio of 2 the square (50, 0, 300,
    // 300) becomes (100, 0, 600, 600); setting the ratio on the result keeps it 300 points wide.
    const QRect inPixels =
        scale == 1 ? rect
                   : QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale).toRect();
    QImage clipped = image.copy(inPixels);
    clipped.setDevicePixelRatio(scale);
    return clipped;
}

// Drops everything derived from the last photo before the new one is segmented, and locks the
// buttons until didSegmentPhoto runs. The limits and the chosen side are kept; setProfile later
// clamps the limits to the new profile.
void PhotoViewController::usePhoto(const QImage& photo, const QImage& original, const QRect& clipRect)
{
    if (mProcessing)
        return;
    // An empty cut falls back to the whole original, so there is still something to show and to
    // segment.
    mPhoto = photo.isNull() ? original : photo;
    mOriginal = original;
    mClipRect = clipRect;
    mProfileView->setImage({});
    mProfileRight.clear();
    mProfileLeft.clear();
    mProcessedImage = {};
    // Nothing of the last photo's profile goes with this one, should its
    // processing fail.
    mMask.reset();
    mOrigMask.reset();
    mTotalW = mTotalH = 0;
    mProfileClipped.reset();
    mAspectRatioRight = mAspectRatioLeft = 0;
    setActivity(true);
    mProcessing = true;
    for (QToolButton* button : {mPhotoButton, mEditButton, mResetButton})
        button->setEnabled(false);
    if (completionButton())
        completionButton()->setEnabled(false);
    mLabelClipTop->hide();
    mLabelClipBottom->hide();
    processPhoto(mPhoto);
    mImageView->setImage(mPhoto);
    removeBubble();
}

// Assigning mThread destroys the old QThread, which must have finished by then, hence the wait.
// The worker gets its own copies of the photo and the step, so it reads no member that the main
// thread might change.
void PhotoViewController::processPhoto(const QImage& photo)
{
    if (mThread)
        mThread->wait();
    mThread.reset(QThread::create([this, photo, step = mSegmentationStep] {
        std::optional<FaceSegmentation> segmentation = step ? step(photo) : std::nullopt;
        // Queued, so the answer runs on this object's thread and only after usePhoto has returned.
        // A missing step takes the same way with an empty answer, and processing ends like any
        // other failure.
        QMetaObject::invokeMethod(
            this, [this, segmentation] { didSegmentPhoto(segmentation); }, Qt::QueuedConnection);
    }));
    mThread->start();
}

void PhotoViewController::didSegmentPhoto(std::optional<FaceSegmentation> segmentation)
{
    // Cleared first, on success and failure alike; otherwise the photo button would stay without
    // effect after a failed segmentation.
    mProcessing = false;
    setActivity(false);
    mPhotoButton->setEnabled(true);
    if (!segmentation) {
        // The user may choose another photo, or go on without a profile.
        if (completionButton())
            completionButton()->setEnabled(mNullable);
        showBlockAlertView(this, QStringLiteral("Error"), QStringLiteral("Face profile detection is not available"),
                           QStringLiteral("OK"));
        return;
    }
    mProcessedImage = segmentation->processedImage;
    // The size is read before the mask is moved away below.
    mTotalW = segmentation->mask.width;
    mTotalH = segmentation->mask.height;
    mMask = std::make_unique<FaceProfileMask>(std::move(segmentation->mask));
    // The brush changes mMask only; this copy stays as segmented so that Reset can bring it back.
    mOrigMask = std::make_unique<FaceProfileMask>(*mMask);
    mEditButton->setEnabled(true);
    mResetButton->setEnabled(true);
    setProfile();
}

void PhotoViewController::setActivity(bool active)
{
    if (active)
        mActivityView->startAnimating();
    else
        mActivityView->stopAnimating();
    mActivityView->setVisible(active);
}

// Reads both sides from the mask anew, since a single dab can change either line. Each profile
// keeps just the rows from the first to the last one found, and its first row is stored beside it
// so that an index can be turned back into a mask row.
void PhotoViewController::updateProfile()
{
    const float a = float(mPhoto.width()) / float(mPhoto.height());
    auto detect = [&](bool flip, std::vector<float>& profile, float& aspectRatio, unsigned& firstRow) {
        std::vector<float> line;
        int first = -1, last = -1;
        // A negative last means the line runs to the bottom of the mask; a negative first means
        // there is no line, which leaves an empty profile starting at row 0.
        mask_detect_face_profile_line(*mMask, line, flip, first, last);
        if (last < 0)
            last = int(mTotalH) - 1;
        profile.clear();
        if (first >= 0)
            profile.assign(line.begin() + first, line.begin() + last + 1);
        // The photo's width to height, scaled up by the share of rows the profile covers. For a
        // square photo and a mask of 256 rows, a profile from row 28 to 227 has 200 rows and gets
        // 256 / 200 = 1.28.
        aspectRatio = first >= 0 ? float(mTotalH) / float(last - first + 1) * a : a;
        firstRow = first >= 0 ? unsigned(first) : 0;
    };
    detect(false, mProfileRight, mAspectRatioRight, mFirstRight);
    detect(true, mProfileLeft, mAspectRatioLeft, mFirstLeft);
}

// Copies of a QImage share one cacheKey until one of them is changed, so mOriginal, stored uncut
// by usePhoto, still matches mExamplePhoto. mPhoto would not do here, as it is a cut copy.
bool PhotoViewController::usesExamplePhoto() const
{
    // The example itself, not a photo that happens to look the same.
    return !mOriginal.isNull() && mOriginal.cacheKey() == mExamplePhoto.cacheKey();
}

// Has to run after each change to the mask, the limits, the chosen side or the view's size. It may
// raise an alert when the profile is empty, so callers that run often should check for that first,
// as resizeEvent does.
void PhotoViewController::setProfile()
{
    // Until a mask exists there is nothing to show but the photo.
    if (!mMask)
        return;
    updateProfile();
    const std::vector<float>& profile = chosenProfile();
    const std::vector<float>& alternate = mFlipped ? mProfileRight : mProfileLeft;
    const int first = int(chosenFirst()), count = int(profile.size());
    // With no profile, −1 marks both limits as absent, and drawProfile then leaves them out.
    // Otherwise they are pulled onto the profile's rows, which also keeps the indexing of profile
    // further down within bounds.
    if (count == 0) {
        mClipTop = mClipBottom = -1;
    } else {
        for (int* limit : {&mClipTop, &mClipBottom})
            *limit = std::clamp(*limit, first, first + count - 1);
    }
    const bool example = usesExamplePhoto();
    // Set before the bubble and labels are placed, because rowInView divides by the height of the
    // picture now shown. The example is drawn without its alternate, so the alternate's first row
    // passed with it is not used.
    mProfileView->setImage(drawProfile(profile, unsigned(mProcessedImage.width()), unsigned(mProcessedImage.height()),
                                       profileThickness, unsigned(first), mTotalH, mClipTop, mClipBottom,
                                       QColor::fromRgbF(0, 0.8f, 0), example ? nullptr : &alternate,
                                       example ? unsigned(-1) : unsigned(first), example ? false : mFlipped));
    removeBubble();
    if (!mEditing && !example)
        drawBubbleForProfile(alternate, unsigned(first), !mFlipped, QStringLiteral("Alternate choice"));

    const double topHeight = mLabelClipTop->height();
    // Leaves a gap of 0.4 label heights between text and line. With a label 20 high, the top one
    // starts 28 above its line and ends 8 above it, and the bottom one starts 8 below its line.
    mLabelClipTop->move((mProfileView->width() - mLabelClipTop->width()) / 2,
                        int(rowInView(mClipTop) - 1.4 * topHeight));
    mLabelClipBottom->move((mProfileView->width() - mLabelClipBottom->width()) / 2,
                           int(rowInView(mClipBottom) + 0.4 * topHeight));
    mLabelClipTop->show();
    mLabelClipBottom->show();

    // From here the result exists even if it stays empty, which the delegate can tell from never
    // having had a mask. Both limits are included: with first = 30 and limits 40 and 42, the
    // values at indices 10, 11 and 12 are taken.
    mProfileClipped.emplace();
    if (mClipTop >= 0 && mClipBottom >= 0 && mClipTop < mClipBottom)
        for (int row = mClipTop; row <= mClipBottom; ++row)
            mProfileClipped->push_back(profile[row - first]);

    if (count > 0) {
        installCompletionButton();
    } else {
        if (completionButton())
            completionButton()->setEnabled(mNullable);
        mLabelClipTop->hide();
        mLabelClipBottom->hide();
        showBlockAlertView(this, QString(), QStringLiteral("No face profile detected."), QStringLiteral("OK"));
    }
}

// The shown picture has the processed image's height, so the two heights cancel out and the row is
// scaled by side / mTotalH. On a square of side 512 with 256 mask rows, row 64 lies 128 below the
// square's top. Without a mask or picture it gives the top, avoiding a division by zero.
double PhotoViewController::rowInView(int row) const
{
    const DisplaySquare square = displaySquare();
    const int shownHeight = mProfileView->image().height();
    if (mTotalH == 0 || shownHeight == 0)
        return square.offY;
    return square.offY + square.side * (row * double(mProcessedImage.height()) / mTotalH / shownHeight);
}

PhotoViewController::DisplaySquare PhotoViewController::displaySquare() const
{
    const QRectF square = mProfileView->displaySquare();
    return {square.width(), square.left(), square.top()};
}

void PhotoViewController::drawBubbleForProfile(const std::vector<float>& profile, unsigned first, bool flip,
                                               const QString& title)
{
    if (profile.empty())
        return;
    // The bubble points at the line halfway between the limits, and is left out when that row is
    // not on the profile.
    const int middle = (mClipTop + mClipBottom) / 2;
    const int index = middle - int(first);
    if (index < 0 || index >= int(profile.size()))
        return;
    const float v = profile[index];
    const DisplaySquare square = displaySquare();
    const QPointF inProfileView(square.offX + square.side * (flip ? 1 - v : v), rowInView(middle));
    // The point is in the profile view's coordinates, but the bubble is a child of the screen,
    // hence the mapping.
    mBubbleView = DrawnBubbleView::withTitle(title, mProfileView->mapTo(this, inProfileView), this);
    connect(mBubbleView, &DrawnBubbleView::clicked, this, [this] { switchProfile(); });
    mBubbleView->show();
    mBubbleView->raise();
    uiViewOpacity::of(*mBubbleView).setOpacity(0);
    // The bubble is the timer's context object, so a bubble removed during the wait cancels its
    // own fade. This matters because setProfile replaces the bubble on each refresh.
    QTimer::singleShot(bubbleFadeMilliseconds, mBubbleView,
                       [bubble = mBubbleView] { uiFadeView(bubble, 0, 1, bubbleFadeMilliseconds); });
}

void PhotoViewController::removeBubble()
{
    // The bubble may be the one whose click got here.
    if (mBubbleView) {
        // Hidden at once because deleteLater acts only when control is back in the event loop;
        // until then old and new bubble would both be seen.
        mBubbleView->hide();
        mBubbleView->deleteLater();
    }
    mBubbleView = nullptr;
}

void PhotoViewController::switchProfile()
{
    mFlipped = !mFlipped;
    setProfile();
}

void PhotoViewController::editButtonClicked()
{
    // Switched before setProfile, which reads it to decide whether the alternate's bubble is
    // shown.
    mEditing = !mEditing;
    setProfile();
    if (helpMessage) {
        helpMessage = false;
        showBlockAlertView(this, QString(), QStringLiteral("You may edit your profile by moving the green line."),
                           QStringLiteral("OK"));
    }
    mEditButton->setText(mEditing ? QStringLiteral("Done") : QStringLiteral("Edit"));
}

void PhotoViewController::resetButtonClicked()
{
    if (mMask && mOrigMask)
        *mMask = *mOrigMask;
    // Deliberately wide limits that setProfile narrows to the profile: with rows 30 to 179 they
    // end up as 30 and 179.
    mClipTop = 0;
    mClipBottom = 255;
    setProfile();
}

void PhotoViewController::navigationButtonClicked()
{
    if (mProcessing || !mDelegate)
        return;
    // Limits of −1 and a null alternate leave just the line. It is drawn unmirrored for either
    // side, so a left profile, measured from the right edge, comes out facing like a right one.
    // Without a mask mTotalH is 0, but the profile is then empty and no row is divided by it.
    const QImage picture = drawProfile(chosenProfile(), profilePictureSide, profilePictureSide, 1, chosenFirst(),
                                       mTotalH, -1, -1, Qt::black, nullptr, 0, false);
    mDelegate->photoViewControllerDidFinishWithProfile(
        *this, mProfileClipped, mFlipped ? mAspectRatioLeft : mAspectRatioRight, mPhoto, picture);
}

// Maps values from 0 to 1 across the width and rows out of `total` down the height, so the picture
// may have any size. In a 512 × 512 image with 256 rows, the value 0.25 at row 64 lands at (128,
// 128), or at (384, 128) when flipped.
QImage PhotoViewController::drawProfile(const std::vector<float>& profile, unsigned width, unsigned height,
                                        float thickness, unsigned first, unsigned total, int clipTop, int clipBottom,
                                        QColor color, const std::vector<float>* alternateProfile,
                                        unsigned alternateFirst, bool flipped)
{
    if (width == 0 || height == 0)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    auto rowY = [&](double row) { return height * row / total; };
    auto mainPoint = [&](std::size_t i) {
        const float v = profile[i];
        return QPointF(width * (flipped ? 1 - v : v), rowY(double(first) + double(i)));
    };

    QPolygonF line;
    for (std::size_t i = 0; i < profile.size(); ++i)
        line << mainPoint(i);
    color.setAlphaF(1);
    painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawPolyline(line);

    if (alternateProfile) {
        QPolygonF alternate;
        for (std::size_t i = 0; i < alternateProfile->size(); ++i) {
            const float v = (*alternateProfile)[i];
            const double row = i == 0 ? double(first) : double(alternateFirst) + double(i);
            // Mirrored the opposite way to the main line, because the two profiles are measured
            // from opposite edges.
            alternate << QPointF(width * (flipped ? v : 1 - v), rowY(row));
        }
        QColor faint = color;
        faint.setAlphaF(0.5);
        painter.setPen(QPen(faint, thickness / 2));
        painter.drawPolyline(alternate);
    }

    if (clipTop != -1 && clipBottom != -1) {
        QPainterPath limits;
        for (const int row : {clipTop, clipBottom}) {
            limits.moveTo(0, rowY(row));
            limits.lineTo(width - 1.0, rowY(row));
            // Widened to a signed type first: `first` is unsigned, so row 10 minus first 30 would
            // wrap to a huge number instead of −20. A limit off the profile keeps its line but
            // gets no circle.
            const long long index = (long long)row - first;
            if (index >= 0 && index < (long long)profile.size()) {
                const QPointF centre = mainPoint(std::size_t(index));
                limits.addEllipse(centre, limitCircleDiameter / 2, limitCircleDiameter / 2);
            }
        }
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 0), thickness / 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(limits);
    }
    return image;
}

// The inverse of rowInView, for both axes. With a square of side 512 at the view's origin and a
// mask 256 wide, x = 128 gives column 64. Rows above the picture become 0, while columns may fall
// outside the mask. A profile picture must be showing, as the divisors come from it.
QPointF PhotoViewController::maskPosition(const QPointF& p) const
{
    const DisplaySquare square = displaySquare();
    const QImage& shown = mProfileView->image();
    const double y =
        std::max(0.0, (p.y() - square.offY) / square.side * shown.height() * mTotalH / mProcessedImage.height());
    const double x = (p.x() - square.offX) / square.side * shown.width() * mTotalW / mProcessedImage.width();
    return {x, y};
}

void PhotoViewController::touchBegan(const QPointF& position)
{
    if (mPhoto.isNull() || mProcessing || !mMask || mProfileView->image().isNull())
        return;
    const QPointF cell = maskPosition(position);
    const double x = cell.x(), y = cell.y();
    const double dTop = std::abs(y - mClipTop), dBottom = std::abs(y - mClipBottom);
    // When both limits are equally near, the touch's side decides, so limits lying close together
    // can still be pulled apart. With both at row 40, a touch at 45 takes the bottom one and a
    // touch at 35 the top one.
    if (dTop < limitGrabRows && !(dTop == dBottom && y >= mClipTop)) {
        mTool = topLimitTool;
        moveLimit(mTool, y);
    } else if (dBottom < limitGrabRows) {
        mTool = bottomLimitTool;
        moveLimit(mTool, y);
    } else if (mEditing) {
        const std::vector<float>& profile = chosenProfile();
        const double first = chosenFirst();
        // For an empty profile the upper bound is first − 1, so no row passes and the index below
        // is never taken.
        if (first <= y && y <= first + double(profile.size()) - 1) {
            const int px = int(profile[std::size_t(y - first)] * mTotalW);
            // The side of the line where the stroke starts decides what it paints. With 256
            // columns and a value of 0.25, px is 64: column 100 is background. Flipped, the line
            // lies at column 191, and column 100 is background again.
            const bool background = mFlipped ? x < double(mTotalW) - px - 1 : px < x;
            mTool = background ? backgroundTool : foregroundTool;
            paintDab(x, y);
        } else {
            mTool = noTool;
        }
    }
}

// The tool chosen at the start holds for the whole stroke, even after it crosses the line. The row
// range is checked anew each time, because setProfile rereads the line after a dab and its rows
// may have shifted.
void PhotoViewController::touchMoved(const QPointF& position)
{
    if (mTool == noTool || mPhoto.isNull() || mProcessing || !mMask || mProfileView->image().isNull())
        return;
    const QPointF cell = maskPosition(position);
    if (mTool == topLimitTool || mTool == bottomLimitTool) {
        moveLimit(mTool, cell.y());
    } else {
        const double first = chosenFirst();
        if (first <= cell.y() && cell.y() <= first + double(chosenProfile().size()) - 1)
            paintDab(cell.x(), cell.y());
    }
    setProfile();
    update();
}

void PhotoViewController::touchEnded()
{
    mTool = noTool;
    update();
}

// Keeps the top limit at least one row above the bottom one; the dragged limit gives way and the
// other stays put. With the bottom at 100, dragging the top to 120 leaves it at 99. Rows beyond
// the profile are left for setProfile to clamp.
void PhotoViewController::moveLimit(int tool, double row)
{
    if (tool == topLimitTool) {
        mClipTop = int(row);
        if (mClipBottom <= mClipTop)
            mClipTop = mClipBottom - 1;
    } else {
        mClipBottom = int(row);
        if (mClipBottom <= mClipTop)
            mClipBottom = mClipTop + 1;
    }
}

// Hands the brush the profile's first and last row, 30 and 179 for a profile of 150 rows starting
// at 30, and the mask's last column. It changes mMask alone; the stored profiles stay as they were
// until setProfile runs.
void PhotoViewController::paintDab(double column, double row)
{
    const int first = int(chosenFirst()), count = int(chosenProfile().size());
    mask_paint_brush(*mMask, int(column), int(row),
                     mTool == foregroundTool ? maskPaintedForeground : maskPaintedBackground, 0, 0, first,
                     int(mTotalW) - 1, first + count - 1);
}

// Claims every touch event that editorTouches recognises, also those with several fingers, so Qt
// does not turn them into mouse events and handle the same stroke twice. Only a single finger
// draws, but an end or cancel always drops the tool.
bool PhotoViewController::event(QEvent* event)
{
    if (const std::optional<EditorTouches> touches = editorTouches(*event)) {
        const bool one = touches->points.size() == 1;
        switch (touches->phase) {
        case EditorTouches::Began:
            if (one)
                touchBegan(mProfileView->mapFrom(this, touches->points[0]));
            break;
        case EditorTouches::Moved:
            if (one)
                touchMoved(mProfileView->mapFrom(this, touches->points[0]));
            break;
        case EditorTouches::Ended:
        case EditorTouches::Cancelled:
            touchEnded();
            break;
        }
        return true;
    }
    return ZuvorodaEditorScreen::event(event);
}

void PhotoViewController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchBegan(mProfileView->mapFrom(this, event->position()));
}

void PhotoViewController::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() rather than button(): a move event names no button of its own, only the ones being
    // held.
    if (event->buttons() & Qt::LeftButton)
        touchMoved(mProfileView->mapFrom(this, event->position()));
}

void PhotoViewController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchEnded();
}

// A spontaneous hide comes from the window system, such as minimising, and leaves the sheet alone;
// a hide by the program closes it.
void PhotoViewController::hideEvent(QHideEvent* event)
{
    ZuvorodaEditorScreen::hideEvent(event);
    if (!event->spontaneous() && mActionSheet)
        mActionSheet->close();
}

// Labels and bubble are placed in view coordinates, which a new size makes stale, so the whole
// refresh runs again.
void PhotoViewController::resizeEvent(QResizeEvent* event)
{
    ZuvorodaEditorScreen::resizeEvent(event);
    // An empty profile has nothing to place, and its alert came already.
    if (!mPhoto.isNull() && !mProcessing && !chosenProfile().empty())
        setProfile();
}
