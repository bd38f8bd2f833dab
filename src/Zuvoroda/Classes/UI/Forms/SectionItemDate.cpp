/*
 * Turns a form parameter into a row showing a date and lets the user change it with a calendar
 * laid over the table. The constructor reads the stored text from the operation into `date`,
 * `fillCell` shows it, and `toOpField` writes it back. A tap runs `didSelect`, which leaves the
 * picker, the mask and the tapped path in members. "OK" runs `didChooseDate`, which changes `date`
 * and reports the modification, and `dismiss` then clears those members and reloads the row.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemDate.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>

namespace {

constexpr int dateTag = 2;
// The zeros and the colon are plain text to Qt's date format, so writing always ends in " 00:00"
// and reading demands it: "2014-03-09 12:30" gives no date.
const QString storedPattern = QStringLiteral("yyyy-MM-dd 00:00");

uiTableViewCell* makeDateCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("dateCell"));
    auto* shown = new QLabel;
    uiSetTag(shown, dateTag);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formCellControls(*cell)->addWidget(shown, 1);
    return cell;
}

}  // namespace

SectionItemDate::SectionItemDate(const QJsonObject& parameter, const QJsonObject& operation,
                                 SectionItemDelegate* owner)
{
    takeParameter(parameter, operation, QStringLiteral("Date"), owner);
    controls = parameter.value(QStringLiteral("controls")).toObject();
    // `controls` has to be set first, since the name of the operation's field is looked up in it.
    // Without that name `date` stays empty.
    opField = controlName(controls, QStringLiteral("date"));
    if (opField)
        if (const auto text = ZuvorodaJSON::text(operation, *opField))
            date = fromStoredText(*text);
    mType = Modal;
}

QString SectionItemDate::storedText(const QDate& day)
{
    return QLocale::c().toString(day, storedPattern);
}

std::optional<QDate> SectionItemDate::fromStoredText(const QString& text)
{
    const QDate day = QLocale::c().toDate(text, storedPattern);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString SectionItemDate::shownText(const std::optional<QDate>& day)
{
    // The C locale keeps the month names English whatever the system's language.
    return day ? QLocale::c().toString(*day, QStringLiteral("MMM d, yyyy")) : QString();
}

uiTableViewCell* SectionItemDate::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("dateCell"), &makeDateCell);
    if (auto* caption = uiViewWithTag<QLabel>(cell, captionTag))
        caption->setText(label);
    // Set even without a date, so that the empty text replaces what a reused cell showed for
    // another row.
    if (auto* shown = uiViewWithTag<QLabel>(cell, dateTag))
        shown->setText(shownText(date));
    return cell;
}

std::optional<QJsonObject> SectionItemDate::toOpField()
{
    QJsonObject dict;
    // Without a date the field is left out rather than written empty, while "__params__" goes in
    // either way.
    if (opField && date)
        dict.insert(*opField, storedText(*date));
    dict.insert(QStringLiteral("__params__"), QJsonArray{parameterRecord(controls)});
    return dict;
}

void SectionItemDate::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    uiTableView* table = controller.tableView();
    // The mask is made before the calendar because later siblings are stacked above earlier ones.
    darkMask = new QWidget(table);
    darkMask->setGeometry(table->rect());
    darkMask->setAutoFillBackground(true);
    QPalette shade = darkMask->palette();
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    darkMask->setPalette(shade);
    darkMask->show();

    datePicker = new QCalendarWidget(table);
    // Days after today cannot be picked.
    datePicker->setMaximumDate(QDate::currentDate());
    if (date)
        datePicker->setSelectedDate(*date);
    datePicker->setAutoFillBackground(true);
    datePicker->resize(qMin(table->width(), 400), 300);
    datePicker->show();

    saved_controller = &controller;
    saved_indexPath = path;

    if (uiNavigationController* navigation = controller.navigationController()) {
        navigation->navigationItem(&controller).toolbarItems = {
            nullptr, uiBarButtonItem(QStringLiteral("OK"), uiBarButtonStyle::Done, datePicker, [this] {
                didChooseDate();
            }),
            nullptr};
        navigation->setToolbarHidden(false, true);
        navigation->updateBars();
    }

    // Centres the picker and slides it in from above the table. In a table 768 wide and 1000 high
    // the 400 by 300 picker gets x = 184 and moves from y = -300 to y = 350.
    const int x = (table->width() - datePicker->width()) / 2;
    auto* slide = new QPropertyAnimation(datePicker, "pos", datePicker);
    slide->setDuration(500);
    slide->setStartValue(QPoint(x, -datePicker->height()));
    slide->setEndValue(QPoint(x, table->height() / 2 - datePicker->height() / 2));
    slide->start(QAbstractAnimation::DeleteWhenStopped);

    table->deselectRowAtIndexPath(path, true);
}

void SectionItemDate::didChooseDate()
{
    // The pointer is empty once `dismiss` has run, so a late call changes nothing.
    if (!datePicker)
        return;
    date = datePicker->selectedDate();
    mModified = true;
    sendModification();
}

void SectionItemDate::dismiss(uiTableViewController& controller)
{
    if (uiNavigationController* navigation = controller.navigationController()) {
        navigation->navigationItem(&controller).toolbarItems.clear();
        navigation->setToolbarHidden(true, true);
        navigation->updateBars();
    }
    // The picker's "OK" button may be the caller.
    for (QWidget* shown : {static_cast<QWidget*>(datePicker), darkMask.data()})
        if (shown) {
            // Hiding takes effect at once, while `deleteLater` waits for the event loop, so a
            // button still handling its click is not destroyed under it.
            shown->hide();
            shown->deleteLater();
        }
    // Cleared now, before the widgets are really gone, so a second `dismiss` finds nothing to
    // remove. The path is reset only after the reload that needs it.
    datePicker = nullptr;
    darkMask = nullptr;
    if (saved_indexPath)
        controller.tableView()->reloadRowsAtIndexPaths({*saved_indexPath}, false);
    saved_indexPath.reset();
    saved_controller = nullptr;
}
