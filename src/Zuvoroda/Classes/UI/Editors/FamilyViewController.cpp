/*
 * Lets the user scale, turn and move a picture and reports the accumulated scale to a delegate.
 * Touches and the left mouse button both go through fingersChanged to the gesture recogniser,
 * whose callbacks lead to the handlers that change the picture; the wheel calls the pinch handler
 * directly. The scale and angle are kept here as well as in the view's transform, and panning
 * relies on the two agreeing. Input is ignored until viewDidLoad enables the gestures.
 */
#include "Zuvoroda/Classes/UI/Editors/FamilyViewController.h"

#include "Zuvoroda/Classes/UI/Editors/EditorTouches.h"
#include "Zuvoroda/Classes/UI/Editors/FamilyHandView.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Shared by both animations, so the picker and the tool bar leave together.
constexpr int ageAnimationMilliseconds = 1500;

}  // namespace

FamilyViewController* FamilyViewController::familyViewController()
{
    return new FamilyViewController;
}

FamilyViewController::FamilyViewController()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mFamilyView = new FamilyHandView(this);
    mFamilyView->setObjectName("familyView");
    // The screen takes the fingers, wherever they land.
    mFamilyView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(mFamilyView, 1);

    mDatePicker = new QDateEdit(this);
    mDatePicker->setObjectName("datePicker");
    mDatePicker->setCalendarPopup(true);
    connect(mDatePicker, &QDateEdit::dateChanged, this, [this](const QDate& date) { onAgeValueChanged(date); });
    mToolBar = new QWidget(this);
    mToolBar->setObjectName("toolBar");
    auto* bar = new QHBoxLayout(mToolBar);
    mEnterAgeButton = new QPushButton(QStringLiteral("Enter Age"), mToolBar);
    bar->addStretch(1);
    bar->addWidget(mEnterAgeButton);
    bar->addStretch(1);
    connect(mEnterAgeButton, &QPushButton::clicked, this, [this] { onEnterAgePushed(); });
    layout->addWidget(mToolBar);
}

void FamilyViewController::viewDidLoad()
{
    mRotationAngle = float(std::numbers::pi);
    mHand = QImage(Zuvoroda::resourcePath(QStringLiteral("Main.png")));
    mFamilyView->setAutoFillBackground(true);
    // The view fills its ground with the palette's window colour, so this is what makes it white.
    QPalette palette = mFamilyView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    mFamilyView->setPalette(palette);
    mFamilyView->setImage(mHand);
    // Without this attribute Qt sends the widget no touch events.
    setAttribute(Qt::WA_AcceptTouchEvents);
    ZuvorodaEditorScreen::viewDidLoad();
    mAge = 20;
    mDatePicker->hide();
    // Birth dates after today cannot be picked, which keeps the age from going negative.
    mDatePicker->setMaximumDate(QDate::currentDate());
    mScale = 1;
    mGesturesEnabled = true;
}

void FamilyViewController::onPinchGesture(double scale)
{
    // Each call brings a further factor, so they multiply: pinches of 1.5 and 2 leave 3, reported
    // as about 43.24. The transform must take the same factor, or onPanGesture would move the
    // picture by the wrong distance.
    mScale *= float(scale);
    QTransform transform = mFamilyView->transform();
    transform.scale(scale, scale);
    mFamilyView->setTransform(transform);
}

void FamilyViewController::onRotationGesture(double rotation)
{
    mRotationAngle += float(rotation);
    QTransform transform = mFamilyView->transform();
    transform.rotateRadians(rotation);
    mFamilyView->setTransform(transform);
}

void FamilyViewController::onPanGesture(const QPointF& translation)
{
    // The angle is the picture's own plus a half turn, so subtracting the
    // turned vector moves the picture the way the finger went.
    const QPointF inPicture = mFamilyView->toPicture(translation);
    // At scale 2 with the picture unturned, a finger step of (10, 0) is (5, 0) in the picture,
    // (−5, 0) after the half turn and (−10, 0) once scaled; subtracting it moves the centre by
    // (10, 0).
    const QPointF turned = QTransform().rotateRadians(mRotationAngle).map(inPicture) * mScale;
    mFamilyView->setCenter(mFamilyView->center() - turned);
}

int FamilyViewController::yearsBetween(const QDate& birth, const QDate& today)
{
    int years = today.year() - birth.year();
    // Born on 15 June 2000, someone is 19 on 14 June 2020 and 20 a day later.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

void FamilyViewController::onAgeValueChanged(const QDate& birth)
{
    mAge = yearsBetween(birth, QDate::currentDate());
}

void FamilyViewController::onEnterAgePushed()
{
    mGesturesEnabled = true;
    // Without a start value the animation begins at the widget's current position. It is a child
    // of the widget it moves, so it cannot outlive it.
    auto* picker = new QPropertyAnimation(mDatePicker, "pos", mDatePicker);
    picker->setDuration(ageAnimationMilliseconds);
    picker->setEndValue(QPoint(mDatePicker->x(), -500));
    picker->start(QAbstractAnimation::DeleteWhenStopped);
    auto* bar = new QPropertyAnimation(mToolBar, "pos", mToolBar);
    bar->setDuration(ageAnimationMilliseconds);
    // The bar's top ends one bar height below the screen's bottom edge, fully out of sight.
    bar->setEndValue(QPoint(mToolBar->x(), height() + mToolBar->height()));
    bar->start(QAbstractAnimation::DeleteWhenStopped);
    if (completionButton())
        completionButton()->setEnabled(true);
}

void FamilyViewController::navigationButtonClicked()
{
    if (mDelegate)
        mDelegate->familyViewControllerDidFinishWithHandSize(*this, handSizeFactor * mScale);
}

void FamilyViewController::fingersChanged(const QList<QPointF>& fingers, bool cancelled)
{
    if (!mGesturesEnabled)
        return;
    // A drag starts where its one finger came down.
    if (fingers.size() == 1 && mFingerCount != 1)
        mDragLocation = fingers[0];
    // Stored after the test above, which needs the earlier count: when two fingers become one, the
    // drag restarts at the remaining finger and the picture does not jump.
    mFingerCount = fingers.size();
    mGestures.touchesChanged(fingers, cancelled);
}

void FamilyViewController::onOneFingerPanGesture(MViewGesture& gesture)
{
    if (gesture.state == MViewGesture::Began || gesture.state == MViewGesture::Changed)
        onPanGesture(gesture.location - mDragLocation);
    // Stored in every state, so each change yields just the step since the last one: x at 100,
    // 104, 109 moves the picture by 4, then 5.
    mDragLocation = gesture.location;
}

// This override and the two below merely unpack the gesture; the overloads taking plain values do
// the work, which lets the wheel pinch without a gesture.
void FamilyViewController::onRotationGesture(MViewGesture& gesture)
{
    onRotationGesture(gesture.rotation);
}

void FamilyViewController::onPinchGesture(MViewGesture& gesture)
{
    onPinchGesture(gesture.scale);
}

void FamilyViewController::onPanGesture(MViewGesture& gesture)
{
    onPanGesture(gesture.translation);
}

bool FamilyViewController::event(QEvent* event)
{
    // Taking the touch here also keeps Qt from repeating it as mouse events, which would feed the
    // same finger in twice.
    if (const std::optional<EditorTouches> touches = editorTouches(*event)) {
        fingersChanged(touches->points, touches->phase == EditorTouches::Cancelled);
        return true;
    }
    return ZuvorodaEditorScreen::event(event);
}

void FamilyViewController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        fingersChanged({event->position()});
}

void FamilyViewController::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own, so the held buttons are tested; press and release
    // test the one that changed.
    if (event->buttons() & Qt::LeftButton)
        fingersChanged({event->position()});
}

void FamilyViewController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        fingersChanged({});
}

// The power makes notches cancel out: two up give 1.1² = 1.21, and two down bring the scale back.
// Purely horizontal scrolling is ignored.
void FamilyViewController::wheelEvent(QWheelEvent* event)
{
    // A notch of the wheel pinches by about a tenth.
    if (mGesturesEnabled && event->angleDelta().y() != 0)
        onPinchGesture(std::pow(1.1, event->angleDelta().y() / 120.0));
}
