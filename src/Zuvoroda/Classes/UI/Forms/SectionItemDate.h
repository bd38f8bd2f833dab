// SectionItemDate, the row of a calendar date: a date picker slides over the
// form and stays until "OK" is tapped.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QDate>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QCalendarWidget;
class QLabel;

class SectionItemDate : public SectionItem {
public:
    SectionItemDate(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* delegate);

    QJsonObject controls;
    std::optional<QString> opField;
    std::optional<QDate> date;

    /// How the operation keeps a date: "2014-03-09 00:00".
    static QString storedText(const QDate& date);
    /// None for a text that is not such a date.
    static std::optional<QDate> fromStoredText(const QString& text);
    /// "Mar 9, 2014"; no text without a date.
    static QString shownText(const std::optional<QDate>& date);

    uiTableViewCell* fillCell(uiTableView& table) override;
    std::optional<QJsonObject> toOpField() override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    /// Takes the picker away and shows the row's new date.
    void dismiss(uiTableViewController& controller) override;
    /// The "OK" button: the picker's date becomes the row's.
    void didChooseDate();

    /// While the picker shows.
    QPointer<QWidget> darkMask;
    QPointer<QCalendarWidget> datePicker;
    QPointer<uiTableViewController> saved_controller;
    std::optional<uiIndexPath> saved_indexPath;
};
