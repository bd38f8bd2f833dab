/*
 * Builds form rows from the JSON of design operations and collects edits back into one JSON
 * object. addOpDict() picks rows by the operation's class; a scripted operation is broken down by
 * parameter and looked up in parameterRows, whose factory functions hide the differing row
 * constructors. New rows go through addItem(), which gives the section ownership, and toDict()
 * later asks the modified ones for their fields.
 */
#include "Zuvoroda/Classes/UI/Forms/Section.h"

#include "Zuvoroda/Classes/UI/Forms/SectionItemDate.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesign.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorRows.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemImageField.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemLocation.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemTextField.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

namespace {

using MakeItem = SectionItem* (*)(const QJsonObject& parameter, const QJsonObject& operation,
                                  SectionItemDelegate* owner, const Section& section);

/// Rows that read their captions and controls from the parameter and their
/// value and index from the operation.
template <typename Item>
SectionItem* fromOperation(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* owner,
                           const Section&)
{
    // Owned by nobody until addOpDict() hands it to addItem().
    return new Item(parameter, operation, owner);
}

/// Rows that take the operation's index only.
template <typename Item>
SectionItem* fromIndex(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* owner,
                       const Section&)
{
    return new Item(parameter, ZuvorodaJSON::integer(operation.value(QStringLiteral("temp_id"))), owner);
}

/// A face profile's photo number counts the face profiles before it in its
/// section: the second of a pair is the other side of the face.
SectionItem* faceProfileRow(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* owner,
                            const Section& section)
{
    auto* item = new SectionItemFaceProfile(parameter, ZuvorodaJSON::integer(operation.value(QStringLiteral("temp_id"))),
                                            owner);
    // The new row is not in the section yet, so it does not count itself: the first gets 0, the
    // second 1. Adding it before counting would shift both by one.
    item->photoNumber = int(std::count_if(section.items().begin(), section.items().end(), [](const auto& earlier) {
        return dynamic_cast<const SectionItemFaceProfile*>(earlier.get()) != nullptr;
    }));
    return item;
}

/// The row class of each parameter class of a scripted operation.
struct ParameterRow {
    // Compared with the parameter's "class" text, so it must match exactly, case included.
    const char* parameterClass;
    MakeItem make;
};
// A parameter class not listed here yields no row. The lookup does not stop at a match, so a class
// listed twice would yield two rows.
const ParameterRow parameterRows[] = {
    {"DesignOperationTextParameter", fromOperation<SectionItemTextField>},
    {"DesignOperationTextureParameter", fromIndex<SectionItemImageField>},
    {"DesignOperationLogoParameter", fromIndex<SectionItemImageField>},
    {"DesignOperationDesignParameter", fromOperation<SectionItemDesign>},
    {"DesignOperationLocationParameter", fromOperation<SectionItemLocation>},
    {"DesignOperationSliderParameter", fromOperation<SectionItemSlider>},
    {"DesignOperationSelectParameter", fromOperation<SectionItemSelect>},
    // Rows set in an editor screen of their own.
    {"DesignOperationAudioParameter", fromOperation<SectionItemAudio>},
    {"DesignOperationFaceProfileParameter", faceProfileRow},
    {"DesignOperationFormParameter", fromOperation<SectionItemForm>},
    {"DesignOperationHandSizeParameter", fromOperation<SectionItemHandSize>},
    {"DesignOperationPixelArrayParameter", fromIndex<SectionItemPixelArray>},
    {"DesignOperationDateParameter", fromOperation<SectionItemDate>},
};

QString captionOr(const QJsonObject& operation, const QString& defaultCaption)
{
    // toString() gives an empty string for a missing key or a non-string value, so those cases end
    // in the default too.
    const QString caption = operation.value(QStringLiteral("description_en")).toString();
    return caption.isEmpty() ? defaultCaption : caption;
}

/// The row of a logo or texture operation: its picture's server path under
/// `pathKey`, its value under `opField`.
SectionItem* pictureOperationRow(const QJsonObject& operation, std::int32_t index, const QString& defaultCaption,
                                 const QString& opField, const QString& pathKey, SectionItemDelegate* owner)
{
    // Without a path the row gets no URL at all, as opposed to an empty one.
    std::optional<QString> imageUrl;
    // One arg() call with both texts fills both places in a single pass, so a percent sequence
    // inside the server name is not taken for a place marker.
    if (const auto path = ZuvorodaJSON::text(operation, pathKey))
        imageUrl = QStringLiteral("http://%1%2").arg(Zuvoroda::singleton().server(), *path);
    // The "__image__" value is passed as it stands, which means an undefined QJsonValue when the
    // operation lacks the key.
    return new SectionItemImageField(captionOr(operation, defaultCaption), index, opField, imageUrl,
                                     operation.value(QStringLiteral("__image__")), owner);
}

}  // namespace

Section::Section(const std::optional<QString>& groupLabel, int id, std::initializer_list<SectionItem*> initial)
    : label(groupLabel), sectionId(id)
{
    mItems.reserve(std::max<std::size_t>(initial.size(), 1));
    for (SectionItem* item : initial)
        addItem(item);
}

Section::~Section() = default;

// The pointer must come from new. It must not be null, since toDict() dereferences it, nor be
// added twice, since both owners would delete it.
void Section::addItem(SectionItem* item)
{
    mItems.emplace_back(item);
}

int Section::nbItems() const
{
    return int(mItems.size());
}

// The index is checked by assertion, so a build without assertions does not catch a bad one. The
// returned row can be changed although the method is const.
SectionItem& Section::item(int i) const
{
    Q_ASSERT(i >= 0 && i < nbItems());
    return *mItems[std::size_t(i)];
}

// Rows giving {a: 1, b: 2} and then {b: 3} result in {a: 1, b: 3}. A value that is itself an
// object is replaced whole, not merged.
QJsonObject Section::toDict() const
{
    QJsonObject dict;
    for (const auto& item : mItems) {
        if (!item->modified())
            continue;
        // A modified row may still have no op-field and is then left out.
        if (const std::optional<QJsonObject> fields = item->toOpField())
            for (auto entry = fields->begin(); entry != fields->end(); ++entry)
                dict.insert(entry.key(), entry.value());
    }
    return dict;
}

void Section::addOpDict(const QJsonValue& value, SectionItemDelegate* owner)
{
    if (!value.isObject())
        return;
    const QJsonObject operation = value.toObject();
    const std::int32_t index = ZuvorodaJSON::integer(operation.value(QStringLiteral("temp_id")));
    // When missing or not a string, the class becomes empty and matches no branch.
    const QString operationClass = operation.value(QStringLiteral("class")).toString();

    if (operationClass == QLatin1String("WriteTextDesignOperation")) {
        auto* item =
            new SectionItemTextField(captionOr(operation, QStringLiteral("Text")), index, QStringLiteral("str"), owner);
        // The operation's current text becomes the placeholder.
        item->placeHolder = operation.value(QStringLiteral("str")).toString();
        addItem(item);
    } else if (operationClass == QLatin1String("LogoDesignOperation")) {
        // The logo's value and its picture path have separate keys; the texture below uses one key
        // for both.
        addItem(pictureOperationRow(operation, index, QStringLiteral("Logo"), QStringLiteral("o_logo"),
                                    QStringLiteral("o_logo_url"), owner));
    } else if (operationClass == QLatin1String("TextureOperation")) {
        addItem(pictureOperationRow(operation, index, QStringLiteral("Texture"), QStringLiteral("texture"),
                                    QStringLiteral("texture"), owner));
    } else if (operationClass == QLatin1String("ScriptOperation")) {
        // toArray() gives an empty array when "__params__" is missing, so the loop then adds
        // nothing.
        for (const QJsonValue& parameter : operation.value(QStringLiteral("__params__")).toArray()) {
            const QString parameterClass = parameter.toObject().value(QStringLiteral("class")).toString();
            // Each row is added before the next parameter is handled, which lets faceProfileRow()
            // count its predecessors through *this.
            for (const ParameterRow& row : parameterRows)
                if (parameterClass == QLatin1String(row.parameterClass))
                    addItem(row.make(parameter.toObject(), operation, owner, *this));
        }
    }
}
