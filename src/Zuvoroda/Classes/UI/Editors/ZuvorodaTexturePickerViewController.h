// ZuvorodaTexturePickerViewController, the choice of one texture of a named
// texture list of the print service, for a texture parameter of a design.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableViewController.h"

#include <QString>

#include <memory>
#include <optional>

class ZuvorodaTexturePickerViewController;

class ZuvorodaTexturePickerViewControllerDelegate {
public:
    virtual ~ZuvorodaTexturePickerViewControllerDelegate() = default;
    /// The texture's identifier and its picture's address; both none for
    /// "None", the address none for a texture without a picture.
    virtual void zuvorodaTexturePickerViewControllerDidPickTexture(ZuvorodaTexturePickerViewController& picker,
                                                                  const std::optional<QString>& texture,
                                                                  const std::optional<QString>& url) = 0;
};

class ZuvorodaTexturePickerViewController : public ZuvorodaGridTableViewController {
public:
    static constexpr char listPath[] = "/en/gallery/x_texture_list/";

    /// A new picker (the layout's scene "ZuvorodaTexturePickerViewController").
    static ZuvorodaTexturePickerViewController* zuvorodaTexturePickerViewController();

    explicit ZuvorodaTexturePickerViewController(QWidget* parent = nullptr);
    ~ZuvorodaTexturePickerViewController() override;

    /// The print service's texture list to show.
    QString textureList;
    /// A "None" row follows the textures.
    bool nullable = false;
    /// Not owned; must outlive the picker or be cleared.
    ZuvorodaTexturePickerViewControllerDelegate* delegate = nullptr;

    /// Stored for the caller; the screen does not read it.
    int completionButtonType() const { return mCompletionButtonType; }
    void setCompletionButtonType(int type) { mCompletionButtonType = type; }

    /// Asks for the list; the screen does so once when first shown.
    void loadTextures();
    /// Loaded, or a load failed.
    bool isLoaded() const;
    bool loadFailed() const;

    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    int mCompletionButtonType = 0;
};
