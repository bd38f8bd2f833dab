/*
 * Builds a modal message box inside a widget that covers its parent, and animates it in and out.
 * The setters store state and lay the box out again through layoutIfShown; showInLayoutRect
 * derives all frames from that state. Having a parent is what counts as shown: showOver sets the
 * parent, lays out at full size and only then shrinks the box to let it grow, while dismiss
 * shrinks it, drops the parent and runs the waiting callbacks. During both animations the box
 * shows a picture of itself instead of its live controls.
 */
#include "Components/Qt/OverlayView/AlertOverlay.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Framework/Platform/Bridge/akLogging.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace {

constexpr int overlayAnimationMs = 200;
constexpr int overlayProgressHeight = 9;
constexpr QSize overlayCancelSize(84, 30);
// The application's screen in points.
constexpr QSize overlayScreen(768, 1024);

// The free face that stands in for the screens' named one.
QFont overlayFont(int pixels, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The first line in the heavy face, the rest in the label's.
QString overlayMessageHtml(const QString& message)
{
    const qsizetype lineBreak = message.indexOf(QLatin1Char('\n'));
    auto lines = [](const QString& text) {
        // Escaping comes first; the other way round, the inserted breaks would be escaped as well
        // and show as text.
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    if (lineBreak < 0)
        return lines(message);
    const QFont heavy = overlayFont(20, QFont::Black);
    // The two texts go in through one arg call, which fills both places in a single pass. With
    // separate calls, a "%5" typed in the first line would be replaced by the rest of the message.
    return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3\">%4</span><br>%5")
        .arg(heavy.family())
        .arg(heavy.pixelSize())
        .arg(int(heavy.weight()))
        .arg(lines(message.left(lineBreak)), lines(message.mid(lineBreak + 1)));
}

// The overlay's fade and its box's growing or shrinking, run together.
QAbstractAnimation* overlayFadeAndScale(QWidget* owner, double opacity, QWidget* box, const QRect& boxFrame)
{
    auto* together = new QParallelAnimationGroup(owner);
    uiViewOpacity& fade = uiViewOpacity::of(*owner);
    auto* fading = new QVariantAnimation;
    fading->setDuration(overlayAnimationMs);
    // Starts from the present opacity, so a dismissal during the appearance fades on from there
    // without a jump.
    fading->setStartValue(fade.opacity());
    fading->setEndValue(opacity);
    QObject::connect(fading, &QVariantAnimation::valueChanged, owner,
                     [&fade](const QVariant& value) { fade.setOpacity(value.toDouble()); });
    together->addAnimation(fading);
    // No start value is set: the animation takes the box's geometry at the moment it starts.
    // Callers therefore put the box in its starting frame first.
    auto* scaling = new QPropertyAnimation(box, "geometry");
    scaling->setDuration(overlayAnimationMs);
    scaling->setEndValue(boxFrame);
    together->addAnimation(scaling);
    return together;
}

// Keeps the centre and truncates the size: 270 x 100 at (0, 0) by 0.1 becomes 27 x 10 at (121,
// 44), as QRect's integer centre is (134, 49).
QRect overlayScaled(const QRect& rect, double factor)
{
    const QSize size(int(rect.width() * factor), int(rect.height() * factor));
    return QRect(rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

// The box's soft shadow, 3 points below it, drawn by the overlay under
// the box: rings of falling strength stand in for a blur of 8 points.
void overlayBoxShadow(QPainter& painter, const QRectF& box)
{
    constexpr int rings = 8;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Eight layers of 46 leave 80 % black where all overlap.
    painter.setBrush(QColor(0, 0, 0, 46));
    // Ring 8 reaches 8 points beyond the box with a corner radius of 18, ring 1 a single point
    // with 11, so the corners stay concentric.
    for (int ring = rings; ring >= 1; --ring)
        painter.drawRoundedRect(box.translated(0, 3).adjusted(-ring, -ring, ring, ring), 10 + ring, 10 + ring);
}

}  // namespace

/// The box that holds the message, spinner, progress bar and button: a dark,
/// rounded back plate; the overlay draws its shadow.
class AlertOverlayMessageView : public QWidget {
public:
    explicit AlertOverlayMessageView(QWidget* parent) : QWidget(parent), mScaled(new QLabel(this))
    {
        mScaled->setScaledContents(true);
        mScaled->setAttribute(Qt::WA_TransparentForMouseEvents);
        mScaled->hide();
    }

    /// While the box grows into view or shrinks away, it shows itself as it
    /// stands at its full size, scaled: its message and controls keep the
    /// places of the full size, and a smaller box would cut them off centre.
    void showScaled()
    {
        // An earlier picture must be out of the way, or grab would photograph it along with the
        // contents. The caller must not have shrunk the box yet, since the picture is taken at its
        // present size.
        mScaled->hide();
        mScaled->setPixmap(grab());
        mScaled->setGeometry(rect());
        mScaled->raise();
        mScaled->show();
    }
    void showContents()
    {
        mScaled->hide();
        mScaled->clear();
    }

protected:
    // Each step of the geometry animation arrives here, which is what scales the picture along
    // with the box.
    void resizeEvent(QResizeEvent*) override { mScaled->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient plate(0, 0, 0, height());
        plate.setColorAt(0, QColor(0x4a, 0x4d, 0x52));
        plate.setColorAt(1, QColor(0x24, 0x26, 0x29));
        painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
        painter.setBrush(plate);
        // The half-point inset puts the one-point outline on whole pixels and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QLabel* mScaled;
};

// The box is declared first in the class and so made first, as the other parts need it for their
// parent. The overlay itself gets no parent and so starts as not shown.
AlertOverlay::AlertOverlay()
    : mMessageBox(new AlertOverlayMessageView(this)), mLabel(new QLabel(mMessageBox)),
      mSpinner(new uiActivityIndicator(uiActivityIndicator::Style::Large, mMessageBox)),
      mProgress(new QProgressBar(mMessageBox)), mCancelButton(new QPushButton(QStringLiteral("Cancel"), mMessageBox)),
      mMessageFont(overlayFont(18)), mBackground(0, 0, 0, 153)
{
    // showInWindow uses this geometry as its rectangle, unless the caller has changed it before.
    resize(overlayScreen);
    mMessageBox->hide();

    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setWordWrap(true);
    mLabel->setTextFormat(Qt::RichText);
    mLabel->setFont(mMessageFont);
    mLabel->setStyleSheet(QStringLiteral("color: white; background: transparent"));

    mProgress->setRange(0, 1000);
    mProgress->setTextVisible(false);
    mProgress->setFixedHeight(overlayProgressHeight);
    mProgress->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid #15171a; border-radius: 4px; background: #2a2c30; }"
                       "QProgressBar::chunk { border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #7fb6ff, stop:1 #3892fc); }"));
    mProgress->hide();

    mSpinner->startAnimating();

    mCancelButton->setGeometry(QRect(QPoint(0, 0), overlayCancelSize));
    mCancelButton->setFont(overlayFont(14));
    mCancelButton->setFocusPolicy(Qt::NoFocus);
    mCancelButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: 1px solid #1b1c1f; border-radius: 6px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6b6f76, stop:1 #3d4045); }"
                       "QPushButton:disabled { color: #9a9da3; }"));
    mCancelButton->hide();
    connect(mCancelButton, &QPushButton::clicked, this, [this] { cancelButtonTapped(); });

    // Stacked as the box shows them: the label on top.
    mCancelButton->raise();
    mSpinner->raise();
    mProgress->raise();
    mLabel->raise();
}

AlertOverlay::~AlertOverlay()
{
    // Still having a parent here means the overlay was destroyed while shown, for instance along
    // with its view. Callbacks waiting in mDismissed are then dropped without being run.
    if (isActive())
        qCDebug(akLogScreen, "overlay gone");
}

QWidget* AlertOverlay::spinner() const
{
    return mSpinner;
}

QWidget* AlertOverlay::messageBox() const
{
    return mMessageBox;
}

void AlertOverlay::setMessage(const QString& message)
{
    // The cut text is what is kept, so message() may answer less than was passed in.
    mMessage = uiAlertText(message);
    mLabel->setText(overlayMessageHtml(mMessage));
    layoutIfShown();
}

void AlertOverlay::setMessageFont(const QFont& font)
{
    mMessageFont = font;
    mLabel->setFont(font);
    layoutIfShown();
}

void AlertOverlay::setMessageBoxWidth(int width)
{
    mMessageBoxWidth = width;
    layoutIfShown();
}

void AlertOverlay::setHasProgressBar(bool on)
{
    if (on == mHasProgressBar)
        return;
    mHasProgressBar = on;
    mProgress->setVisible(on);
    // The two share one place in the box. The spinner comes back only if it is both wanted and
    // active, each of which may have changed while the bar was on.
    if (on)
        mSpinner->stopAnimating();
    else if (mHasSpinner && mSpinnerActive)
        mSpinner->startAnimating();
    layoutIfShown();
}

void AlertOverlay::setProgressValue(float value)
{
    mProgressValue = value;
    // 0.25 becomes 250 of the bar's 1000 steps. QProgressBar ignores a value outside its range, so
    // 1.2 leaves the bar where it was although progressValue() answers 1.2.
    mProgress->setValue(int(std::lround(value * 1000)));
}

void AlertOverlay::setHasSpinner(bool on)
{
    if (on == mHasSpinner)
        return;
    mHasSpinner = on;
    if (!on || mHasProgressBar)
        mSpinner->stopAnimating();
    else if (mSpinnerActive)
        mSpinner->startAnimating();
    layoutIfShown();
}

void AlertOverlay::setSpinnerActive(bool active)
{
    // With the spinner off the request is dropped, not remembered: mSpinnerActive keeps its
    // earlier value for when the spinner returns.
    if (!mHasSpinner || active == mSpinnerActive)
        return;
    mSpinnerActive = active;
    layoutIfShown();
    if (active && !mHasProgressBar)
        mSpinner->startAnimating();
    else
        mSpinner->stopAnimating();
}

// A button in sight stays, disabled: a press already on its way is seen to
// be refused instead of landing where the button was.
void AlertOverlay::setCancelButtonAvailability(bool available)
{
    if (available || mCancelButton->isHidden())
        mCancelButton->setHidden(!available);
    mCancelButton->setEnabled(available);
    // From here on showInLayoutRect no longer derives the button's visibility from mCancelBlock.
    mHiddenStatusSet = true;
    layoutIfShown();
}

bool AlertOverlay::cancelButtonAvailability() const
{
    // isHidden looks at the button's own flag, so the answer also holds while the overlay is off
    // screen, where isVisible would be false.
    return !mCancelButton->isHidden() && mCancelButton->isEnabled();
}

void AlertOverlay::showOutcome(const QString& message)
{
    // The spinner goes first: turning the progress bar off while a spinner is still wanted would
    // start it again.
    setHasSpinner(false);
    setHasProgressBar(false);
    mCancelButton->hide();
    // Must be set before setMessage, whose layout would otherwise bring the button back when there
    // is a cancel callback.
    mHiddenStatusSet = true;
    setMessage(message);
}

QSize AlertOverlay::messageBoxSize() const
{
    return mMessageBox->size();
}

// The text as the label shows it, wrapped at the box's inner width.
QSizeF AlertOverlay::measuredText() const
{
    if (mMessage.isEmpty())
        return QSizeF(0, 0);
    // Lays out the same markup and font as the label without a margin of its own, so the heavier
    // first line is counted. At the default width of 270 the text wraps at 230, the box less 20 on
    // each side.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(mMessageFont);
    document.setHtml(overlayMessageHtml(mMessage));
    document.setTextWidth(mMessageBoxWidth - 40);
    return QSizeF(document.idealWidth(), std::ceil(document.size().height()));
}

void AlertOverlay::showInLayoutRect(const QRect& rect)
{
    const int width = mMessageBoxWidth;
    const QSizeF text = measuredText();
    const int textHeight = int(text.height());
    const bool haveText = !text.isEmpty();
    // The sums are 20-point gaps plus the parts. Text 50 high with a progress bar gives 50 + 9 +
    // 60 = 119, and a button adds 30 + 20 for 169. Without text or bar the box is a square, and a
    // lone spinner fills it, so the button adds no height there.
    int height;
    bool spinnerOnly = false;
    if (haveText && mHasProgressBar)
        height = textHeight + overlayProgressHeight + 60;
    else if (haveText && mHasSpinner)
        height = textHeight + mSpinner->side() + 60;
    else if (haveText)
        height = textHeight + 40;
    else if (mHasProgressBar)
        height = overlayProgressHeight + 40;
    else {
        height = width;
        spinnerOnly = mHasSpinner;
    }
    if (!mHiddenStatusSet)
        mCancelButton->setHidden(!mCancelBlock);
    // Room for the button whenever it shows, also when its availability was
    // set on an overlay made without a cancel action.
    if (!mCancelButton->isHidden() && !spinnerOnly)
        height += overlayCancelSize.height() + 20;

    // Only the size of rect counts, as the box's frame is relative to the overlay. In 768 x 1024,
    // a box of 270 x 169 lands at (249, 428).
    const QRect boxFrame(rect.width() / 2 - width / 2, rect.height() / 2 - height / 2, width, height);
    // A box still growing into view grows into its new frame: its first one
    // would come back as the growth ends.
    if (mAppearingBox)
        mAppearingBox->setEndValue(boxFrame);
    else
        mMessageBox->setGeometry(boxFrame);
    // The box's shadow, drawn by the overlay, follows it.
    update();
    // The parts are placed by the computed width and height, not by the box's present size, which
    // is smaller while it grows.
    mLabel->setGeometry(20, 20, width - 40, textHeight);
    if (!mProgress->isHidden())
        mProgress->setGeometry(20, textHeight + 40, width - 40, overlayProgressHeight);
    if (!mSpinner->isHidden()) {
        const QRect spinnerFrame =
            spinnerOnly ? QRect(0, 0, width, height) : QRect(20, textHeight + 40, width - 40, mSpinner->side());
        mSpinner->setGeometry(spinnerFrame);
    }
    if (!mCancelButton->isHidden())
        mCancelButton->move(width / 2 - overlayCancelSize.width() / 2, height - 20 - overlayCancelSize.height());
    mMessageBox->update();
}

void AlertOverlay::layoutIfShown()
{
    if (isActive())
        showInLayoutRect(rect());
}

void AlertOverlay::showInWindowForRect(const QRect& rect)
{
    // Without an active window the first other visible top-level window serves; if there is none,
    // nothing is shown.
    QWidget* window = QApplication::activeWindow();
    if (!window)
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            if (topLevel != this && topLevel->isVisible()) {
                window = topLevel;
                break;
            }
    if (window)
        showOver(window, rect);
}

void AlertOverlay::showInView(QWidget* view)
{
    if (view)
        showOver(view, QRect(QPoint(0, 0), view->size()));
}

void AlertOverlay::showOver(QWidget* parent, const QRect& rect)
{
    if (isActive())
        return;
    // setParent hides the widget and resets its position, so the geometry and show() have to
    // follow it. From this line on isActive() is true.
    setParent(parent);
    setGeometry(rect);
    showInLayoutRect(rect);
    // Transparent before show(), or the overlay would flash at full strength before the fade
    // begins.
    uiViewOpacity::of(*this).setOpacity(0);
    show();
    raise();
    mMessageBox->show();
    qCDebug(akLogScreen, "overlay shown: %s",
            qUtf8Printable(QString(mMessage).replace(QLatin1Char('\n'), QLatin1Char(' '))));

    // The layout above has left the box at its final frame. That frame and the picture must both
    // be taken before the box is shrunk to a tenth.
    const QRect boxFrame = mMessageBox->geometry();
    mMessageBox->showScaled();
    mMessageBox->setGeometry(overlayScaled(boxFrame, 0.1));
    QAbstractAnimation* appear = overlayFadeAndScale(this, 1.0, mMessageBox, boxFrame);
    // The fade is a plain QVariantAnimation, so this search can only find the one that moves the
    // box. The QPointer clears itself when the finished group is deleted.
    mAppearingBox = appear->findChild<QPropertyAnimation*>();
    connect(appear, &QAbstractAnimation::finished, this, [this] {
        // Once a dismissal has begun the picture belongs to it and must stay up until the box has
        // vanished.
        if (!mDismissing)
            mMessageBox->showContents();
    });
    appear->start(QAbstractAnimation::DeleteWhenStopped);
}

int AlertOverlay::appearingMilliseconds()
{
    return overlayAnimationMs;
}

void AlertOverlay::dismiss(std::function<void()> dismissed)
{
    if (!isActive())
        return;
    // A second dismissal while the first fades ends with it.
    if (dismissed)
        mDismissed.push_back(std::move(dismissed));
    if (mDismissing)
        return;
    mDismissing = true;
    const QRect boxFrame = mMessageBox->geometry();
    mMessageBox->showScaled();

    QAbstractAnimation* vanish = overlayFadeAndScale(this, 0.0, mMessageBox, overlayScaled(boxFrame, 0.1));
    connect(vanish, &QAbstractAnimation::finished, this, [this, boxFrame] {
        // Puts back the frame and the live controls, so the next showing starts from an ordinary
        // box.
        mMessageBox->setGeometry(boxFrame);
        mMessageBox->showContents();
        mMessageBox->hide();
        hide();
        uiShowFadedView(*this);
        // Ends the shown state and the parent's ownership: from here the overlay has no owner
        // among the widgets, and its maker must delete it or show it again.
        setParent(nullptr);
        qCDebug(akLogScreen, "overlay gone");
        // Cleared before the callbacks run, so one of them can show the overlay again and dismiss
        // it anew. The list is emptied first as well: a dismissal asked from a callback goes into
        // a fresh list, not the one being walked.
        mDismissing = false;
        for (const std::function<void()>& dismissed : std::exchange(mDismissed, {}))
            dismissed();
    });
    vanish->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlertOverlay::cancelButtonTapped()
{
    if (mCancelBlock && !mCancelled) {
        // Set before the call, so a callback that leads back here does not run twice. Nothing
        // resets it, so the limit of one run holds across later showings too. The callback must
        // not delete the overlay, whose button is used right after it.
        mCancelled = true;
        mCancelBlock();
    }
    mCancelButton->setEnabled(false);
}

void AlertOverlay::setBackgroundColor(const QColor& color)
{
    mBackground = color;
    update();
}

void AlertOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), mBackground);
    if (mMessageBox->isVisible())
        overlayBoxShadow(painter, mMessageBox->geometry());
}

void performBlockAfterDelay(QObject* receiver, std::function<void()> block, double seconds)
{
    // Rounded to whole milliseconds: 0.25 seconds gives 250.
    QTimer::singleShot(int(std::lround(seconds * 1000)), receiver, std::move(block));
}
