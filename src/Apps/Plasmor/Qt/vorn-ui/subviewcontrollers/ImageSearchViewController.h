// ImageSearchViewController, the paint room's texture browser.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"
#include "Components/Qt/BladeController/BladeDelegates.h"
#include "Components/Qt/HierarchyNavigator/HierarchyNavigatorViewController.h"
#include "Framework/Platform/Bridge/akUserTextures.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

/// What the paint panel answers, optionally, to show the brush's texture.
class TextureThumbnailDelegate {
public:
    virtual ~TextureThumbnailDelegate() = default;
    virtual void updateTextureThumbnail(const QImage& thumbnail) = 0;
};

/// The blade in which the user chooses the projection paint brush's texture.
/// The top level lists the two import sources ("Photos", "Camera"), the
/// user's own images ("My Images", only while there are any) and the
/// engine's texture groups; opening a group shows its textures as the
/// second level, and tapping one makes it the brush's texture (the session
/// property "ak.tools.ProjPaintBrush.texture") and shows its thumbnail on
/// the paint panel. "Photos" adds a picture chosen in a file dialog to "My
/// Images"; this machine has no camera, which "Camera" reports. A long
/// press on one of the user's images offers to remove it.
///
/// The engine's groups are read once; the user library whenever a list of
/// its images is needed. Main thread only; the platform's application must
/// be set.
class ImageSearchViewController : public HierarchyNavigatorViewController, public BladeSubViewDelegate {
public:
    using ImageFileChooser = vornPictureFileChooser;

    static inline const QString kUserTexturesGroup = QStringLiteral("My Images");
    static inline const QString kTextureProperty = QStringLiteral("ak.tools.ProjPaintBrush.texture");
    static constexpr int kThumbnailPixels = 100;
    static constexpr int kLargestTexture = 512;

    explicit ImageSearchViewController(std::unique_ptr<HierarchyFlowLayout> layout, QWidget* parent = nullptr);

    /// Replaces the file dialog (tests); an empty chooser restores it.
    static void setImageFileChooser(ImageFileChooser chooser);

    void bladeWasRevealed() override;
    void bladeWasConcealed() override {}
    void setToolsViewDelegate(QWidget* panel) override { mToolsDelegate = panel; }
    bool isRegisteredForTool(const QString& tool) const override { return mRegisteredForTools.contains(tool); }

    /// The name without a leading ordering prefix of two digits and '_'.
    static QString labelForGroup(const QString& name);
    static bool isUserTexturesGroup(const QString& name) { return name == kUserTexturesGroup; }
    /// "My Images" newest first (nothing without a user library), or the
    /// engine group's textures in its order.
    std::optional<QList<akResourceImage>> texturesForGroup(const QString& name) const;
    void selectTexture(const akResourceImage& image);
    /// Asks whether to remove the user image of the cell.
    void performDeleteActionForCell(HierarchyCell& cell);
    /// Source 0 chooses a picture to add; source 1, the camera, is reported
    /// unavailable.
    void showImagePickerWithSource(int source);
    /// Adds the picture to "My Images", opens it and selects the picture; a
    /// null picture adds nothing.
    void addPickedImage(const QImage& picture);

    const QStringList& sampleGroups() const { return mSampleGroups; }
    const std::optional<QList<akResourceImage>>& samples() const { return mSamples; }
    const akUserTextures& userTextures() const { return mUserTextures; }

    int numberOfItemsInSection(HierarchyStripView& strip, int section) override;
    HierarchyCell* cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;
    void didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path) override;

private:
    void showThumbnailOfTexture(const QString& resourceName);
    void removeUserTexture(const HierarchyIndexPath& path);

    QStringList mRegisteredForTools{QStringLiteral("TextureBrowser")};
    QPointer<QWidget> mToolsDelegate;
    QStringList mSampleGroups;
    std::optional<QList<akResourceImage>> mSamples;
    akUserTextures mUserTextures{QStringLiteral("UserTextures")};
};
