// Sharing the render room's picture: saved where the user chooses and put on
// the clipboard.
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiImageTransform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <numbers>

namespace {

PhotoShootToolsViewController::PictureFileChooser& photoShootPictureChooser()
{
    static PhotoShootToolsViewController::PictureFileChooser chooser;
    return chooser;
}

}  // namespace

void PhotoShootToolsViewController::setPictureFileChooser(PictureFileChooser chooser)
{
    photoShootPictureChooser() = std::move(chooser);
}

void PhotoShootToolsViewController::performExport()
{
    // The picture on its way is the one the user chose to share.
    if (isComposing()) {
        fComposer->whenComposed([this] { performExport(); });
        return;
    }
    fExportButton->setSelected(true);
    if (!fEffectLayer || fEffectLayer->contents().isNull()) {
        fExportButton->setSelected(false);
        return;
    }
    // A copy: a later composition never changes a picture being shared.
    QImage picture = fEffectLayer->contents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (vornPhotoRoomPresets::frameHasBorder(fActiveFrame)) {
        // In points: a band 10 wide along every edge.
        QPainter painter(&picture);
        const QRectF bounds(QPointF(), picture.deviceIndependentSize());
        const double half = PhotoShootEffectLayer::kBorderWidth / 2.0;
        painter.setPen(
            QPen(Qt::white, PhotoShootEffectLayer::kBorderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(half, half, -half, -half));
    }
    if (frameIsLandscape())
        picture = uiImageTransform::imageRotatedByRadians(picture, std::numbers::pi / 2);

    const PictureFileChooser& chooser = photoShootPictureChooser();
    const QString file =
        chooser ? chooser(this)
                : vornAskForPictureFile(this, QStringLiteral("Share"), QStringLiteral("PNG pictures (*.png)"),
                                        QStringLiteral("Vexling.png"));
    fExportButton->setSelected(false);
    // Cancelled: nothing is shared, and the clipboard keeps what it held.
    if (file.isEmpty())
        return;
    if (!picture.save(file, "PNG"))
        showBlockAlertView(this, QStringLiteral("Share"), QStringLiteral("The picture could not be saved."),
                           QStringLiteral("OK"));
    QGuiApplication::clipboard()->setImage(picture);
}
