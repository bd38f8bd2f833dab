/*
 * Takes a picture from the user's files into a texture library and fills strip cells with
 * thumbnails that arrive late. A file name from the dialog or a caller's chooser is decoded to a
 * QImage, then reduced and stored together with its thumbnail. Cancelling ends quietly with an
 * empty answer, while failures raise an alert here, so the caller needs only the empty result. The
 * thumbnail functions share one dynamic property on the cell, which ties a late answer to the
 * image the cell stands for now.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"

#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Components/Qt/Utilities/uiShownWindow.h"
#include "Framework/Platform/Bridge/akResourceImage.h"
#include "Framework/Platform/Bridge/akUserTextures.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

QString vornAskForPictureFile(QWidget* parent, const QString& title, const QString& filter, const QString& saveAs)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(folder);
    // Held weakly, because the dialog runs an event loop of its own in which the window can be
    // destroyed.
    QPointer<QWidget> window = parent ? &uiShownWindow(*parent) : nullptr;
    const QString file = saveAs.isEmpty()
                             ? QFileDialog::getOpenFileName(parent, title, folder, filter)
                             : QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(saveAs), filter);
    // Without a window manager nothing gives it back: the keyboard would
    // stay with no window until a click.
    if (window)
        window->activateWindow();
    return file;
}

QImage vornPickPicture(QWidget* parent, int source, const vornPictureFileChooser& chooser)
{
    // Any source other than 0 ends here, not just 1.
    if (source != 0) {
        showBlockAlertView(parent, QStringLiteral("Camera"), QStringLiteral("No camera is available on this machine."),
                           QStringLiteral("OK"));
        return {};
    }
    // A chooser replaces the dialog altogether, its folder and filter included.
    const QString file =
        chooser ? chooser(parent)
                : vornAskForPictureFile(parent, QStringLiteral("Photos"),
                                        QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp)"));
    if (file.isEmpty())
        return {};
    // The dialog's filter looks at names only, so a text file renamed to .png gets this far;
    // decoding it gives a null image.
    const QImage picture(file);
    if (picture.isNull())
        showBlockAlertView(parent, QStringLiteral("Photos"),
                           QStringLiteral("The file is not a picture that can be read."), QStringLiteral("OK"));
    return picture;
}

akResourceImage vornAddPickedPicture(QWidget* parent, const akUserTextures& library, const QImage& picture,
                                     qreal largest, vornPickedFit fit)
{
    constexpr qreal kThumbnailPixels = 100;
    // Made from the picture as picked, so the thumbnail does not inherit the square canvas or a
    // second scaling.
    const QImage thumbnail =
        uiImageTransform::imageByScalingProportionallyToSize(picture, QSizeF(kThumbnailPixels, kThumbnailPixels));
    const QSizeF size = picture.deviceIndependentSize();
    // One side over the limit is enough: with `largest` 2048, 3000 x 500 is reduced and 2048 x
    // 2048 is kept as it is.
    const QImage kept = size.width() > largest || size.height() > largest
                            ? uiImageTransform::imageByScalingProportionallyToSize(picture, QSizeF(largest, largest),
                                                                                   fit == vornPickedFit::ScaledSize)
                            : picture;
    akResourceImage added = library.addTexture(kept, thumbnail);
    if (added.resourceName().isEmpty())
        showBlockAlertView(parent, QStringLiteral("Photos"), QStringLiteral("The picture could not be stored."),
                           QStringLiteral("OK"));
    return added;
}

void vornConfirmPictureRemoval(QWidget* parent, const QString& folder, std::function<void()> remove)
{
    showBlockAlertView(parent, QStringLiteral("Remove Image"), QStringLiteral("Remove image from %1 folder?").arg(folder),
                       QStringLiteral("Cancel"), {}, QStringLiteral("Remove"), std::move(remove));
}

namespace {

// The resource name of the thumbnail a cell waits for.
constexpr char kThumbnailOf[] = "vornThumbnailOf";

}  // namespace

void vornShowThumbnailLater(HierarchyCell& cell, const akResourceImage& image, int size,
                            std::function<void(HierarchyCell&, const QImage&)> show)
{
    const QString name = image.resourceName();
    // Set before the request, so the answer finds the name however soon it comes.
    cell.setProperty(kThumbnailOf, name);
    QPointer<HierarchyCell> target(&cell);
    image.thumbnailWithSizeLater(size, cell, [target, name, show = std::move(show)](const QImage& picture) {
        // A cell given A and then B carries B's name when A's picture arrives, so A is dropped.
        // The pointer is tested first, as the cell may be gone by then.
        if (target && target->property(kThumbnailOf).toString() == name)
            show(*target, picture);
    });
}

void vornForgetThumbnail(HierarchyCell& cell)
{
    // An invalid QVariant removes the property, which then reads as an empty string and matches no
    // image that has a name.
    cell.setProperty(kThumbnailOf, QVariant());
}
