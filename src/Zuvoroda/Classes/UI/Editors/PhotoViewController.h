// PhotoViewController, the face-profile editor: a photo of a face seen from
// the side, the profile line read from its foreground mask drawn in green
// over it, two limit lines choosing the part to use, a brush correcting
// the mask, and the other side's profile offered as an alternate.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/DrawnBubbleView.h"
#include "Zuvoroda/Classes/UI/Editors/FaceProfileMask.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"

#include <QColor>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FaceProfileImageView;
class PhotoViewController;
class QLabel;
class QThread;
class QToolButton;
class uiActivityIndicator;

class PhotoViewControllerDelegate {
public:
    virtual ~PhotoViewControllerDelegate() = default;
    /// `profile` is none when the editor never had a mask, and empty when
    /// the limits enclose fewer than two rows.
    virtual void photoViewControllerDidFinishWithProfile(PhotoViewController& controller,
                                                         const std::optional<std::vector<float>>& profile,
                                                         float aspectRatio, const QImage& photo,
                                                         const QImage& profileImage) = 0;
};

/// What a segmentation step leaves for the screen: the image its mask
/// refers to and the mask.
struct FaceSegmentation {
    QImage processedImage;
    FaceProfileMask mask;
};

/// Main thread only; a chosen photo goes to the segmentation step on a
/// thread of its own, whose answer comes back on the main thread.
class PhotoViewController : public ZuvorodaEditorScreen {
public:
    enum Tag {
        profileViewTag = 99,
        imageViewTag = 100,
        toolBarTag = 101,
        labelClipTopTag = 400,
        labelClipBottomTag = 401
    };
    enum Tool { noTool, topLimitTool, bottomLimitTool, foregroundTool, backgroundTool };
    /// Finds the face in a photo: a mask of its labels over the image the
    /// mask refers to; none when it cannot.
    using SegmentationStep = std::function<std::optional<FaceSegmentation>(const QImage& photo)>;

    /// The scene "PhotoViewController".
    static PhotoViewController* photoViewController();
    ~PhotoViewController() override;

    /// The profile picture: a line of `thickness` in `color` through the
    /// profile's rows from `first` of `total`, over a transparent
    /// `width` × `height` image; the alternate mirrored at half the width
    /// and alpha; the limits in yellow unless one is −1.
    static QImage drawProfile(const std::vector<float>& profile, unsigned width, unsigned height, float thickness,
                              unsigned first, unsigned total, int clipTop, int clipBottom, QColor color,
                              const std::vector<float>* alternateProfile, unsigned alternateFirst, bool flipped);
    /// The part of `image` in `rect`, in the image's points.
    static QImage clipImage(const QImage& image, const QRect& rect);

    /// Not owned: the delegate outlives the screen or clears itself.
    PhotoViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(PhotoViewControllerDelegate* delegate) { mDelegate = delegate; }
    void didSelectDesign(const vx::Reference<Design>& design) { setDesign(design); }
    /// 0 the first photo, 1 the second: chooses the placeholder.
    unsigned photoNumber() const { return mPhotoNumber; }
    void setPhotoNumber(unsigned number) { mPhotoNumber = number; }
    unsigned photoCount() const { return mPhotoCount; }
    /// The parameter is optional: completion needs no profile.
    bool nullable() const { return mNullable; }
    void setNullable(bool nullable) { mNullable = nullable; }
    /// None by default: this platform has no segmentation of its own.
    void setSegmentationStep(SegmentationStep step) { mSegmentationStep = std::move(step); }
    /// Sets up the editor for the second photo.
    void prepareSecondPhoto(PhotoViewController& destination) const;

    void photoButtonClicked();
    void libraryButtonClicked();
    void exampleButtonClicked();
    void editButtonClicked();
    void resetButtonClicked();
    void navigationButtonClicked() override;
    void switchProfile();
    /// The photo dialog's answer: a PNG or JPEG read under an allocation
    /// limit.
    void libraryPhotoChosen(const QString& path);
    /// Shows the photo and hands it to the segmentation step.
    void usePhoto(const QImage& photo, const QImage& original, const QRect& clipRect);
    /// The segmentation step's answer, on the main thread: ends processing.
    void didSegmentPhoto(std::optional<FaceSegmentation> segmentation);

    FaceProfileImageView* imageView() const { return mImageView; }
    FaceProfileImageView* profileView() const { return mProfileView; }
    QLabel* labelClipTop() const { return mLabelClipTop; }
    QLabel* labelClipBottom() const { return mLabelClipBottom; }
    QToolButton* photoButton() const { return mPhotoButton; }
    QToolButton* resetButton() const { return mResetButton; }
    QToolButton* editButton() const { return mEditButton; }
    uiActivityIndicator* activityView() const { return mActivityView; }
    /// The open photo-source sheet; none when closed.
    QMenu* actionSheet() const { return mActionSheet; }
    DrawnBubbleView* bubbleView() const { return mBubbleView; }
    const QImage& photo() const { return mPhoto; }
    const QImage& examplePhoto() const { return mExamplePhoto; }
    const QRect& clipRect() const { return mClipRect; }
    const FaceProfileMask* mask() const { return mMask.get(); }
    const std::vector<float>& profileRight() const { return mProfileRight; }
    const std::vector<float>& profileLeft() const { return mProfileLeft; }
    unsigned firstRight() const { return mFirstRight; }
    unsigned firstLeft() const { return mFirstLeft; }
    float aspectRatioRight() const { return mAspectRatioRight; }
    float aspectRatioLeft() const { return mAspectRatioLeft; }
    const std::optional<std::vector<float>>& profileClipped() const { return mProfileClipped; }
    bool flipped() const { return mFlipped; }
    bool editing() const { return mEditing; }
    bool processing() const { return mProcessing; }
    int clipTop() const { return mClipTop; }
    int clipBottom() const { return mClipBottom; }
    int tool() const { return mTool; }

    /// The centred square in which the profile view shows its image.
    struct DisplaySquare {
        double side, offX, offY;
    };
    DisplaySquare displaySquare() const;
    /// A point of the profile view as mask column and row.
    QPointF maskPosition(const QPointF& inProfileView) const;
    /// The height in the profile view of a mask row.
    double rowInView(int row) const;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PhotoViewController();
    void setActivity(bool active);
    /// The largest centred square of `photo`, with the whole as the original.
    void useMiddleSquare(const QImage& photo);
    void updateProfile();
    /// The display refresh after every change.
    void setProfile();
    void drawBubbleForProfile(const std::vector<float>& profile, unsigned first, bool flip, const QString& title);
    void removeBubble();
    /// The profile the user chose, its first row, and the other one.
    const std::vector<float>& chosenProfile() const { return mFlipped ? mProfileLeft : mProfileRight; }
    unsigned chosenFirst() const { return mFlipped ? mFirstLeft : mFirstRight; }
    bool usesExamplePhoto() const;
    void touchBegan(const QPointF& position);
    void touchMoved(const QPointF& position);
    void touchEnded();
    void moveLimit(int tool, double row);
    void paintDab(double column, double row);
    void processPhoto(const QImage& photo);

    PhotoViewControllerDelegate* mDelegate = nullptr;
    SegmentationStep mSegmentationStep;
    unsigned mPhotoNumber = 0, mPhotoCount = 1;
    bool mNullable = false;
    QImage mExamplePhoto, mPhoto, mOriginal, mProcessedImage;
    QRect mClipRect;
    std::unique_ptr<FaceProfileMask> mMask, mOrigMask;
    unsigned mTotalW = 0, mTotalH = 0;
    std::vector<float> mProfileRight, mProfileLeft;
    unsigned mFirstRight = 0, mFirstLeft = 0;
    float mAspectRatioRight = 0, mAspectRatioLeft = 0;
    bool mFlipped = false;
    std::optional<std::vector<float>> mProfileClipped;
    int mClipTop = 0, mClipBottom = 0;
    bool mEditing = false;
    int mTool = noTool;
    bool mProcessing = false;
    std::unique_ptr<QThread> mThread;

    FaceProfileImageView* mImageView = nullptr;
    FaceProfileImageView* mProfileView = nullptr;
    QLabel* mLabelClipTop = nullptr;
    QLabel* mLabelClipBottom = nullptr;
    QToolButton* mPhotoButton = nullptr;
    QToolButton* mResetButton = nullptr;
    QToolButton* mEditButton = nullptr;
    uiActivityIndicator* mActivityView = nullptr;
    QPointer<QMenu> mActionSheet;
    QPointer<DrawnBubbleView> mBubbleView;
};
