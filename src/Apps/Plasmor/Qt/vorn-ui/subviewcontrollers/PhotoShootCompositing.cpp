// The render room's composition: the figure's render and the background in,
// the picture on the stage out.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"
#include "Framework/Platform/Bridge/akRender.h"

#include <QImage>
#include <QTimer>

void PhotoShootToolsViewController::loadContentImage()
{
    if (!fGLView)
        return;
    fContentImage = vornPhotoRoomImage::fromImage(
        akRender::renderImageWithMultisampling(true, int(fImageRect.width()), int(fImageRect.height())));
}

void PhotoShootToolsViewController::loadBackgroundImage()
{
    if (!fActiveBackgroundName.isEmpty()) {
        const vornPhotoRoomImage photo =
            vornPhotoRoomImage::fromFile(akResourceImage(fActiveBackgroundName).filename());
        fBackgroundImage = vornPhotoRoomCompositor::fitPhoto(photo, fImageRect, frameIsLandscape());
        if (!fBackgroundImage.isNull())
            return;
    }
    if (fActiveBackgroundPortrait < 0)
        fBackgroundImage = vornPhotoRoomImage::filled(0, 0, 0, 0);
    else
        fBackgroundImage = vornPhotoRoomCompositor::presetBackground(backgrounds().value(fActiveBackgroundPortrait),
                                                                     fImageRect, contentsScale(), fCache);
}

void PhotoShootToolsViewController::applyEffects(std::function<void()> done)
{
    scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    if (delegate && fEffectLayer) {
        const QRect stage = fEffectLayer->shownStage().toRect();
        delegate->showAlertOverlay(tr("Processing film..."), true, false,
                                   QRect(fEffectLayer->parentWidget()->mapTo(window(), stage.topLeft()), stage.size()),
                                   true);
    }
    // Queued, so that the overlay is drawn before the work starts.
    QTimer::singleShot(0, this, [this, done = std::move(done)] {
        const double scale = contentsScale();
        const QString effect = effects().value(fActiveEffectPortrait);
        QImage picture = vornPhotoRoomCompositor::compose(fBackgroundImage, fContentImage, effect, fImageRect, scale);
        picture.setDevicePixelRatio(scale);
        if (scpAppDelegate* overlay = scpAppDelegate::appDelegate())
            overlay->dismissAlertOverlay(QString(), 0.5);
        if (fEffectLayer)
            fEffectLayer->setContents(picture);
        if (done)
            done();
    });
}
