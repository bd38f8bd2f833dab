#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaPickerCell.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignLookups.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const QString designCellIdentifier = QStringLiteral("DesignCellIdentifier");
const QString searchingCellIdentifier = QStringLiteral("SearchingCellIdentifier");
const QString favoritesList = QStringLiteral("<favorites>");
const QString privateList = QStringLiteral("<private>");
constexpr std::uint32_t pageSize = 25;

DesignPickerViewController::ConfigurableSegue& configurableSegueHandler()
{
    static DesignPickerViewController::ConfigurableSegue handler;
    return handler;
}

/// The member number of a "<public:%d>" name, read as its start.
std::optional<std::int32_t> publicMember(const QString& name)
{
    int member = 0;
    if (std::sscanf(name.toUtf8().constData(), "<public:%d>", &member) == 1)
        return member;
    return std::nullopt;
}

}  // namespace

/// An entry of a list; null stands for "None".
using Entry = vx::Reference<Design>;

struct DesignPickerViewController::Private {
    /// The main list's entries and those the running query gathers: one
    /// list under two names until a search gathers apart.
    std::shared_ptr<QList<Entry>> defaultListContent;
    std::shared_ptr<QList<Entry>> searchListContent;
    /// A search is open: the table shows the search's results.
    bool showingResults = false;
    /// The last query failed: the paging row offers to try again.
    bool failed = false;
    std::unique_ptr<DesignLookup> lookup;
    QTimer delayedStart;
};

void DesignPickerViewController::setConfigurableSegue(ConfigurableSegue segue)
{
    configurableSegueHandler() = std::move(segue);
}

DesignPickerViewController* DesignPickerViewController::designPickerViewController()
{
    return new DesignPickerViewController;
}

DesignPickerViewController::DesignPickerViewController(QWidget* parent)
    : ZuvorodaGridTableViewController(parent), d(std::make_unique<Private>())
{
    d->defaultListContent = d->searchListContent = std::make_shared<QList<Entry>>();

    mSearchBar = new QLineEdit(this);
    mSearchBar->setPlaceholderText(QStringLiteral("Search"));
    mSearchBar->setClearButtonEnabled(true);
    uiSetTag(mSearchBar, searchBarTag);
    mSearchBar->installEventFilter(this);
    connect(mSearchBar, &QLineEdit::textEdited, this, [this](const QString& text) { searchTextChanged(text); });
    connect(mSearchBar, &QLineEdit::returnPressed, this, [this] { searchBarSearchButtonClicked(); });
    // Above the table, in the screen's own column.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, mSearchBar);
    mSearch = true;

    d->delayedStart.setSingleShot(true);
    d->delayedStart.setInterval(searchDelayMilliseconds);
    connect(&d->delayedStart, &QTimer::timeout, this, [this] {
        if (d->lookup)
            d->lookup->start();
    });
}

DesignPickerViewController::~DesignPickerViewController() = default;

void DesignPickerViewController::updateDesignLists(const QStringList& lists,
                                                   const std::optional<QStringList>& templateLists,
                                                   std::int32_t user_id, const std::optional<QString>& orderBy,
                                                   const std::optional<QString>& userFav)
{
    d->defaultListContent = d->searchListContent = std::make_shared<QList<Entry>>();
    if (nullable)
        d->defaultListContent->append(Entry());
    d->showingResults = false;
    d->failed = false;
    mDesignLists = lists;
    d->delayedStart.stop();
    d->lookup.reset();
    mSearching = true;

    d->lookup = std::make_unique<DesignLookup>();
    d->lookup->completionBlock = [this](const QList<vx::Reference<Design>>& designs) { queryFinished(designs); };
    d->lookup->errorBlock = [this] { queryFailed(); };
    d->lookup->user = user_id;
    d->lookup->templateLists = templateLists;
    d->lookup->paginateBy = pageSize;
    d->lookup->page = 0;
    d->lookup->order_by = orderBy;
    d->lookup->user_fav = userFav;
    QStringList serviceLists;
    for (const QString& name : lists) {
        if (name == QLatin1String("<gallery>"))
            continue;  // the query's default
        if (name == favoritesList) {
            d->lookup->favorites = true;
            d->lookup->user = Zuvoroda::singleton().user_id();
        } else if (name == privateList) {
            d->lookup->user = Zuvoroda::singleton().user_id();
        } else if (const std::optional<std::int32_t> member = publicMember(name)) {
            d->lookup->user = *member;
        } else {
            serviceLists << name;
        }
    }
    if (!serviceLists.isEmpty())
        d->lookup->designLists = serviceLists;
    d->lookup->start();
    tableView()->reloadData();
}

// The lookup calls back on the main thread and is dropped with the screen,
// so a result for a screen that is gone never arrives.
void DesignPickerViewController::queryFinished(const QList<vx::Reference<Design>>& designs)
{
    d->searchListContent->append(designs.mid(0, ZuvorodaPickerCell::maximumRows));
    mSearching = false;
    d->failed = false;
    tableView()->reloadData();
    searchComplete(*d->searchListContent);
}

// The page asked for is asked for again by the next try.
void DesignPickerViewController::queryFailed()
{
    if (d->lookup->paginateBy != 0 && d->lookup->page > 0)
        --d->lookup->page;
    mSearching = false;
    d->failed = true;
    tableView()->reloadData();
}

void DesignPickerViewController::cancelDesignLists()
{
    d->delayedStart.stop();
    if (d->lookup)
        d->lookup->cancel();
    mSearching = false;
    tableView()->reloadData();
}

bool DesignPickerViewController::hasMore() const
{
    return d->lookup && d->lookup->more;
}

bool DesignPickerViewController::isInProgress() const
{
    return d->lookup && d->lookup->in_progress;
}

void DesignPickerViewController::loadMore()
{
    if (!hasMore())
        return;
    d->failed = false;
    d->lookup->start();
    tableView()->reloadData();
}

bool DesignPickerViewController::lastQueryFailed() const
{
    return d->failed;
}

const QList<vx::Reference<Design>>& DesignPickerViewController::entries() const
{
    return d->showingResults ? *d->searchListContent : *d->defaultListContent;
}

void DesignPickerViewController::setSearch(bool search)
{
    mSearch = search;
    mSearchBar->setVisible(search);
    tableView()->scrollToRowAtIndexPath({0, 0}, uiTableViewScrollPosition::Top, false);
}

void DesignPickerViewController::searchTextChanged(const QString& text)
{
    if (!d->showingResults)
        searchDidBegin();
    if (text.isEmpty())
        return;
    if (!d->lookup)
        return;
    mSearching = true;
    d->searchListContent->clear();
    d->lookup->searchTerm = text;
    d->lookup->paginateBy = pageSize;
    d->lookup->page = 0;
    d->lookup->cancel();
    d->failed = false;
    d->delayedStart.start();
    tableView()->reloadData();
}

void DesignPickerViewController::searchDidBegin()
{
    d->delayedStart.stop();
    if (d->lookup)
        d->lookup->cancel();
    d->searchListContent = std::make_shared<QList<Entry>>();
    d->showingResults = true;
}

// Leaving the search without taking its results shows the main list again.
void DesignPickerViewController::searchDidEnd()
{
    d->showingResults = false;
    mSearchBar->clear();
    tableView()->reloadData();
}

void DesignPickerViewController::searchBarSearchButtonClicked()
{
    d->defaultListContent = d->searchListContent;
    d->showingResults = false;
    if (d->lookup) {
        mSearchBar->setPlaceholderText(d->lookup->searchTerm.value_or(QString()));
        mSearchBar->setText(mSearchBar->placeholderText());
    }
    mSearchBar->clearFocus();
    tableView()->reloadData();
}

void DesignPickerViewController::showEvent(QShowEvent* event)
{
    ZuvorodaGridTableViewController::showEvent(event);
    if (!event->spontaneous() && !d->lookup)
        updateDesignLists(mDesignLists);
}

bool DesignPickerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mSearchBar && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && d->showingResults) {
        searchDidEnd();
        return true;
    }
    return ZuvorodaGridTableViewController::eventFilter(watched, event);
}

int DesignPickerViewController::numberOfRowsInSection(uiTableView&, int)
{
    if (mSearching)
        return 1;
    if (d->showingResults)
        return int(d->searchListContent->size()) + (d->failed ? 1 : 0);
    return int(d->defaultListContent->size()) + (hasMore() ? 1 : 0);
}

std::optional<qreal> DesignPickerViewController::heightForRowAtIndexPath(uiTableView& table, const uiIndexPath&)
{
    if (mSearching)
        return table.height();
    return table.rowHeight();
}

uiTableViewCell* DesignPickerViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    if (mSearching) {
        uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(searchingCellIdentifier, [&table] {
            auto* made = new uiTableViewCell(searchingCellIdentifier);
            auto* indicator = new uiActivityIndicator(uiActivityIndicator::Style::SmallGray, made->contentView());
            const int side = indicator->side();
            indicator->setGeometry(table.width() / 2, table.height() / 4, side, side);
            indicator->startAnimating();
            if (const auto selected = table.indexPathForSelectedRow())
                table.deselectRowAtIndexPath(*selected, false);
            return made;
        });
        cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
        return cell;
    }
    uiTableViewCell* cell = ZuvorodaPickerCell::dequeue(table, designCellIdentifier);
    const QList<Entry>& list = entries();
    if (path.row >= list.size()) {
        ZuvorodaPickerCell::setText(*cell,
                                    d->failed ? QStringLiteral("The designs could not be loaded. Tap to try again.")
                                              : QStringLiteral("View more results..."),
                                    isInProgress() ? 0.5 : 1.0);
        cell->setAccessoryType(uiTableViewCellAccessoryType::None);
        return cell;
    }
    cell->setAccessoryType(uiTableViewCellAccessoryType::DisclosureIndicator);
    const Entry& entry = list[path.row];
    if (!entry) {
        ZuvorodaPickerCell::setText(*cell, QStringLiteral("None"));
        return cell;
    }
    ZuvorodaPickerCell::setText(*cell, entry->name.value_or(QString()));
    const std::optional<QStringList>& pictures = entry->imageUrls;
    ZuvorodaPickerCell::setImageURL(*cell, pictures && !pictures->isEmpty() ? std::optional(pictures->first())
                                                                              : std::nullopt);
    return cell;
}

bool DesignPickerViewController::canDeleteRow(int row) const
{
    if (d->showingResults || row >= d->defaultListContent->size() || mDesignLists.isEmpty())
        return false;
    if (mDesignLists.first() != favoritesList && mDesignLists.first() != privateList)
        return false;
    return !(nullable && row == 0);
}

std::optional<uiTableViewCellEditingStyle> DesignPickerViewController::editingStyleForRowAtIndexPath(
    uiTableView&, const uiIndexPath& path)
{
    return canDeleteRow(path.row) ? uiTableViewCellEditingStyle::Delete : uiTableViewCellEditingStyle::None;
}

bool DesignPickerViewController::commitEditingStyle(uiTableView& table, uiTableViewCellEditingStyle style,
                                                    const uiIndexPath& path)
{
    if (style != uiTableViewCellEditingStyle::Delete || !canDeleteRow(path.row))
        return true;
    const Entry entry = d->defaultListContent->at(path.row);
    if (mDesignLists.first() == favoritesList)
        entry->toggleFavorite();
    else if (!entry->erase())
        return true;
    d->defaultListContent->removeAt(path.row);
    table.reloadData();
    return true;
}

bool DesignPickerViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    if (mSearching)
        return true;
    const QList<Entry>& list = entries();
    if (path.row >= list.size()) {
        loadMore();
        return true;
    }
    const Entry entry = list[path.row];
    if (!delegate || delegate->shouldPushDesignDetailsViewController(entry.get()).value_or(true))
        transitionToConfigurable(entry);
    return true;
}

void DesignPickerViewController::transitionToConfigurable(const vx::Reference<Design>& entry)
{
    mSegueDesign = entry;
    performSegueWithIdentifier(QLatin1String(configurableSegue), this);
}

void DesignPickerViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    if (identifier == QLatin1String(configurableSegue) && configurableSegueHandler()) {
        const Entry entry = std::exchange(mSegueDesign, Entry());
        configurableSegueHandler()(*this, entry);
        return;
    }
    ZuvorodaGridTableViewController::performSegueWithIdentifier(identifier, sender);
}
