/*
 * Fills the render room's strip with the presets of the panel's current mode and passes each
 * choice back to the panel. showMode lays out the names in section 0, dressCell gives each cell
 * its look by name, and didSelectItem turns a cell's position back into the panel's index, so the
 * order of the names matters to both ends. Section 1 holds the user's own background photos,
 * counted and indexed from mBackgroundImages, which has to be refreshed before the strip is told
 * of a change. Missing preset thumbnails are made on the panel's work queue and shown by a queued
 * call on the strip's thread.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootPresetStrip.h"

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/ImageSearchViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootToolsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiImageTransform.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace {

// One chooser for the whole process, held in a function static so that it exists by the time
// setImageFileChooser first assigns it. Until then it is default constructed.
PhotoShootToolsViewController::ImageFileChooser& presetStripChooser()
{
    static PhotoShootToolsViewController::ImageFileChooser chooser;
    return chooser;
}

HierarchyNavigatorViewController::Item presetStripItem(const QString& name)
{
    const bool folder = name == PhotoShootPresetStrip::kUserBackgrounds;
    return {{QStringLiteral("name"), name}, {QStringLiteral("type"), folder ? "dynamic" : "static"}};
}

/// The effects' sample picture, shown on "None" and run through each effect.
QImage presetStripSample()
{
    return vornPanelIcon(QStringLiteral("swatchimage64")).toImage();
}

/// The under-page pattern that stands for "Transparent".
QBrush presetStripChecks()
{
    QPixmap checks(16, 16);
    checks.fill(QColor(200, 200, 200));
    QPainter painter(&checks);
    // Two dark squares on one diagonal make the 16 pixel tile repeat as an even checkerboard when
    // the brush fills an area.
    painter.fillRect(0, 0, 8, 8, QColor(140, 140, 140));
    painter.fillRect(8, 8, 8, 8, QColor(140, 140, 140));
    return QBrush(checks);
}

// Fits the picture into the cell's image label with its proportions kept, after a quarter turn for
// a landscape frame. A null picture clears the label, and a label that has no size yet gets the
// picture unscaled.
void presetStripShowPicture(HierarchyCell& cell, const QImage& picture, bool landscape)
{
    QLabel* view = cell.cellImage();
    if (picture.isNull()) {
        view->clear();
        return;
    }
    const QImage upright = landscape ? uiImageTransform::imageRotatedByDegrees(picture, 90) : picture;
    const QSize frame = view->size();
    view->setPixmap(QPixmap::fromImage(
        frame.isEmpty() ? upright : upright.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

/// A user's photo stands as it was taken, whatever the frame.
void presetStripShowPhoto(HierarchyCell& cell, const QImage& picture)
{
    presetStripShowPicture(cell, picture, false);
}

/// The cell's backing picture, for the cells that show one.
QString presetStripBacking(int mode, const QString& name)
{
    if (mode == PhotoShootToolsViewController::LightRigs)
        return QStringLiteral("Render_LightRigBackplate.png");
    if (name == QLatin1String("Photos"))
        return QStringLiteral("Paint_Properties_TextureImportFromPhotos.png");
    if (name == QLatin1String("Camera"))
        return QStringLiteral("Paint_Properties_TextureImportFromCamera.png");
    static const QStringList frames{"Render_Orientation_PortraitBorder.png", "Render_Orientation_Portrait.png",
                                    "Render_Orientation_LandscapeBorder.png", "Render_Orientation_Landscape.png"};
    // The frame's place in frames() picks the file, so the list above must follow the same order
    // and be at least as long. A name that is no frame gives -1 and thus an empty backing.
    const qsizetype frame = vornPhotoRoomPresets::frames().indexOf(name);
    return frame >= 0 ? frames[frame] : QString();
}

}  // namespace

void PhotoShootToolsViewController::setImageFileChooser(ImageFileChooser chooser)
{
    presetStripChooser() = std::move(chooser);
}

PhotoShootPresetStrip::PhotoShootPresetStrip(PhotoShootToolsViewController& panel,
                                             std::unique_ptr<HierarchyFlowLayout> layout, QWidget* parent)
    : HierarchyNavigatorViewController(std::move(layout), parent), mPanel(panel)
{
    setClearBackground();
}

// Takes a fresh snapshot of the user's photos. Section 1's count, thumbnails, choices and removals
// all index this list, so it must change together with the cells.
void PhotoShootPresetStrip::refreshBackgroundImages()
{
    mBackgroundImages = mPanel.backgroundImages();
}

void PhotoShootPresetStrip::showMode(int mode)
{
    QStringList names;
    switch (mode) {
    case PhotoShootToolsViewController::LightRigs:
        names = mPanel.lightRigs();
        break;
    case PhotoShootToolsViewController::Backgrounds:
        names = QStringList{"Photos", "Camera", "Transparent"} + mPanel.backgrounds();
        refreshBackgroundImages();
        // The folder is listed only while there are photos to put in it, so the backgrounds have
        // three leading items without it and four with it.
        if (!mBackgroundImages.isEmpty())
            names.insert(kUserBackgroundsItem, kUserBackgrounds);
        break;
    case PhotoShootToolsViewController::Effects:
        names = QStringList{"None"} + mPanel.effects();
        break;
    default:
        names = vornPhotoRoomPresets::frames();
        break;
    }
    QList<Item> items;
    for (const QString& name : std::as_const(names))
        items.append(presetStripItem(name));
    setRootItems(items);
    collectionView()->reloadData();
}

// Section 1 is counted from the photo snapshot and not from the navigator's items, which is why it
// carries no names; other sections are left to the base class.
int PhotoShootPresetStrip::numberOfItemsInSection(HierarchyStripView& strip, int section)
{
    if (section == 1)
        return int(mBackgroundImages.size());
    return HierarchyNavigatorViewController::numberOfItemsInSection(strip, section);
}

HierarchyCell* PhotoShootPresetStrip::cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path)
{
    HierarchyCell* cell = HierarchyNavigatorViewController::cellForItem(strip, path);
    dressCell(*cell, path);
    return cell;
}

// Dresses a cell from scratch. It first undoes what an earlier dressing may have left, such as a
// fill, a style or a spinner, because the same cell can come back for another path or mode. The
// branches then either set a picture, drawn by the last line, or leave it null, which clears the
// image label.
void PhotoShootPresetStrip::dressCell(HierarchyCell& cell, const HierarchyIndexPath& path)
{
    QLabel* image = cell.cellImage();
    QLabel* label = cell.cellLabel();
    image->setStyleSheet(QString());
    image->setAutoFillBackground(false);
    cell.contentView()->setStyleSheet(QString());
    for (QObject* child : cell.contentView()->children())
        if (child->objectName() == QLatin1String("PhotoShootSpinner"))
            delete child;
    vornForgetThumbnail(cell);
    if (path.section == 1) {
        label->hide();
        // Clears the old picture at once, so that the cell doesn't show another photo while its
        // own thumbnail is on the way.
        presetStripShowPicture(cell, QImage(), false);
        if (path.item < mBackgroundImages.size())
            vornShowThumbnailLater(cell, mBackgroundImages[path.item], kThumbnailPixels, &presetStripShowPhoto);
        cell.setDeleteBlock([this](HierarchyCell& pressed) { performDeleteActionForCell(pressed); });
        return;
    }
    label->show();
    label->setText(vornPhotoRoomPresets::label(cell.name()));
    const QString name = cell.name();
    const int mode = mPanel.mode();
    const QString backing = presetStripBacking(mode, name);
    // The plates and the sample carry their own ground; their names stand on it clear.
    label->setAutoFillBackground(backing.isEmpty() && name != QLatin1String("None"));
    QImage picture;
    if (!backing.isEmpty()) {
        cell.setBackgroundImage(vornPanelIcon(backing).toImage());
    } else if (name == QLatin1String("Transparent")) {
        // An auto-filled widget paints its background with the palette's Window brush, so the
        // checks go in there and the label itself needs no picture.
        QPalette checks = image->palette();
        checks.setBrush(QPalette::Window, presetStripChecks());
        image->setPalette(checks);
        image->setAutoFillBackground(true);
    } else if (name == QLatin1String("None")) {
        picture = presetStripSample();
    } else if (name == kUserBackgrounds) {
        refreshBackgroundImages();
        if (!mBackgroundImages.isEmpty())
            vornShowThumbnailLater(cell, mBackgroundImages.front(), kThumbnailPixels, &presetStripShowPhoto);
    } else if (name.endsWith(QLatin1String(".xml"))) {
        // A thumbnail already in the cache is shown straight away; otherwise the picture stays
        // null and the worker delivers it later.
        picture = mPanel.cache().cachedThumbnailNamed(name);
        if (picture.isNull())
            queueThumbnail(cell, path);
    }
    // The presets and the effects' sample show as the turned stage shows them.
    presetStripShowPicture(cell, picture, mPanel.frameIsLandscape());
}

// Shows a spinner and has the work queue make the preset's thumbnail. The worker only stores it in
// the cache under the preset's name; the queued call then reads it from there, so a thumbnail
// whose cell has moved on is still kept for the next dressing.
void PhotoShootPresetStrip::queueThumbnail(HierarchyCell& cell, const HierarchyIndexPath& path)
{
    auto* spinner = new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, cell.contentView());
    spinner->setObjectName(QStringLiteral("PhotoShootSpinner"));
    // In the picture's place above the name plate: over the cell's middle it
    // would cover the name.
    QRect picture = cell.contentView()->rect();
    // QRect's bottom edge is inclusive: with the label starting at 80, the spinner's last row is
    // 79.
    picture.setBottom(cell.cellLabel()->geometry().top() - 1);
    spinner->setGeometry(picture);
    spinner->startAnimating();

    // All that the worker needs is read from the panel and the cell here, on the strip's thread,
    // and captured by value.
    const QString name = cell.name();
    const int mode = mPanel.mode();
    const bool effect = mode == PhotoShootToolsViewController::Effects;
    const QImage sample = effect ? presetStripSample() : QImage();
    const QRectF bounds = mPanel.screenBounds();
    const vornPhotoRoomCache cache = mPanel.cache();
    ++mPendingThumbnails;
    // The strip, the cell and the spinner may each be destroyed before the thumbnail is done; the
    // guarded pointers turn null instead of dangling.
    QPointer<PhotoShootPresetStrip> strip(this);
    QPointer<HierarchyCell> target(&cell);
    QPointer<QWidget> busy(spinner);
    mPanel.workQueue().start([=] {
        cache.cacheThumbnail(vornPhotoRoomCompositor::thumbnailSource(name, effect, sample, bounds), name);
        QMetaObject::invokeMethod(
            strip.data(),
            [=] {
                // Counted down before the early return below, so a thumbnail that no cell wants
                // any more still leaves the count right.
                --strip->mPendingThumbnails;
                // dressCell may have deleted the spinner already; the pointer is null then and the
                // delete does nothing.
                delete busy.data();
                // Only the cell that still stands for this preset in this mode.
                if (!target || strip->mPanel.mode() != mode ||
                    strip->collectionView()->indexPathForCell(target) != std::optional(path) || target->name() != name)
                    return;
                presetStripShowPicture(*target, cache.cachedThumbnailNamed(name), strip->mPanel.frameIsLandscape());
            },
            Qt::QueuedConnection);
    });
}

// Lets "Photos" and "Camera" act as buttons: they raise the picker, as source 0 and 1, and refuse
// the selection, so didSelectItem needs no case for them.
bool PhotoShootPresetStrip::shouldSelectItem(HierarchyStripView&, const HierarchyIndexPath& path)
{
    const QString name = currentItems().value(path.section).value(path.item).value(QStringLiteral("name")).toString();
    if (path.section != 0 || mPanel.mode() != PhotoShootToolsViewController::Backgrounds)
        return true;
    if (name == QLatin1String("Photos") || name == QLatin1String("Camera")) {
        showImagePickerWithSource(name == QLatin1String("Photos") ? 0 : 1);
        return false;
    }
    return true;
}

void PhotoShootPresetStrip::didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path)
{
    if (path.section == 1) {
        if (path.item < mBackgroundImages.size())
            mPanel.chooseUserBackground(mBackgroundImages[path.item].resourceName());
        return;
    }
    const QString name = currentItems().value(path.section).value(path.item).value(QStringLiteral("name")).toString();
    if (name == kUserBackgrounds) {
        // The base class opens the folder; the callback given to it renews the photos that section
        // 1 is counted from.
        HierarchyNavigatorViewController::didSelectItem(strip, path, [this] { refreshBackgroundImages(); }, {});
        return;
    }
    switch (mPanel.mode()) {
    case PhotoShootToolsViewController::LightRigs:
        mPanel.chooseLightRig(mPanel.lightRigs().value(path.item));
        break;
    case PhotoShootToolsViewController::Backgrounds:
        // The items before the presets are counted from the totals, so the folder shifts nothing:
        // with ten presets there are 13 root items without it and 14 with it, and the first
        // preset, at item 3 or 4, comes out as 0. "Transparent" comes out negative, which stands
        // for no preset.
        if (name.endsWith(QLatin1String(".xml")) || name == QLatin1String("Transparent"))
            mPanel.chooseBackground(path.item - int(rootItems().size() - mPanel.backgrounds().size()));
        break;
    case PhotoShootToolsViewController::Effects:
        // "None" leads the list, so item 0 becomes -1, no effect, and item 1 becomes effect 0.
        mPanel.chooseEffect(path.item - 1);
        break;
    default:
        mPanel.chooseFrame(path.item);
        break;
    }
}

void PhotoShootPresetStrip::showImagePickerWithSource(int source)
{
    const QImage photo = vornPickPicture(this, source, presetStripChooser());
    if (!photo.isNull())
        addPickedImage(photo);
}

// Stores the photo among the user's textures, opens the folder on it and makes it the background.
// A null photo, or one that could not be added and so has no name, changes nothing.
void PhotoShootPresetStrip::addPickedImage(const QImage& photo)
{
    if (photo.isNull())
        return;
    // Never larger than the screen's height in pixels, and no wider than it
    // needs: the background fills the screen with the photo alone.
    const akResourceImage added =
        vornAddPickedPicture(this, mPanel.userTextures(), photo, mPanel.screenBounds().height() * devicePixelRatioF(),
                             vornPickedFit::ScaledSize);
    if (added.resourceName().isEmpty())
        return;
    refreshBackgroundImages();
    const HierarchyIndexPath folder{0, kUserBackgroundsItem};
    // A count of one means this is the first photo, so showMode had left the folder out of the
    // root items. The snapshot is renewed before this call because the opened section is counted
    // from it.
    openGrownFolder(folder, presetStripItem(kUserBackgrounds), mBackgroundImages.size() == 1);
    mPanel.chooseUserBackground(added.resourceName());
}

void PhotoShootPresetStrip::performDeleteActionForCell(HierarchyCell& cell)
{
    const auto path = collectionView()->indexPathForCell(&cell);
    // The cell may have left the strip, and section 0 holds presets and the folder, which are not
    // the user's to remove.
    if (!path || path->section == 0)
        return;
    vornConfirmPictureRemoval(this, kUserBackgrounds, [this, path = *path] { removeUserBackground(path); });
}

void PhotoShootPresetStrip::removeUserBackground(const HierarchyIndexPath& path)
{
    // The path dates from the press and the removal waits for the confirmation, so the index is
    // checked against the list as it is now.
    if (path.item >= mBackgroundImages.size())
        return;
    if (HierarchyCell* cell = collectionView()->cellForItem(path))
        cell->lower();
    QList<akResourceImage> rest = mBackgroundImages;
    const QString removed = rest.takeAt(path.item).resourceName();
    // The photo that moves into the gap is chosen next, or the new last one if the end was
    // removed. Of A, B and C, removing B at 1 leaves A and C and picks C; removing C at 2 is held
    // to 1 and picks B. With none left the name is empty.
    const QString next = rest.isEmpty() ? QString() : rest[std::min(path.item, int(rest.size()) - 1)].resourceName();

    mPanel.userTextures().deleteTexture(removed);
    refreshBackgroundImages();
    if (!mBackgroundImages.isEmpty()) {
        // The snapshot is already one shorter here, so the count the strip asks for agrees with
        // the cell being deleted.
        collectionView()->deleteItems({path});
        // The folder's cell shows the first photo, so it is redrawn when that one goes.
        if (path.item == 0)
            collectionView()->reloadItems({{0, 0}});
    } else {
        collectionView()->setUserInteractionEnabled(false);
        collapseCurrentLevelForCellAtIndexPath({0, 0}, false);
    }
    // Never the removed picture: its neighbour, or the preset held before.
    mPanel.chooseUserBackground(next);
}
