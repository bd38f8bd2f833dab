// Section, one group of a design form's rows under a header, and the rows
// the operations of a configurable design give.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class Section {
public:
    /// The items are owned from now on.
    Section(const std::optional<QString>& label, int sectionId, std::initializer_list<SectionItem*> items = {});
    ~Section();

    std::optional<QString> label;
    /// The owner's tag for the group.
    int sectionId = 0;

    /// Owned from now on.
    void addItem(SectionItem* item);
    int nbItems() const;
    SectionItem& item(int i) const;
    const std::vector<std::unique_ptr<SectionItem>>& items() const { return mItems; }

    /// The union of the modified items' op-field dictionaries, later items'
    /// keys replacing earlier ones'.
    QJsonObject toDict() const;
    /// Appends the rows that show one operation of a design; an operation
    /// without rows, or a null one, adds none.
    void addOpDict(const QJsonValue& operation, SectionItemDelegate* delegate);

private:
    std::vector<std::unique_ptr<SectionItem>> mItems;
};
