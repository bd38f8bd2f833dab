#include "FormTestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>

namespace formtest {

FormTestHost::FormTestHost() : uiTableViewController(uiTableViewStyle::Grouped)
{
    setWindowTitle(QStringLiteral("Design"));
}

FormTestHost::~FormTestHost()
{
    // The rows' cells go with the table, before the rows.
    delete tableView();
}

void FormTestHost::showOperations(const QJsonArray& operations)
{
    auto section = std::make_unique<Section>(QStringLiteral("Customize"), 1);
    for (const QJsonValue& operation : operations)
        section->addOpDict(operation, this);
    sections.push_back(std::move(section));
    tableView()->reloadData();
}

uiTableViewCell* FormTestHost::cell(int section, int row) const
{
    return tableView()->cellForRowAtIndexPath({section, row});
}

SectionItem& FormTestHost::item(const uiIndexPath& path) const
{
    return sections[std::size_t(path.section)]->item(path.row);
}

int FormTestHost::numberOfSectionsInTableView(uiTableView&)
{
    return int(sections.size());
}

int FormTestHost::numberOfRowsInSection(uiTableView&, int section)
{
    return sections[std::size_t(section)]->nbItems();
}

std::optional<QString> FormTestHost::titleForHeaderInSection(uiTableView&, int section)
{
    return sections[std::size_t(section)]->label;
}

uiTableViewCell* FormTestHost::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    uiTableViewCell* cell = item(path).fillCell(table);
    if (cell)
        item(path).configureCell(*cell);
    return cell;
}

std::optional<qreal> FormTestHost::heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    return item(path).rowHeight(table);
}

bool FormTestHost::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    item(path).didSelect(path, *this);
    return true;
}

void FormTestHost::didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender)
{
    edits.push_back({opIndex, dict});
    if (design) {
        if (design->printingOptions)
            design->printingOptions->price.reset();
        design->updateOperation(opIndex, dict);
    }
    if (sender.type() != SectionItem::InPlace)
        sender.dismiss(*this);
}

void FormTestHost::performSegueWithIdentifier(const QString& identifier, QObject* /*sender*/)
{
    segues << identifier;
}

HostWindow::HostWindow()
{
    window.resize(768, 1024);
    window.show();
    navigation->present(&window, false);
}

HostWindow::~HostWindow()
{
    delete navigation;
}

QString HostWindow::savePicture(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    window.grab().save(path);
    return path;
}

}  // namespace formtest
