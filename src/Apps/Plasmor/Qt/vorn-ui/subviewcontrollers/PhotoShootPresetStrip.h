// PhotoShootPresetStrip, the render room's strip of light rigs, backgrounds,
// effects and frames.
#pragma once

#include "Components/Qt/HierarchyNavigator/HierarchyNavigatorViewController.h"
#include "Framework/Platform/Bridge/akResourceImage.h"

class PhotoShootToolsViewController;

/// One row of square cells for the panel's mode: the light rigs; "Photos",
/// "Camera", "Transparent", the user's own backgrounds ("My Backgrounds",
/// while there are any, opening to them newest first) and the background
/// presets; "None" and the effects; the four frames. A tap makes the choice
/// through the panel. Preset thumbnails come from the cache, or are made on
/// the panel's worker pool and shown when the cell still stands for them.
/// Main thread only.
class PhotoShootPresetStrip : public HierarchyNavigatorViewController {
public:
    static inline const QString kUserBackgrounds = QStringLiteral("My Backgrounds");
    static constexpr int kUserBackgroundsItem = 2;
    static constexpr int kThumbnailPixels = 100;

    PhotoShootPresetStrip(PhotoShootToolsViewController& panel, std::unique_ptr<HierarchyFlowLayout> layout,
                          QWidget* parent);

    /// The mode's items at the top level, the strip reloaded.
    void showMode(int mode);

    /// Source 0 chooses a photo to add; source 1, the camera, is reported
    /// unavailable.
    void showImagePickerWithSource(int source);
    /// Adds the photo to "My Backgrounds", opens the folder and makes it the
    /// background; a null photo adds nothing.
    void addPickedImage(const QImage& photo);
    /// Asks whether to remove the user background of the cell.
    void performDeleteActionForCell(HierarchyCell& cell);
    /// Removes the user background shown at `path`; a neighbour, or the
    /// preset held before, becomes the background first.
    void removeUserBackground(const HierarchyIndexPath& path);

    const QList<akResourceImage>& backgroundImages() const { return mBackgroundImages; }
    /// Thumbnail jobs queued and not yet back on the main thread.
    int pendingThumbnails() const { return mPendingThumbnails; }

    int numberOfItemsInSection(HierarchyStripView& strip, int section) override;
    HierarchyCell* cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;
    bool shouldSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;
    void didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;

private:
    void dressCell(HierarchyCell& cell, const HierarchyIndexPath& path);
    void queueThumbnail(HierarchyCell& cell, const HierarchyIndexPath& path);
    void refreshBackgroundImages();

    PhotoShootToolsViewController& mPanel;
    QList<akResourceImage> mBackgroundImages;
    int mPendingThumbnails = 0;
};
