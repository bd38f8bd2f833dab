// The render room's composition: the figure's render and the background in,
// the picture on the stage out, composed on a worker while the window goes on.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Framework/Platform/Bridge/akRender.h"

#include <QImage>

#include <utility>

void PhotoShootToolsViewController::loadContentImage()
{
    // The render being drawn is of the figure before the change: it ends
    // now, its buffers free for the next.
    fContentRender.reset();
    fContentWanted = true;
}

void PhotoShootToolsViewController::loadBackgroundImage()
{
    fBackgroundImage.photoFile =
        fActiveBackgroundName.isEmpty() ? QString() : akResourceImage(fActiveBackgroundName).filename();
    fBackgroundImage.preset =
        fActiveBackgroundPortrait < 0 ? QString() : backgrounds().value(fActiveBackgroundPortrait);
    fBackgroundImage.bounds = fImageRect;
    fBackgroundImage.landscape = frameIsLandscape();
    fBackgroundImage.scale = contentsScale();
}

void PhotoShootToolsViewController::applyEffects(std::function<void()> done)
{
    scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    // One overlay stands while the requests that supersede each other run.
    const bool overlayShown = fOverlay && delegate && delegate->alertOverlay() == fOverlay;
    if (delegate && fEffectLayer && !(overlayShown && fComposer->isComposing())) {
        const QRect stage = fEffectLayer->shownStage().toRect();
        delegate->showAlertOverlay(tr("Processing film..."), true, false,
                                   QRect(fEffectLayer->parentWidget()->mapTo(window(), stage.topLeft()), stage.size()),
                                   true);
        fOverlay = delegate->alertOverlay();
    }
    fComposer->composeAfterThisTurn(
        [this](const vornPhotoRoomComposer::Ready& ready) {
            // The engine hands the figure to the GL on this thread, the
            // longest of the room's work here: on a turn of its own, the
            // overlay shown; the picture is read once the GL has drawn it.
            if (std::exchange(fContentWanted, false) && fGLView) {
                fContentRender = akRender::renderImageWhenDrawn(
                    true, int(fImageRect.width()), int(fImageRect.height()), [this](const QImage& content) {
                        fContentImage = content;
                        fContentRender.reset();
                        for (const auto& compose : std::exchange(fAfterContent, {}))
                            compose();
                    });
            }
            const auto compose = [this, ready] {
                const double scale = contentsScale();
                ready([background = fBackgroundImage, loaded = fLoadedBackground, content = fContentImage,
                       effect = effects().value(fActiveEffectPortrait), bounds = fImageRect, scale, cache = fCache] {
                    QImage picture = vornPhotoRoomCompositor::compose(
                        loaded->load(background, cache), vornPhotoRoomImage::fromImage(content), effect, bounds, scale);
                    picture.setDevicePixelRatio(scale);
                    return picture;
                });
            };
            if (fContentRender)
                fAfterContent.push_back(compose);
            else
                compose();
        },
        [this](const QImage& picture) {
            dismissProcessingOverlay(0.5);
            if (fEffectLayer)
                fEffectLayer->setContents(picture);
        });
    if (done)
        fComposer->whenComposed(std::move(done));
}

void PhotoShootToolsViewController::dismissProcessingOverlay(double delay)
{
    scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    // Another screen's overlay may have taken its place meanwhile.
    if (fOverlay && delegate && delegate->alertOverlay() == fOverlay)
        delegate->dismissAlertOverlay(QString(), delay);
}
