/*
 * Turns Qt's show events into the screen's load and appear moments. The first show from within the
 * program runs `viewDidLoad`, which creates the completion button; that show and later ones then
 * settle the layouts and call `viewDidAppear`. Until the view has loaded, installing or removing
 * the button has no effect.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaCompletionButton.h"

#include <QCoreApplication>
#include <QLayout>
#include <QShowEvent>

ZuvorodaEditorScreen::ZuvorodaEditorScreen(QWidget* parent) : QWidget(parent) {}

void ZuvorodaEditorScreen::viewDidLoad()
{
    mCompletionButton = new ZuvorodaCompletionButton(*this, [this] { navigationButtonClicked(); });
    mCompletionButton->setType(mCompletionButtonType);
}

void ZuvorodaEditorScreen::installCompletionButton()
{
    if (mCompletionButton)
        mCompletionButton->setType(mCompletionButtonType);
}

void ZuvorodaEditorScreen::removeCompletionButton()
{
    // Only the button's own type becomes 0; the screen's stays, for `installCompletionButton` to
    // bring back.
    if (mCompletionButton)
        mCompletionButton->setType(0);
}

QAction* ZuvorodaEditorScreen::completionButton() const
{
    return mCompletionButton ? mCompletionButton->item() : nullptr;
}

void ZuvorodaEditorScreen::selectDesignWithHint(const vx::Reference<Design>& design)
{
    setDesign(design);
    mPushed = true;
}

void ZuvorodaEditorScreen::showHintWhenPushed()
{
    if (!mPushed)
        return;
    // Disarmed before the alert opens, so a call made meanwhile shows no second one.
    mPushed = false;
    const QString message = mDesign && mDesign->descr ? *mDesign->descr : QString();
    showBlockAlertView(this, QStringLiteral("How to proceed"), message, QStringLiteral("Continue"));
}

void ZuvorodaEditorScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimised window is restored.
    if (event->spontaneous())
        return;
    if (!mViewLoaded) {
        // Set before the call, so a show nested in `viewDidLoad` cannot load twice.
        mViewLoaded = true;
        viewDidLoad();
    }
    // The surfaces take their size when the screen appears: the layouts
    // waiting (the bar that just got its button among them) settle first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    viewDidAppear();
}
