// SectionItem, one row of a design form: it fills its cell, opens its
// editor and tells its owner what the user changed, as the operation keys
// to change (its op-field dictionary).
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
class SectionItem;
class uiTableView;
class uiTableViewCell;
class uiTableViewController;
struct uiIndexPath;

/// The owner of a form's rows: the design page, which applies each edit to
/// the design.
class SectionItemDelegate {
public:
    virtual ~SectionItemDelegate() = default;
    virtual void didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender) = 0;
};

/// The base of every row; the defaults are those of a row without editor.
/// Main thread only.
class SectionItem : public QObject {
public:
    /// How the row's editor is shown.
    enum Type { InPlace = 0, Modal = 1, Pushed = 2 };

    SectionItem();
    ~SectionItem() override;

    QString label;
    bool optional = false;
    /// The surcharge shown after "Optional"; none without.
    std::optional<QString> price;
    /// Not owned; outlives the item.
    SectionItemDelegate* delegate = nullptr;
    /// The "temp_id" of the operation the item edits.
    std::int32_t opIndex = 0;

    bool modified() const { return mModified; }
    int type() const { return mType; }

    /// Writes the optional marker into the cell's view tagged 1000, when it
    /// has one.
    virtual void configureCell(uiTableViewCell& cell);
    /// The item's cell, dequeued from the table and filled; the base has none.
    virtual uiTableViewCell* fillCell(uiTableView& table);
    /// 0 means the table's own row height.
    virtual qreal rowHeight(uiTableView& table);
    /// The questionnaire's: sets or adds the item's number in `params`.
    virtual void contributeToParams(std::vector<float>& params);
    /// The questionnaire's: nothing when the input is acceptable, otherwise
    /// the alert the item has shown.
    virtual QWidget* validate();
    /// The op-field dictionary of the current value; none in the base.
    virtual std::optional<QJsonObject> toOpField();
    /// The row was selected, by the user or by the owner's guided walk.
    virtual void didSelect(const uiIndexPath& path, uiTableViewController& controller);
    /// Closes the item's editor once the owner has taken the value.
    virtual void dismiss(uiTableViewController& controller);

protected:
    /// Tells the delegate, when there is one, of the completed edit.
    void sendModification();
    /// Reads the keys every parameter row shares: the caption ("description_en",
    /// `defaultCaption` when null or empty), "optional", "price" and
    /// "modified" when present, and the operation's "temp_id"; the owner
    /// becomes the delegate.
    void takeParameter(const QJsonObject& parameter, const QJsonObject& operation, const QString& defaultCaption,
                       SectionItemDelegate* owner);
    /// The parameter's record in an op-field dictionary: its controls and
    /// `modified`, with the row's own keys added by the caller.
    QJsonObject parameterRecord(const QJsonObject& controls) const;
    /// The operation key a "controls" entry names; none when it names none.
    static std::optional<QString> controlName(const QJsonObject& controls, const QString& key);

    bool mModified = false;
    int mType = InPlace;
};
