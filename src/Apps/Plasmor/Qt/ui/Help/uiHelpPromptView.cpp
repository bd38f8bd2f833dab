/*
 * Draws the tool prompt's bubble, fades it and answers taps on it. The plate, text, icon and info
 * mark hang under one inner label whose opacity is the whole visible state. The two public fades
 * compare that opacity and the running fade's end with what is asked, then go through fadeTo(),
 * which drives the opacity by one reused animation. A mouse release inside the bubble leads to
 * handleTapGesture(), which either brings a faded prompt back or runs the stored callback.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPromptView.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariantAnimation>

#include <cmath>

// mFadingView must stay declared before mFade and the three child widgets, since members are
// initialised in order of declaration and these use it.
uiHelpPromptView::uiHelpPromptView()
    : mFadingView(new QLabel(this)), mFade(uiViewOpacity::of(*mFadingView)),
      mFadeAnimation(new QVariantAnimation(this)), mInfoButton(new QPushButton(mFadingView)),
      mIcon(new QLabel(mFadingView)), mLabel(new QLabel(mFadingView))
{
    const QPixmap plate = uiHelpResources::image(QStringLiteral("Inscreen_Help_Backplate.png"));
    const QSize size = plate.deviceIndependentSize().toSize();
    resize(size);
    mFadingView->setGeometry(rect());
    mFadingView->setPixmap(plate);
    mFade.setOpacity(0);
    connect(mFadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { mFade.setOpacity(value.toDouble()); });

    // The text keeps 50 points free on the left, for the icon's 30 and a margin of 10 on either
    // side of it, and 30 on the right: 80 in all.
    mLabel->setGeometry(50, 10, size.width() - 80, size.height() - 20);
    mLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont text(QStringLiteral("Avenir"));
    text.setPixelSize(13);
    mLabel->setFont(text);
    mLabel->setAlignment(Qt::AlignCenter);
    // Two lines of the font fill the label's height.
    mLabel->setWordWrap(true);

    mIcon->resize(30, 30);
    // Centres the icon on the label's height: on a plate 60 high, 10 + 20 - 15 puts it at 15 to
    // 45.
    mIcon->move(10, 10 + (size.height() - 20) / 2 - 15);
    mIcon->setAlignment(Qt::AlignCenter);
    mIcon->setStyleSheet(QStringLiteral("background: transparent;"));

    const QPixmap info = uiHelpResources::image(QStringLiteral("Inscreen_Help_InfoIcon.png"));
    const QSize infoSize = info.deviceIndependentSize().toSize();
    mInfoButton->setIcon(info);
    mInfoButton->setIconSize(infoSize);
    mInfoButton->setFlat(true);
    mInfoButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                              "QPushButton:pressed { background: rgba(255, 255, 255, 90); }"));
    mInfoButton->setGeometry(size.width() - 10 - infoSize.width(), size.height() - 10 - infoSize.height(),
                             infoSize.width(), infoSize.height());
    // Presses on the mark fall through to the bubble, so the whole plate is one tap target; the
    // mark lights up just through setDown().
    mInfoButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    mInfoButton->setFocusPolicy(Qt::NoFocus);
    mInfoButton->raise();
}

double uiHelpPromptView::alpha() const
{
    return mFade.opacity();
}

// Where a running fade takes the plate counts as well as where it stands: a
// fade that has not drawn its first frame still stands where it began.
void uiHelpPromptView::fadeInWithDuration(double seconds)
{
    if (alpha() < 1 || fadeTarget() < 1)
        fadeTo(1, seconds);
}

void uiHelpPromptView::fadeOutWithDuration(double seconds)
{
    if (alpha() > 0 || fadeTarget() > 0)
        fadeTo(0, seconds);
}

double uiHelpPromptView::fadeTarget() const
{
    return mFadeAnimation->state() == QAbstractAnimation::Running ? mFadeAnimation->endValue().toDouble() : alpha();
}

// A running fade is stopped first, or its next frame would overwrite the opacity set here. The new
// one starts from the present opacity, so turning round halfway does not jump. Durations that
// round to 0 ms, such as 0.0004 s, take effect at once.
void uiHelpPromptView::fadeTo(double target, double seconds)
{
    mFadeAnimation->stop();
    const int milliseconds = int(std::lround(seconds * 1000));
    if (milliseconds <= 0) {
        mFade.setOpacity(target);
        return;
    }
    mFadeAnimation->setDuration(milliseconds);
    mFadeAnimation->setStartValue(alpha());
    mFadeAnimation->setEndValue(target);
    mFadeAnimation->start();
}

void uiHelpPromptView::handleTapGesture()
{
    if (!mTapBlock)
        return;
    // A prompt caught halfway through a fade counts as faded: at opacity 0.5 the tap restores it
    // and the callback waits for the next tap.
    if (alpha() < 1 && !mLabel->text().isEmpty()) {
        fadeInWithDuration(0.25);
        return;
    }
    // The callback may clear the prompt, and with it the callback.
    const std::function<void()> tap = mTapBlock;
    mInfoButton->setDown(true);
    tap();
    mInfoButton->setDown(false);
}

void uiHelpPromptView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes Qt send the release here too and keeps the click from the view
    // beneath.
    event->accept();
}

void uiHelpPromptView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the bubble cancels the tap.
    if (rect().contains(event->position().toPoint()))
        handleTapGesture();
}
