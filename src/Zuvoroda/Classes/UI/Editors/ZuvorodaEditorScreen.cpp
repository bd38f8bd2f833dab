#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QLayout>
#include <QShowEvent>

ZuvorodaEditorScreen::ZuvorodaEditorScreen(QWidget* parent) : QWidget(parent) {}

void ZuvorodaEditorScreen::viewDidLoad()
{
    // COMPLETION-BUTTON: the shared completion button goes here.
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
    mPushed = false;
    const QString message = mDesign && mDesign->descr ? *mDesign->descr : QString();
    showBlockAlertView(this, QStringLiteral("How to proceed"), message, QStringLiteral("Continue"));
}

void ZuvorodaEditorScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The surfaces read their size when the view loads and appears.
    if (layout())
        layout()->activate();
    if (!mViewLoaded) {
        mViewLoaded = true;
        viewDidLoad();
    }
    viewDidAppear();
}
