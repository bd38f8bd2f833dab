/*
 * A form row whose picture the user replaces, either from a local file or from a texture list. A
 * local picture is shown at once, then sent as PNG; the key of that upload goes into a second
 * request, and the identifier in its reply becomes `value` and is reported through
 * sendModification(). A failure in either step restores mPreviousImage and leaves `value` as it
 * was. A texture from the list needs neither request and sets `value` and `imageUrl` directly. The
 * cell's widgets are held weakly, so an answer that arrives without a cell changes the data and
 * skips the drawing.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemImageField.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

const QString failureTitle = QStringLiteral("Upload Failed");

/// The picture the first filled cell shows before it has a value: every
/// image field's default for the rest of the run.
QPixmap& defaultPicture()
{
    // Built on the first call, since a QPixmap needs the running application object and could not
    // be a plain global.
    static QPixmap picture;
    return picture;
}

uiTableViewCell* makeImageFieldCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("imageFieldCell"));
    auto* pictureColumn = new QVBoxLayout;
    auto* picture = new QLabel;
    // fillCell() finds the picture by tag 2 and the progress bar by tag 3, so the numbers must
    // agree there.
    uiSetTag(picture, 2);
    picture->setFixedSize(64, 64);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(Zuvoroda::singleton().placeholderImage());
    auto* progress = new QProgressBar;
    uiSetTag(progress, 3);
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setFixedSize(64, 6);
    progress->hide();
    pictureColumn->addWidget(picture);
    pictureColumn->addWidget(progress);
    formCellControls(*cell)->addStretch(1);
    formCellControls(*cell)->addLayout(pictureColumn);
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

QByteArray pngData(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

void showScaled(QLabel* view, const QPixmap& picture)
{
    // A null pixmap empties the label and cannot be scaled. Any other keeps its proportions: 200 x
    // 100 in the 64 x 64 label becomes 64 x 32.
    if (picture.isNull())
        view->setPixmap(picture);
    else
        view->setPixmap(picture.scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

SectionItemImageField::SectionItemImageField(const QString& label, std::int32_t opIndex,
                                             const std::optional<QString>& opField,
                                             const std::optional<QString>& imageUrl, const QJsonValue& image,
                                             SectionItemDelegate* delegate)
    : opField(opField), imageUrl(imageUrl), image(SectionItemPicture::fromText(image))
{
    // `use_uuid` stays false for this kind of row, so requestFinished() reads "id" and
    // didPickTexture() ignores its call.
    this->label = label;
    this->opIndex = opIndex;
    this->delegate = delegate;
    mType = InPlace;
}

SectionItemImageField::SectionItemImageField(const QJsonObject& parameter, std::int32_t opIndex,
                                             SectionItemDelegate* delegate)
{
    takeParameter(parameter, QJsonObject{{QStringLiteral("temp_id"), opIndex}}, QStringLiteral("Choose a picture"),
                  delegate);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controlName(controls, QStringLiteral("value"));
    urls = parameter.value(QStringLiteral("urls")).toObject();
    // The path follows the server name directly, so it has to bring its own leading slash.
    if (const auto path = ZuvorodaJSON::text(urls, QStringLiteral("value")))
        imageUrl = QStringLiteral("http://%1%2").arg(Zuvoroda::singleton().server(), *path);
    choices = ZuvorodaJSON::text(parameter, QStringLiteral("choices"));
    // Read after "urls" so that it wins: toOpField() writes the address of a picked texture under
    // this key.
    if (const auto url = ZuvorodaJSON::text(parameter, QStringLiteral("imageUrl")))
        imageUrl = url;
    image = SectionItemPicture::fromText(parameter.value(QStringLiteral("__image__")));
    mType = choices ? Pushed : InPlace;
    use_uuid = true;
}

SectionItemImageField::~SectionItemImageField()
{
    // The row is the delegate of a registration still under way, so the request is let go before
    // the row disappears.
    ZuvorodaRequestConventions::letGo(mTextureRequest);
}

qreal SectionItemImageField::rowHeight(uiTableView& /*table*/)
{
    return height;
}

uiTableViewCell* SectionItemImageField::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("imageFieldCell"), &makeImageFieldCell);
    mImageView = uiViewWithTag<QLabel>(cell, 2);
    mProgressView = uiViewWithTag<QProgressBar>(cell, 3);
    // Taken before showValuePicture() runs, while the label still holds the placeholder;
    // afterwards the value's own picture would become the default of all image rows.
    if (defaultPicture().isNull() && mImageView)
        defaultPicture() = mImageView->pixmap();
    showValuePicture();
    if (auto* caption = uiViewWithTag<QLabel>(cell, 1))
        caption->setText(label);
    return cell;
}

void SectionItemImageField::showValuePicture()
{
    if (!mImageView)
        return;
    if (!image.isNull())
        image.show(mImageView);
    else if (imageUrl)
        Zuvoroda::setImageViewURL(mImageView, *imageUrl);
    else
        showScaled(mImageView, defaultPicture());
}

void SectionItemImageField::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    controller.tableView()->deselectRowAtIndexPath(path, true);
    presentImagePicker(controller);
}

void SectionItemImageField::presentImagePicker(uiTableViewController& controller)
{
    if (choices) {
        controller.performSegueWithIdentifier(QStringLiteral("configurableToTextureList"), this);
        return;
    }
    auto* dialog = new QFileDialog(&controller, label, QString(), QStringLiteral("Pictures (*.png *.jpg *.jpeg)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the row as context object, the connection ends if the row is destroyed while the dialog
    // is open. A cancelled dialog sends no fileSelected, so nothing changes.
    QObject::connect(dialog, &QFileDialog::fileSelected, this,
                     [this](const QString& path) { imagePickerDidPickFile(path); });
    dialog->open();
}

void SectionItemImageField::imagePickerDidPickFile(const QString& path)
{
    QImageReader reader(path);
    // Must be set before read(). At 4 bytes a pixel, 8192 x 8192 just reaches the 256 MB.
    reader.setAllocationLimit(allocationLimitMB);
    // The dialog filters by file name; this checks what the reader recognises. An unreadable file
    // has an empty format, so `picked` stays null and ends in the same alert as a failed read.
    const QByteArray format = reader.format();
    QImage picked;
    if (format == "png" || format == "jpeg")
        picked = reader.read();
    if (picked.isNull()) {
        showBlockAlertView(mImageView ? mImageView->window() : Zuvoroda::alertParent(), QStringLiteral("Picture"),
                           QStringLiteral("This file is not a PNG or JPEG picture this device can read."),
                           QStringLiteral("OK"));
        return;
    }
    imagePickerDidPickImage(picked);
}

void SectionItemImageField::imagePickerDidPickImage(const QImage& picked)
{
    // A second pick during an upload must not save the first one, which never became the value.
    // With P as the value's picture, picking A and then B keeps P, and a failure of B returns to
    // P.
    if (!isUploading())
        mPreviousImage = image;
    image = picked;
    showValuePicture();
    uploadImage(picked);
}

void SectionItemImageField::uploadImage(const QImage& picture)
{
    if (mProgressView) {
        mProgressView->setValue(0);
        mProgressView->show();
    }
    // The delegate base is private, so the conversion is made here, inside the class;
    // std::make_unique could not do it.
    ZuvorodaUploadFileDelegate* receiver = this;
    mUploadFile = std::make_unique<ZuvorodaUploadFile>(pngData(picture), QStringLiteral("image.png"),
                                                       QStringLiteral("image/png"), receiver);
    mUploadFile->start();
}

void SectionItemImageField::zuvorodaUploadFileDidProgress(ZuvorodaUploadFile& /*upload*/, float progress)
{
    // `progress` is a fraction of the whole: 0.5 puts the bar at 500 of 1000.
    if (mProgressView)
        mProgressView->setValue(int(progress * mProgressView->maximum()));
}

void SectionItemImageField::zuvorodaUploadFileDidSucceedWithKey(ZuvorodaUploadFile& /*upload*/, const QString& key)
{
    mUploadFile.reset();
    ZuvorodaRequestConventions::letGo(mTextureRequest);
    // The key is percent-encoded so that a character such as & or = in it cannot split the query.
    mTextureRequest = std::make_unique<VevodavoDUZODuzirid>(
        QStringLiteral("/en/api/texture/new/?key=%1").arg(uiHTTPRequest::percentEncoded(key)));
    // From here mTextureRequest keeps isUploading() true in place of mUploadFile.
    mTextureRequest->setDelegate(this);
    mTextureRequest->startAsynchronous();
    if (mProgressView)
        mProgressView->setValue(mProgressView->maximum());
}

void SectionItemImageField::zuvorodaUploadFileDidFailWithError(ZuvorodaUploadFile& /*upload*/, const uiHTTPError& error)
{
    mUploadFile.reset();
    failUpload(QStringLiteral("The picture could not be uploaded: %1").arg(error.description));
}

void SectionItemImageField::requestFinished(uiHTTPRequest& request)
{
    const auto reply = ZuvorodaJSON::object(request.responseString());
    ZuvorodaRequestConventions::letGo(mTextureRequest);
    // A reply that is no JSON object and one without the wanted key both give Undefined, which the
    // type test below turns into a failure, as it does a null identifier.
    const QJsonValue key = reply ? reply->value(use_uuid ? QStringLiteral("uuid") : QStringLiteral("id"))
                                 : QJsonValue(QJsonValue::Undefined);
    if (!key.isString() && !key.isDouble()) {
        failUpload(QStringLiteral("The print service did not register the picture."));
        return;
    }
    // `value` changes here and not at the pick, so a failed upload has no identifier to undo.
    value = key;
    mModified = true;
    hideProgress();
    sendModification();
}

void SectionItemImageField::requestFailed(uiHTTPRequest& request)
{
    // The description is copied before the request that holds the error is let go.
    const QString reason = request.error() ? request.error()->description : QString();
    ZuvorodaRequestConventions::letGo(mTextureRequest);
    failUpload(QStringLiteral("The print service did not register the picture: %1").arg(reason));
}

void SectionItemImageField::failUpload(const QString& message)
{
    hideProgress();
    // Restored before showValuePicture(), which draws whatever `image` holds.
    image = mPreviousImage;
    showValuePicture();
    showBlockAlertView(mImageView ? mImageView->window() : Zuvoroda::alertParent(), failureTitle, message,
                       QStringLiteral("OK"));
}

void SectionItemImageField::hideProgress()
{
    if (mProgressView)
        mProgressView->hide();
}

void SectionItemImageField::zuvorodaTexturePickerViewControllerDidPickTexture(
    ZuvorodaTexturePickerViewController& /*picker*/, const std::optional<QString>& texture,
    const std::optional<QString>& url)
{
    didPickTexture(texture, url);
}

void SectionItemImageField::didPickTexture(const std::optional<QString>& texture, const std::optional<QString>& url)
{
    if (!use_uuid)
        return;
    // No texture makes the value undefined, which toOpField() writes as an empty text.
    value = texture ? QJsonValue(*texture) : QJsonValue(QJsonValue::Undefined);
    imageUrl = url;
    // A picture kept here would hide the texture, because showValuePicture() prefers it to
    // `imageUrl`, and toOpField() would still write it as "__image__".
    image = SectionItemPicture();
    if (mImageView) {
        if (url)
            Zuvoroda::setImageViewURL(mImageView, *url);
        else
            showScaled(mImageView, defaultPicture());
    }
    mModified = true;
    sendModification();
}

std::optional<QJsonObject> SectionItemImageField::toOpField()
{
    QJsonObject dict;
    // Inserting Undefined into a QJsonObject removes the key, so an unset value is written as an
    // empty text to keep the key present.
    if (opField)
        dict.insert(*opField, value.isUndefined() ? QJsonValue(QString()) : value);
    if (const auto text = image.text())
        dict.insert(QStringLiteral("__image__"), *text);
    // The parameter's own record travels with the value, with "urls" and "imageUrl" under the
    // names the parameter constructor reads.
    QJsonObject record = parameterRecord(controls);
    record.insert(QStringLiteral("urls"), urls);
    if (imageUrl)
        record.insert(QStringLiteral("imageUrl"), *imageUrl);
    dict.insert(QStringLiteral("__params__"), QJsonArray{record});
    return dict;
}
