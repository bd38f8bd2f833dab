/*
 * Turns a design operation's parameters into table rows whose value is made in a separate editor
 * screen, and turns the result back into JSON. A row reads its parameter when built, shows it in a
 * reusable cell, and on selection asks the page for a segue with itself as sender. The editor
 * answers through the row's delegate method, which hands on to a take method that stores the
 * result, marks the row modified and calls sendModification. toOpField then builds the operation's
 * fields from the stored values, and adds a "__params__" record from which an equal row can be
 * built later.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorRows.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTransform>

namespace {

// The fillCell methods find a cell's views by these tags. makeEditorCell counts up from
// pictureTag, so profileTag must stay one above it to name the second picture.
constexpr int pictureTag = 2;
constexpr int profileTag = 3;
// Fits the form's row height.
const QSize pictureSize(80, 40);

// The label is made without a parent and gets its place by joining the cell's control layout. Its
// fixed size holds the space even while it has no picture.
QLabel* addPicture(uiTableViewCell& cell, int tag)
{
    auto* picture = new QLabel;
    uiSetTag(picture, tag);
    picture->setFixedSize(pictureSize);
    picture->setAlignment(Qt::AlignCenter);
    formCellControls(cell)->addWidget(picture);
    return picture;
}

// `pictures` sets how many tagged picture views the cell gets: 0 adds none, 1 adds tag 2, and 2
// adds tags 2 and 3.
uiTableViewCell* makeEditorCell(const QString& identifier, int pictures)
{
    uiTableViewCell* cell = makeFormCell(identifier);
    // The stretch goes in before the pictures, so it takes the spare width and pushes them to the
    // end of the cell.
    formCellControls(*cell)->addStretch(1);
    for (int tag = pictureTag; tag < pictureTag + pictures; ++tag)
        addPicture(*cell, tag);
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// The identifier is given twice, here to the new cell and in fillCell to the table. Both must be
// the same text for a used cell to be found again.
uiTableViewCell* makeRecordCell()
{
    return makeEditorCell(QStringLiteral("recordCell"), 0);
}
uiTableViewCell* makeCurveCell()
{
    return makeEditorCell(QStringLiteral("curveEditorCell"), 1);
}
uiTableViewCell* makeFormRowCell()
{
    return makeEditorCell(QStringLiteral("formCell"), 1);
}
uiTableViewCell* makePixelCell()
{
    return makeEditorCell(QStringLiteral("pixelEditorCell"), 1);
}
uiTableViewCell* makeFaceProfileCell()
{
    uiTableViewCell* cell = makeEditorCell(QStringLiteral("faceProfileCell"), 2);
    // This is only a first picture for the new cell; showPictures writes the view again on each
    // fill.
    uiViewWithTag<QLabel>(cell, pictureTag)->setPixmap(QPixmap::fromImage(SectionItemFaceProfile::defaultPhoto()));
    return cell;
}
// The size text uses pictureTag although it is no picture. It is added with stretch 1 and aligned
// right, so it fills the width itself and needs no stretch before it.
uiTableViewCell* makeSizeCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("sizeCell"));
    QLabel* size = uiPlainLabel();
    uiSetTag(size, pictureTag);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formCellControls(*cell)->addWidget(size, 1);
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

/// The cell under `identifier` with the row's caption.
uiTableViewCell* captionedCell(uiTableView& table, const QString& identifier, uiTableViewCell* (*make)(),
                               const QString& label)
{
    // A reused cell may still hold the caption of the row it last served, so the caption is
    // written on every fill. Pictures and sizes have the same need, and the fillCell methods write
    // those themselves.
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(identifier, make);
    if (auto* caption = uiViewWithTag<QLabel>(cell, captionTag))
        caption->setText(label);
    return cell;
}

/// Writes a picture into a parameter record, as the image rows keep theirs.
void putPicture(QJsonObject& record, const QString& key, const SectionItemPicture& picture)
{
    // When text() gives nothing, the record gets no entry for `key`, rather than an empty one.
    if (const auto text = picture.text())
        record.insert(key, *text);
}

// Writes only when both the field's name and the value are there. An unset optional array stays
// unset when converted to `value` and is skipped, while an array that is set but empty is still
// written.
void putValue(QJsonObject& dict, const std::optional<QString>& field, const std::optional<QJsonValue>& value)
{
    if (field && value)
        dict.insert(*field, *value);
}

// Widening a float to double is exact, so the list holds the float's true value: 0.5f gives 0.5,
// but 0.1f gives about 0.1000000015.
QJsonArray numbers(const std::vector<float>& values)
{
    QJsonArray list;
    for (float value : values)
        list.append(double(value));
    return list;
}

// The record is wrapped in a list of one because "__params__" is a list of parameters. The keys
// put into it are those the constructors read, such as "urls" or "curveImage", so a renamed key
// must change in both places.
QJsonObject withRecord(QJsonObject dict, const QJsonObject& record)
{
    dict.insert(QStringLiteral("__params__"), QJsonArray{record});
    return dict;
}

}  // namespace

// ---- Audio

SectionItemAudio::SectionItemAudio(const QJsonObject& parameter, const QJsonObject& operation,
                                   SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Audio"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    // `controls` maps a control's name to the operation field that holds its value. Without an
    // entry the name stays unset, and the uuid is then neither read nor written.
    audioOpField = controlName(controls, QStringLiteral("value"));
    urls = parameter.value(QStringLiteral("urls")).toObject();
    if (const auto path = ZuvorodaJSON::text(urls, QStringLiteral("value")))
        audioUrl = QStringLiteral("http://%1%2").arg(Zuvoroda::singleton().server(), *path);
    if (audioOpField)
        audioUuid = ZuvorodaJSON::text(operation, *audioOpField);
    // This comes after the address built from "urls" so that it wins. toOpField stores a new
    // recording's address under this key, while "urls" may still name the earlier clip.
    if (const auto url = ZuvorodaJSON::text(parameter, QStringLiteral("audioUrl")))
        audioUrl = url;
    mType = Pushed;
}

uiTableViewCell* SectionItemAudio::fillCell(uiTableView& table)
{
    return captionedCell(table, QStringLiteral("recordCell"), &makeRecordCell, label);
}

// Only the uuid goes into the operation's own field; the addresses go into the record. `urls` is
// written back just as it was read, even after a new recording.
std::optional<QJsonObject> SectionItemAudio::toOpField()
{
    QJsonObject dict;
    if (audioUuid)
        putValue(dict, audioOpField, QJsonValue(*audioUuid));
    QJsonObject record = parameterRecord(controls);
    record.insert(QStringLiteral("urls"), urls);
    if (audioUrl)
        record.insert(QStringLiteral("audioUrl"), *audioUrl);
    return withRecord(dict, record);
}

void SectionItemAudio::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    parent = &controller;
    // performEditorSegue opens the recorder only if the sender is an audio row and the identifier
    // is this text, so the text must change in both places. The other rows' identifiers follow the
    // same rule.
    controller.performSegueWithIdentifier(QStringLiteral("configurableToRecord"), this);
}

void SectionItemAudio::recordViewControllerDidFinishWithAudioUuid(RecordViewController& /*controller*/,
                                                                  const QString& uuid, const QString& url)
{
    takeAudio(uuid, url);
}

// The uuid and address are replaced together, so they keep naming the same clip. sendModification
// comes last, so whoever it tells finds the row already in its new state. The cell shows only a
// caption and needs no redraw.
void SectionItemAudio::takeAudio(const QString& uuid, const QString& url)
{
    audioUuid = uuid;
    audioUrl = url;
    mModified = true;
    sendModification();
}

// ---- Curve

SectionItemCurve::SectionItemCurve(const QJsonObject& parameter, const QJsonObject& operation,
                                   SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Curve"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    curveOpField = controlName(controls, QStringLiteral("curve"));
    normalsOpField = controlName(controls, QStringLiteral("normals"));
    curveImage = SectionItemPicture::fromText(parameter.value(QStringLiteral("curveImage")));
    mType = Pushed;
}

uiTableViewCell* SectionItemCurve::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = captionedCell(table, QStringLiteral("curveEditorCell"), &makeCurveCell, label);
    // The view is kept so that takeCurve can show a new picture without another fill. The pointer
    // turns null by itself if the label is destroyed.
    imageView = uiViewWithTag<QLabel>(cell, pictureTag);
    curveImage.show(imageView);
    return cell;
}

// Before the editor returns, `curve` and `normals` are unset and their fields are left out. The
// result then holds just the record, with the picture read from the parameter if there was one.
std::optional<QJsonObject> SectionItemCurve::toOpField()
{
    QJsonObject dict;
    putValue(dict, curveOpField, curve);
    putValue(dict, normalsOpField, normals);
    QJsonObject record = parameterRecord(controls);
    putPicture(record, QStringLiteral("curveImage"), curveImage);
    return withRecord(dict, record);
}

void SectionItemCurve::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    controller.performSegueWithIdentifier(QStringLiteral("configurableToCurve"), this);
}

void SectionItemCurve::curveViewControllerDidFinishWithCurve(CurveViewController& /*controller*/,
                                                             const std::vector<float>& newCurve,
                                                             const std::vector<float>& newNormals,
                                                             const QImage& image)
{
    takeCurve(newCurve, newNormals, image);
}

void SectionItemCurve::takeCurve(const std::vector<float>& newCurve, const std::vector<float>& newNormals,
                                 const QImage& image)
{
    // The picture is stored first, because show draws from curveImage and toOpField later writes
    // the same picture.
    curveImage = image;
    curveImage.show(imageView);
    curve = numbers(newCurve);
    normals = numbers(newNormals);
    mModified = true;
    sendModification();
}

// ---- Face profile

SectionItemFaceProfile::SectionItemFaceProfile(const QJsonObject& parameter, std::int32_t index,
                                               SectionItemDelegate* owner)
{
    // The row gets the operation's index and no operation object, so an empty one is passed on. An
    // existing profile or aspect ratio is therefore not read here; both stay unset until the
    // editor returns.
    takeParameter(parameter, {}, QStringLiteral("Face profile"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    profileOpField = controlName(controls, QStringLiteral("profile"));
    aspectratioOpField = controlName(controls, QStringLiteral("aspectratio"));
    photo = SectionItemPicture::fromText(parameter.value(QStringLiteral("photo")));
    profileImage = SectionItemPicture::fromText(parameter.value(QStringLiteral("profileImage")));
    opIndex = index;
    mType = Pushed;
}

// The file is loaded on the first call and kept. If it cannot be read, the null image is kept too,
// and no later call tries again.
const QImage& SectionItemFaceProfile::defaultPhoto()
{
    static const QImage picture(Zuvoroda::resourcePath(QStringLiteral("select-first-photo.png")));
    return picture;
}

uiTableViewCell* SectionItemFaceProfile::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = captionedCell(table, QStringLiteral("faceProfileCell"), &makeFaceProfileCell, label);
    imageView = uiViewWithTag<QLabel>(cell, pictureTag);
    profileView = uiViewWithTag<QLabel>(cell, profileTag);
    showPictures();
    return cell;
}

// With photoNumber 1 the remainder is 1 and both pictures are flipped left to right; with 2 it is
// 0 and they are drawn as they are. The flip is for display only and leaves the stored pictures
// unchanged. A change of photoNumber shows only after the next call.
void SectionItemFaceProfile::showPictures()
{
    // The second photo of a pair is the other side of the face.
    const QTransform mirror = photoNumber % 2 ? QTransform::fromScale(-1, 1) : QTransform();
    (photo.isNull() ? SectionItemPicture(defaultPhoto()) : photo).show(imageView, mirror);
    profileImage.show(profileView, mirror);
}

std::optional<QJsonObject> SectionItemFaceProfile::toOpField()
{
    QJsonObject dict;
    putValue(dict, profileOpField, profile);
    if (aspectRatio)
        putValue(dict, aspectratioOpField, QJsonValue(double(*aspectRatio)));
    QJsonObject record = parameterRecord(controls);
    putPicture(record, QStringLiteral("photo"), photo);
    putPicture(record, QStringLiteral("profileImage"), profileImage);
    return withRecord(dict, record);
}

void SectionItemFaceProfile::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    controller.performSegueWithIdentifier(QStringLiteral("configurableToFaceProfile"), this);
}

void SectionItemFaceProfile::photoViewControllerDidFinishWithProfile(PhotoViewController& /*controller*/,
                                                                     const std::optional<std::vector<float>>& newProfile,
                                                                     float newAspectRatio, const QImage& newPhoto,
                                                                     const QImage& newProfileImage)
{
    takeProfile(newProfile, newAspectRatio, newPhoto, newProfileImage);
}

void SectionItemFaceProfile::takeProfile(const std::optional<std::vector<float>>& newProfile, float newAspectRatio,
                                         const QImage& newPhoto, const QImage& newProfileImage)
{
    // Both pictures must be stored before showPictures, which reads them from the row and not from
    // the arguments.
    photo = newPhoto;
    profileImage = newProfileImage;
    showPictures();
    // No profile is a valid result. It clears an earlier one, so toOpField leaves the profile
    // field out, while the aspect ratio is still stored and written.
    profile = newProfile ? std::optional(numbers(*newProfile)) : std::nullopt;
    aspectRatio = newAspectRatio;
    mModified = true;
    sendModification();
}

// ---- Questionnaire

SectionItemForm::SectionItemForm(const QJsonObject& parameter, const QJsonObject& operation,
                                 SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Form"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controlName(controls, QStringLiteral("form"));
    histogramImage = SectionItemPicture::fromText(parameter.value(QStringLiteral("histogramImage")));
    mType = Pushed;
}

uiTableViewCell* SectionItemForm::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = captionedCell(table, QStringLiteral("formCell"), &makeFormRowCell, label);
    imageView = uiViewWithTag<QLabel>(cell, pictureTag);
    histogramImage.show(imageView);
    return cell;
}

// The answers are not read back from the operation, so until the questionnaire returns its field
// is left out and only the record, with any stored chart, is given.
std::optional<QJsonObject> SectionItemForm::toOpField()
{
    QJsonObject dict;
    putValue(dict, opField, values);
    QJsonObject record = parameterRecord(controls);
    putPicture(record, QStringLiteral("histogramImage"), histogramImage);
    return withRecord(dict, record);
}

void SectionItemForm::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    controller.performSegueWithIdentifier(QStringLiteral("configurableToForm"), this);
}

void SectionItemForm::nameSizeViewControllerDidFinishWithValues(NameSizeViewController& /*controller*/,
                                                                const std::vector<float>& newValues,
                                                                const QImage& image)
{
    takeValues(newValues, image);
}

void SectionItemForm::takeValues(const std::vector<float>& newValues, const QImage& image)
{
    // The answers and their chart are replaced in the same call, so the picture in the record
    // keeps matching the values in the operation.
    values = numbers(newValues);
    histogramImage = image;
    histogramImage.show(imageView);
    mModified = true;
    sendModification();
}

// ---- Hand size

SectionItemHandSize::SectionItemHandSize(const QJsonObject& parameter, const QJsonObject& operation,
                                         SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Hand size"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controlName(controls, QStringLiteral("handsize"));
    // Unlike the curve and the questionnaire, the present size is read from the operation. A
    // missing number counts as 0, and since handsize has no unset state, toOpField writes that 0
    // whenever the field has a name.
    if (opField)
        handsize = float(ZuvorodaJSON::number(operation, *opField).value_or(0));
    mType = Pushed;
}

QString SectionItemHandSize::sizeText(float centimetres)
{
    if (Constants::isMetricSystem())
        return QString::asprintf("%.1f cm", double(centimetres));
    return QString::asprintf("%.1f in",
                             Constants::convertUnit(centimetres, QStringLiteral("cm"), QStringLiteral("in")));
}

uiTableViewCell* SectionItemHandSize::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = captionedCell(table, QStringLiteral("sizeCell"), &makeSizeCell, label);
    sizeLabel = uiViewWithTag<QLabel>(cell, pictureTag);
    sizeLabel->setText(sizeText(handsize));
    return cell;
}

std::optional<QJsonObject> SectionItemHandSize::toOpField()
{
    QJsonObject dict;
    // The float widens to double without loss, so the constructor's cast back to float gives the
    // same size again.
    putValue(dict, opField, QJsonValue(double(handsize)));
    return withRecord(dict, parameterRecord(controls));
}

void SectionItemHandSize::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    controller.performSegueWithIdentifier(QStringLiteral("configurableToSize"), this);
}

void SectionItemHandSize::familyViewControllerDidFinishWithHandSize(FamilyViewController& /*controller*/,
                                                                    float handSize)
{
    takeHandSize(handSize);
}

void SectionItemHandSize::takeHandSize(float centimetres)
{
    handsize = centimetres;
    // The label is null until the first fill and again once its cell is destroyed. The size is
    // stored before this check, so it is kept either way and shown at the next fill.
    if (sizeLabel)
        sizeLabel->setText(sizeText(handsize));
    mModified = true;
    sendModification();
}

// ---- Pixel array

SectionItemPixelArray::SectionItemPixelArray(const QJsonObject& parameter, std::int32_t index,
                                             SectionItemDelegate* owner)
{
    // As with the face profile, only the operation's index is known here, so earlier pixels are
    // not read and `pixels` stays unset until the editor returns.
    takeParameter(parameter, {}, QStringLiteral("Pixel array"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    opField = controlName(controls, QStringLiteral("pixels"));
    drawing = SectionItemPicture::fromText(parameter.value(QStringLiteral("drawing")));
    opIndex = index;
    mType = Pushed;
}

uiTableViewCell* SectionItemPixelArray::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = captionedCell(table, QStringLiteral("pixelEditorCell"), &makePixelCell, label);
    imageView = uiViewWithTag<QLabel>(cell, pictureTag);
    drawing.show(imageView);
    return cell;
}

std::optional<QJsonObject> SectionItemPixelArray::toOpField()
{
    QJsonObject dict;
    putValue(dict, opField, pixels);
    QJsonObject record = parameterRecord(controls);
    putPicture(record, QStringLiteral("drawing"), drawing);
    return withRecord(dict, record);
}

void SectionItemPixelArray::didSelect(const uiIndexPath& /*path*/, uiTableViewController& controller)
{
    controller.performSegueWithIdentifier(QStringLiteral("configurableToPixel"), this);
}

void SectionItemPixelArray::pixelViewControllerDidFinishWithPixels(PixelViewController& /*controller*/,
                                                                   const PixelGrid& grid, const QImage& image)
{
    takePixels(grid, image);
}

// Turns the grid into a list of row lists in the same order: {{0, 1}, {1, 0}} becomes
// [[0,1],[1,0]]. An empty grid gives an empty list, which still counts as set and is written by
// toOpField.
void SectionItemPixelArray::takePixels(const PixelGrid& grid, const QImage& image)
{
    drawing = image;
    drawing.show(imageView);
    QJsonArray rows;
    for (const std::vector<int>& row : grid) {
        QJsonArray cells;
        for (int cell : row)
            cells.append(cell);
        // append stores the row as it is at that moment, so it must come after the row's last
        // cell.
        rows.append(cells);
    }
    pixels = rows;
    mModified = true;
    sendModification();
}
