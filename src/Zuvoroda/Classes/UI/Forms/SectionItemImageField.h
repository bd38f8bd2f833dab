// SectionItemImageField, the row of a picture parameter (a logo, a
// texture): a picture from the user's files, uploaded and registered as a
// texture of the print service, or one texture of a server list picked in
// the texture picker. The value is the service's identifier of it.
#pragma once

#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPicture.h"
#include "Zuvoroda/Client/ZuvorodaUploadFile.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class VevodavoDUZODuzirid;

class SectionItemImageField : public SectionItem,
                              public ZuvorodaTexturePickerViewControllerDelegate,
                              private ZuvorodaUploadFileDelegate,
                              private uiHTTPRequestDelegate {
public:
    /// Largest picture read from the user's files, in megabytes of pixels.
    static constexpr int allocationLimitMB = 256;
    static constexpr qreal height = 84;

    /// A logo or texture operation's row: the value is the reply's "id".
    /// `image` is the operation's "__image__" as it keeps it: PNG bytes in
    /// base64 text.
    SectionItemImageField(const QString& label, std::int32_t opIndex, const std::optional<QString>& opField,
                          const std::optional<QString>& imageUrl, const QJsonValue& image,
                          SectionItemDelegate* delegate);
    /// A picture parameter's row: the value is the reply's "uuid", and a
    /// texture picked from the parameter's "choices" list is taken.
    SectionItemImageField(const QJsonObject& parameter, std::int32_t opIndex, SectionItemDelegate* delegate);
    ~SectionItemImageField() override;

    std::optional<QString> opField;
    /// The texture's identifier; undefined until one is set.
    QJsonValue value = QJsonValue::Undefined;
    std::optional<QString> imageUrl;
    /// The operation's picture, or the one chosen on this device; null
    /// without.
    SectionItemPicture image;
    QJsonObject controls;
    QJsonObject urls;
    /// A server texture list: the row opens the texture picker on it.
    std::optional<QString> choices;
    bool use_uuid = false;

    /// Tall enough for the picture.
    qreal rowHeight(uiTableView& table) override;
    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    std::optional<QJsonObject> toOpField() override;

    /// The texture picker or, without `choices`, a file dialog for pictures.
    void presentImagePicker(uiTableViewController& controller);
    /// The file dialog's answer: the picture is read, shown and uploaded. A
    /// file that is no PNG or JPEG picture, or too large, is refused with an
    /// alert.
    void imagePickerDidPickFile(const QString& path);
    void imagePickerDidPickImage(const QImage& picked);
    /// Posts the picture as "image.png"; its key is then registered.
    void uploadImage(const QImage& picture);
    /// The texture picker's answer; none for its empty choice.
    void zuvorodaTexturePickerViewControllerDidPickTexture(ZuvorodaTexturePickerViewController& picker,
                                                           const std::optional<QString>& texture,
                                                           const std::optional<QString>& url) override;
    void didPickTexture(const std::optional<QString>& texture, const std::optional<QString>& url);

    QLabel* imageView() const { return mImageView; }
    QProgressBar* progressView() const { return mProgressView; }
    bool isUploading() const { return mUploadFile || mTextureRequest; }

private:
    void zuvorodaUploadFileDidSucceedWithKey(ZuvorodaUploadFile& upload, const QString& key) override;
    void zuvorodaUploadFileDidFailWithError(ZuvorodaUploadFile& upload, const uiHTTPError& error) override;
    void zuvorodaUploadFileDidProgress(ZuvorodaUploadFile& upload, float progress) override;
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

    /// The picture of the current value: the chosen one, else the one at
    /// `imageUrl`, else the default.
    void showValuePicture();
    /// Says what failed and shows the value's picture again.
    void failUpload(const QString& message);
    void hideProgress();

    QPointer<QLabel> mImageView;
    QPointer<QProgressBar> mProgressView;
    /// The picture the value had before the one being uploaded.
    SectionItemPicture mPreviousImage;
    std::unique_ptr<ZuvorodaUploadFile> mUploadFile;
    std::unique_ptr<VevodavoDUZODuzirid> mTextureRequest;
};
