// The rows whose value is set in an editor screen of its own: an audio clip,
// a drawn curve, a face profile, a questionnaire, a hand size and a pixel
// drawing. Each shows one cell, asks the page for its editor's segue and
// keeps the editor's result, pictures included, with its parameter.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/CurveViewController.h"
#include "Zuvoroda/Classes/UI/Editors/FamilyViewController.h"
#include "Zuvoroda/Classes/UI/Editors/PhotoViewController.h"
#include "Zuvoroda/Classes/UI/Editors/PixelViewController.h"
#include "Zuvoroda/Classes/UI/Editors/RecordViewController.h"
#include "Zuvoroda/Classes/UI/Forms/NameSizeViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPicture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

class SectionItemAudio : public SectionItem, public RecordViewControllerDelegate {
public:
    /// `parameter` is one of `operation`'s "__params__".
    SectionItemAudio(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> audioOpField;
    std::optional<QString> audioUuid;
    /// The clip's address: "audioUrl" when the parameter has one, else the
    /// print service's path in "urls".
    std::optional<QString> audioUrl;
    QJsonObject urls;
    /// The page that opened the recorder.
    QPointer<uiTableViewController> parent;

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void recordViewControllerDidFinishWithAudioUuid(RecordViewController& controller, const QString& uuid,
                                                    const QString& url) override;
    void takeAudio(const QString& uuid, const QString& url);
};

class SectionItemCurve : public SectionItem, public CurveViewControllerDelegate {
public:
    SectionItemCurve(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> curveOpField, normalsOpField;
    /// None until the editor returns: the operation's are never read back.
    std::optional<QJsonArray> curve, normals;
    SectionItemPicture curveImage;
    /// The picture view of the last filled cell.
    QPointer<QLabel> imageView;

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void curveViewControllerDidFinishWithCurve(CurveViewController& controller, const std::vector<float>& curve,
                                               const std::vector<float>& normals, const QImage& curveImage) override;
    void takeCurve(const std::vector<float>& curve, const std::vector<float>& normals, const QImage& image);
};

class SectionItemFaceProfile : public SectionItem, public PhotoViewControllerDelegate {
public:
    SectionItemFaceProfile(const QJsonObject& parameter, std::int32_t opIndex, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> profileOpField, aspectratioOpField;
    std::optional<QJsonArray> profile;
    std::optional<float> aspectRatio;
    SectionItemPicture photo, profileImage;
    /// Its rank among its section's face profiles: odd ones show mirrored.
    int photoNumber = 1;
    QPointer<QLabel> imageView, profileView;

    /// The picture face-profile cells show before a photo is taken, shared
    /// by every row for the rest of the run.
    static const QImage& defaultPhoto();

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void photoViewControllerDidFinishWithProfile(PhotoViewController& controller,
                                                 const std::optional<std::vector<float>>& profile, float aspectRatio,
                                                 const QImage& photo, const QImage& profileImage) override;
    void takeProfile(const std::optional<std::vector<float>>& profile, float aspectRatio, const QImage& photo,
                     const QImage& profileImage);

private:
    void showPictures();
};

class SectionItemForm : public SectionItem, public NameSizeViewControllerDelegate {
public:
    SectionItemForm(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> opField;
    std::optional<QJsonArray> values;
    SectionItemPicture histogramImage;
    QPointer<QLabel> imageView;

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void nameSizeViewControllerDidFinishWithValues(NameSizeViewController& controller,
                                                   const std::vector<float>& values, const QImage& image) override;
    /// The questionnaire's answers and their chart.
    void takeValues(const std::vector<float>& values, const QImage& image);
};

class SectionItemHandSize : public SectionItem, public FamilyViewControllerDelegate {
public:
    SectionItemHandSize(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> opField;
    /// In centimetres, in single precision as the operation keeps it.
    float handsize = 0;
    QPointer<QLabel> sizeLabel;

    /// "25.4 cm", or in inches without the metric system.
    static QString sizeText(float centimetres);

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void familyViewControllerDidFinishWithHandSize(FamilyViewController& controller, float handSize) override;
    void takeHandSize(float centimetres);
};

class SectionItemPixelArray : public SectionItem, public PixelViewControllerDelegate {
public:
    SectionItemPixelArray(const QJsonObject& parameter, std::int32_t opIndex, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> opField;
    /// Rows of cells.
    std::optional<QJsonArray> pixels;
    SectionItemPicture drawing;
    QPointer<QLabel> imageView;

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void pixelViewControllerDidFinishWithPixels(PixelViewController& controller, const PixelGrid& pixels,
                                                const QImage& image) override;
    void takePixels(const PixelGrid& pixels, const QImage& image);
};
