// FamilyViewController, the family cup's hand-size editor: the user scales,
// turns and moves a hand picture with fingers, and the accumulated pinch
// scale times the device's factor goes back as the hand size.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"
#include "Zuvoroda/Screens/Zuvoroda3DGestures.h"

#include <QDate>
#include <QImage>

#include <numbers>

class FamilyHandView;
class FamilyViewController;
class QDateEdit;
class QPushButton;

class FamilyViewControllerDelegate {
public:
    virtual ~FamilyViewControllerDelegate() = default;
    virtual void familyViewControllerDidFinishWithHandSize(FamilyViewController& controller, float handSize) = 0;
};

/// Pinch, twist and pan run together, each on the picture's transform and
/// centre; only the pinch counts for the result. Main thread only.
class FamilyViewController : public ZuvorodaEditorScreen, private Zuvoroda3DGestureHandler {
public:
    /// The hand size of a picture at scale 1 on a tablet.
    static constexpr float handSizeFactor = 14.414414f;

    /// The scene "familyViewController": the hand, and a tool bar with the
    /// age control over a date picker.
    static FamilyViewController* familyViewController();

    /// Not owned: the delegate outlives the screen or clears itself.
    FamilyViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(FamilyViewControllerDelegate* delegate) { mDelegate = delegate; }
    void didSelectDesign(const vx::Reference<Design>& design) { setDesign(design); }

    FamilyHandView* familyView() const { return mFamilyView; }
    QDateEdit* datePicker() const { return mDatePicker; }
    QWidget* toolBar() const { return mToolBar; }
    QPushButton* enterAgeButton() const { return mEnterAgeButton; }
    /// The product of every pinch so far.
    float scale() const { return mScale; }
    /// The picture's rotation plus a half turn.
    float rotationAngle() const { return mRotationAngle; }
    int age() const { return mAge; }
    bool gesturesEnabled() const { return mGesturesEnabled; }

    /// The gestures' changes since their last call.
    void onPinchGesture(double scale);
    void onRotationGesture(double rotation);
    /// `translation` on screen.
    void onPanGesture(const QPointF& translation);
    /// Whole years from `birth` to today.
    void onAgeValueChanged(const QDate& birth);
    /// Moves the age controls away and lets the gestures run.
    void onEnterAgePushed();
    void navigationButtonClicked() override;

    /// Whole years from `birth` to `today`: one less while the anniversary
    /// has not come.
    static int yearsBetween(const QDate& birth, const QDate& today);

protected:
    void viewDidLoad() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    FamilyViewController();
    void fingersChanged(const QList<QPointF>& fingers, bool cancelled = false);
    void onOneFingerPanGesture(MViewGesture& gesture) override;
    void onRotationGesture(MViewGesture& gesture) override;
    void onPinchGesture(MViewGesture& gesture) override;
    void onPanGesture(MViewGesture& gesture) override;
    void onTapGesture(MViewGesture&) override {}

    FamilyViewControllerDelegate* mDelegate = nullptr;
    QImage mHand;
    float mScale = 1;
    float mRotationAngle = float(std::numbers::pi);
    int mAge = 20;
    bool mGesturesEnabled = false;
    FamilyHandView* mFamilyView = nullptr;
    QDateEdit* mDatePicker = nullptr;
    QWidget* mToolBar = nullptr;
    QPushButton* mEnterAgeButton = nullptr;
    Zuvoroda3DGestures mGestures{*this, true};
    /// Where the one-finger drag was last seen.
    QPointF mDragLocation;
    qsizetype mFingerCount = 0;
};
