/*
 * Presents textures in a two-level strip: section 0 holds the items handed to the base navigator,
 * section 1 the textures of the open group, kept in mSamples. Choosing a group passes the base
 * class two callbacks, one filling mSamples and one clearing it. Choosing a texture writes its
 * resource name to the brush's session property and shows the thumbnail of the value read back.
 * Adding or removing a user image changes the library first and rereads mSamples before the strip
 * is told, because the strip's item count comes from that list.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/ImageSearchViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPanelIcons.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Bridge/akProperty.h"

#include <QLabel>

#include <algorithm>

namespace {

const QString kImageSearchSculptLibrary = QStringLiteral("Sculpt");

ImageSearchViewController::ImageFileChooser& imageSearchChooser()
{
    // One chooser serves all instances. It starts out empty and is created on first use.
    static ImageSearchViewController::ImageFileChooser chooser;
    return chooser;
}

ImageSearchViewController::Item imageSearchItem(const QString& name, const QString& type)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
}

ImageSearchViewController::Item imageSearchUserItem()
{
    ImageSearchViewController::Item item =
        imageSearchItem(ImageSearchViewController::kUserTexturesGroup, QStringLiteral("dynamic"));
    // cellForItem looks for this mark to decide whether a texture's cell gets a delete block.
    item.insert(QStringLiteral("editable"), true);
    return item;
}

/// The picture fitted to the cell's picture frame, aspect kept.
void imageSearchShowPicture(HierarchyCell& cell, const QImage& picture)
{
    QLabel* label = cell.cellImage();
    if (picture.isNull()) {
        label->clear();
        return;
    }
    const QSize frame = label->size();
    label->setPixmap(QPixmap::fromImage(
        frame.isEmpty() ? picture : picture.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

ImageSearchViewController::ImageSearchViewController(std::unique_ptr<HierarchyFlowLayout> layout, QWidget* parent)
    : HierarchyNavigatorViewController(std::move(layout), parent),
      mSampleGroups(akUserTextures::getOtherTextureGroups())
{
    // These two must stay items 0 and 1: didSelectItem passes the index on as the picker's source
    // number, and items from 2 upward are treated as groups.
    QList<Item> items{imageSearchItem(QStringLiteral("Photos"), QStringLiteral("static")),
                      imageSearchItem(QStringLiteral("Camera"), QStringLiteral("static"))};
    const auto userImages = mUserTextures.getResourceImages();
    // The user's group, when there is one, becomes item 2, the position addPickedImage relies on;
    // otherwise the engine's groups start there.
    if (userImages && !userImages->isEmpty())
        items.append(imageSearchUserItem());
    for (const QString& group : mSampleGroups)
        items.append(imageSearchItem(group, QStringLiteral("dynamic")));
    setRootItems(items);
    collectionView()->reloadData();
}

void ImageSearchViewController::setImageFileChooser(ImageFileChooser chooser)
{
    imageSearchChooser() = std::move(chooser);
}

QString ImageSearchViewController::labelForGroup(const QString& name)
{
    // "01_Wood" becomes "Wood", while "01_" stays whole because at least one character must
    // remain. The length test comes first since it guards the indexing, and the limit of 128 is
    // there because isDigit also accepts digits of other scripts.
    const bool ordered = name.size() >= 4 && name[0].isDigit() && name[0].unicode() < 128 && name[1].isDigit() &&
                         name[1].unicode() < 128 && name[2] == u'_';
    return ordered ? name.mid(3) : name;
}

std::optional<QList<akResourceImage>> ImageSearchViewController::texturesForGroup(const QString& name) const
{
    if (!isUserTexturesGroup(name))
        return akResourceImage::getImagesFromResLib(kImageSearchSculptLibrary, name);
    auto images = mUserTextures.getResourceImages();
    // The library's order is turned round, so index 0 is the newest image. A missing list passes
    // through as it is, distinct from an empty one.
    if (images)
        std::reverse(images->begin(), images->end());
    return images;
}

void ImageSearchViewController::selectTexture(const akResourceImage& image)
{
    const akProperty::Map properties = akProperty::getSessionProperties();
    const auto texture = properties.find(kTextureProperty);
    // Without the session property there is no brush texture to set, and the panel's thumbnail is
    // left alone too.
    if (texture == properties.end())
        return;
    texture->second->setString(image.resourceName());
    showThumbnailOfTexture(texture->second->stringValue());
}

void ImageSearchViewController::bladeWasRevealed()
{
    // The brush's texture may have been set elsewhere since.
    const akProperty::Map properties = akProperty::getSessionProperties();
    const auto texture = properties.find(kTextureProperty);
    if (texture != properties.end())
        showThumbnailOfTexture(texture->second->stringValue());
}

void ImageSearchViewController::showThumbnailOfTexture(const QString& resourceName)
{
    if (resourceName.isEmpty())
        return;
    // The delegate is held as a plain widget, so the cast finds out whether it takes thumbnails.
    // It gives null for a panel that doesn't, and for one already destroyed, since the QPointer is
    // then null. A texture without a thumbnail is passed on as a null image.
    if (auto* panel = dynamic_cast<TextureThumbnailDelegate*>(mToolsDelegate.data())) {
        const auto thumbnail = akResourceImage(resourceName).thumbnailWithSize(kThumbnailPixels);
        panel->updateTextureThumbnail(thumbnail ? thumbnail->copyAsQImage() : QImage());
    }
}

int ImageSearchViewController::numberOfItemsInSection(HierarchyStripView& strip, int section)
{
    // Section 1 exists only through mSamples: with no group open it counts zero items.
    if (section == 1)
        return mSamples ? int(mSamples->size()) : 0;
    return HierarchyNavigatorViewController::numberOfItemsInSection(strip, section);
}

HierarchyCell* ImageSearchViewController::cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path)
{
    HierarchyCell* cell = HierarchyNavigatorViewController::cellForItem(strip, path);
    // A cell may come back for another item: its former picture goes, and
    // so does one still on its way.
    vornForgetThumbnail(*cell);
    imageSearchShowPicture(*cell, QImage());
    if (path.section == 1) {
        cell->cellLabel()->hide();
        // The bound is checked because the list can be replaced between the strip's count and this
        // request.
        if (mSamples && path.item < mSamples->size())
            vornShowThumbnailLater(*cell, (*mSamples)[path.item], kThumbnailPixels, &imageSearchShowPicture);
        // Only the user's group carries the mark, so textures of engine groups get no delete block
        // here. The chained value() calls fall back to defaults, which read as false, when a level
        // has no items.
        if (currentItems().value(0).value(0).value(QStringLiteral("editable")).toBool())
            cell->setDeleteBlock([this](HierarchyCell& pressed) { performDeleteActionForCell(pressed); });
        return cell;
    }
    QLabel* plate = cell->cellLabel();
    plate->show();
    plate->setText(labelForGroup(cell->name()));
    // Groups keep the cells' shared plate picture; the import sources have none.
    const bool group = path.item >= 2 || hierarchyLevel() > 0;
    plate->setAutoFillBackground(group);
    if (group) {
        // A group's cover is its first texture, which for the user's images means the newest. The
        // list is read anew for each group cell shown.
        const auto textures = texturesForGroup(cell->name());
        if (textures && !textures->isEmpty())
            vornShowThumbnailLater(*cell, textures->first(), kThumbnailPixels, &imageSearchShowPicture);
    } else {
        const bool photos = cell->name() == QStringLiteral("Photos");
        cell->setBackgroundImage(vornPanelIcon(photos ? QStringLiteral("Paint_Properties_TextureImportFromPhotos.png")
                                                      : QStringLiteral("Paint_Properties_TextureImportFromCamera.png"))
                                     .toImage());
    }
    return cell;
}

void ImageSearchViewController::didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path)
{
    // No cell shows as chosen: a texture shows on the paint panel, and the
    // other cells open, close or import.
    if (HierarchyCell* cell = strip.cellForItem(path))
        cell->setSelected(false);
    if (path.section == 1) {
        if (mSamples && path.item < mSamples->size())
            selectTexture((*mSamples)[path.item]);
        return;
    }
    if (hierarchyLevel() > 0 || path.item >= 2) {
        // The name is copied out first and captured by value, so the callback does not depend on
        // the item lists, which change as levels open and close.
        const QString name =
            currentItems().value(path.section).value(path.item).value(QStringLiteral("name")).toString();
        HierarchyNavigatorViewController::didSelectItem(
            strip, path, [this, name] { mSamples = texturesForGroup(name); }, [this] { mSamples.reset(); });
        return;
    }
    // Only items 0 and 1 of the top level get here, so the index is the source number.
    showImagePickerWithSource(path.item);
}

void ImageSearchViewController::showImagePickerWithSource(int source)
{
    const QImage picture = vornPickPicture(this, source, imageSearchChooser());
    if (!picture.isNull())
        addPickedImage(picture);
}

void ImageSearchViewController::addPickedImage(const QImage& picture)
{
    if (picture.isNull())
        return;
    const akResourceImage added =
        vornAddPickedPicture(this, mUserTextures, picture, kLargestTexture, vornPickedFit::SquareCanvas);
    // An empty resource name means that no picture was added, so the open group and the brush stay
    // as they were.
    if (added.resourceName().isEmpty())
        return;

    const HierarchyIndexPath userGroup{0, 2};
    // The list is reread before the folder opens so that section 1 counts the new picture. A size
    // of exactly 1 means the picture is the group's first, so the top level had no item for the
    // group until now.
    mSamples = texturesForGroup(kUserTexturesGroup);
    openGrownFolder(userGroup, imageSearchUserItem(), mSamples && mSamples->size() == 1);
    selectTexture(added);
}

void ImageSearchViewController::performDeleteActionForCell(HierarchyCell& cell)
{
    const auto path = collectionView()->indexPathForCell(&cell);
    // Cells of section 0 are groups and sources, which cannot be removed this way.
    if (!path || path->section == 0)
        return;
    // The path is captured by value instead of the cell, because a cell may be showing another
    // item by the time the user answers. removeUserTexture checks the index again for the same
    // reason.
    vornConfirmPictureRemoval(this, kUserTexturesGroup, [this, path = *path] { removeUserTexture(path); });
}

void ImageSearchViewController::removeUserTexture(const HierarchyIndexPath& path)
{
    if (!mSamples || path.item >= mSamples->size())
        return;
    // Puts the cell beneath its sibling widgets before the strip takes the item out.
    if (HierarchyCell* cell = collectionView()->cellForItem(path))
        cell->lower();

    // The brush keeps a texture: the image's neighbour, or the engine's first.
    QList<akResourceImage> rest = *mSamples;
    const QString removed = rest.takeAt(path.item).resourceName();
    std::optional<akResourceImage> next;
    if (!rest.isEmpty()) {
        // The index stays unless it was the last. Removing item 0 of three selects the former item
        // 1, now at 0; removing item 2 leaves indexes 0 and 1, so min(2, 1) selects item 1.
        next = rest[std::min(path.item, int(rest.size()) - 1)];
    } else if (!mSampleGroups.isEmpty()) {
        const auto engine = texturesForGroup(mSampleGroups.first());
        if (engine && !engine->isEmpty())
            next = engine->first();
    }
    // The replacement is chosen before the file is deleted, so the brush's property does not name
    // a texture that is already gone.
    if (next)
        selectTexture(*next);

    mUserTextures.deleteTexture(removed);
    mSamples = texturesForGroup(kUserTexturesGroup);
    if (mSamples) {
        collectionView()->deleteItems({path});
        // The newest image serves as the group's cover, so removing it means the group's own cell
        // has to be drawn again.
        if (path.item == 0)
            collectionView()->reloadItems({{0, 0}});
    } else {
        collectionView()->setUserInteractionEnabled(false);
        collapseCurrentLevelForCellAtIndexPath({0, 0}, false);
    }
}
