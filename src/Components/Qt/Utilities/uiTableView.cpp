/*
 * Shows a list in sections, its rows counted through all of them, with cells for little more than
 * the rows in view. A reload asks the data source and delegate for counts, titles and heights, the
 * layout turns these into places, and each move of the scroll bar has cells made or put aside.
 * Cells put aside wait by identifier until the data source takes them again for another row.
 * Clicks come in through an event filter on the cells, change the selection and reach the
 * delegate. The controller at the end serves its table as data source and delegate, and presents
 * screens over itself.
 */
#include "Components/Qt/Utilities/uiTableView.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiRowsInView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr qreal defaultRowHeight = 44;
const QColor selectedBlue(0x3b, 0x7d, 0xdd);
const QColor selectedGray(0xc8, 0xc8, 0xcc);
const QColor separatorColour(0xc8, 0xc7, 0xcc);

/// Set apart from the separators' colour, which the table's rows inherit.
void setBackgroundColour(QWidget* view, const QColor& colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
}

QString accessoryText(uiTableViewCellAccessoryType type)
{
    switch (type) {
    case uiTableViewCellAccessoryType::DisclosureIndicator:
        return QStringLiteral("›");
    case uiTableViewCellAccessoryType::Checkmark:
        return QStringLiteral("✓");
    case uiTableViewCellAccessoryType::None:
        break;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- the cell

struct uiTableViewCell::Private {
    // Names the list the cell waits in when put aside; set once, by the constructor.
    QString reuseIdentifier;
    QWidget* contentView = nullptr;
    QLabel* accessory = nullptr;
    // Null until textLabel() is first called, so a cell with other contents carries no label.
    QLabel* textLabel = nullptr;
    uiTableViewCellAccessoryType accessoryType = uiTableViewCellAccessoryType::None;
    uiTableViewCellSelectionStyle selectionStyle = uiTableViewCellSelectionStyle::Blue;
    bool selected = false;
    /// The row the cell was last made for.
    std::optional<uiIndexPath> row;
};

uiTableViewCell::uiTableViewCell(const QString& reuseIdentifier, QWidget* parent) : QWidget(parent), d(new Private)
{
    setObjectName("uiTableViewCell");
    d->reuseIdentifier = reuseIdentifier;
    setAutoFillBackground(true);
    // The Base colour is the one setSelected changes to show the selection.
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(0);
    d->contentView = new QWidget(this);
    d->contentView->setObjectName("contentView");
    layout->addWidget(d->contentView, 1);
    d->accessory = new QLabel(this);
    d->accessory->setObjectName("accessoryView");
    d->accessory->hide();
    layout->addWidget(d->accessory);
}

uiTableViewCell::~uiTableViewCell() = default;

const QString& uiTableViewCell::reuseIdentifier() const
{
    return d->reuseIdentifier;
}

QWidget* uiTableViewCell::contentView() const
{
    return d->contentView;
}

QLabel* uiTableViewCell::textLabel()
{
    if (!d->textLabel) {
        // Rows list the services' names and texts.
        d->textLabel = uiPlainLabel(d->contentView);
        d->textLabel->setObjectName("textLabel");
        // A widget holds one layout, so a cell uses either textLabel() or a layout of its own in
        // contentView().
        auto* layout = new QHBoxLayout(d->contentView);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->addWidget(d->textLabel);
    }
    return d->textLabel;
}

uiTableViewCellAccessoryType uiTableViewCell::accessoryType() const
{
    return d->accessoryType;
}

void uiTableViewCell::setAccessoryType(uiTableViewCellAccessoryType type)
{
    d->accessoryType = type;
    d->accessory->setText(accessoryText(type));
    // A hidden label takes no room in the layout, which leaves its width to the content view.
    d->accessory->setVisible(type != uiTableViewCellAccessoryType::None);
}

uiTableViewCellSelectionStyle uiTableViewCell::selectionStyle() const
{
    return d->selectionStyle;
}

void uiTableViewCell::setSelectionStyle(uiTableViewCellSelectionStyle style)
{
    d->selectionStyle = style;
    // The selection stays as it is; setting it again repaints it in the new style's colour.
    setSelected(d->selected, false);
}

bool uiTableViewCell::isSelected() const
{
    return d->selected;
}

void uiTableViewCell::setSelected(bool selected, bool /*animated*/)
{
    d->selected = selected;
    QPalette palette = this->palette();
    // Taken afresh from the application each time, so unselecting needs no memory of the former
    // colour. A selected cell whose style is neither Blue nor Gray keeps this colour too.
    QColor background = QApplication::palette().color(QPalette::Base);
    if (selected && d->selectionStyle == uiTableViewCellSelectionStyle::Blue)
        background = selectedBlue;
    else if (selected && d->selectionStyle == uiTableViewCellSelectionStyle::Gray)
        background = selectedGray;
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
}

// --------------------------------------------------------------- the table

struct uiTableView::Private {
    // The callbacks hold the table by reference and run only from setRows, show and the like, not
    // here, where the table's d is still unset. The cast holds because makeCell is the one source
    // of the views in rows.
    explicit Private(uiTableView& table)
        : rows([&table](int row) { return table.makeCell(row); },
               [&table](int, QWidget* cell) { table.putAside(static_cast<uiTableViewCell*>(cell)); })
    {
    }

    uiTableViewStyle style = uiTableViewStyle::Plain;
    // The table deletes neither this nor the delegate: they must outlive it or be cleared first.
    uiTableViewDataSource* dataSource = nullptr;
    uiTableViewDelegate* delegate = nullptr;
    qreal rowHeight = defaultRowHeight;
    bool separatorsShown = true;
    bool loaded = false;

    QWidget* container = nullptr;
    /// Below the last row, the table's background rather than the separators'.
    QWidget* filler = nullptr;
    /// Each section's header (or none), and its first row counted through the
    /// sections, then the number of rows.
    std::vector<QLabel*> headers;
    // Sections of 3, 0 and 2 rows give 0, 3, 3, 5.
    std::vector<int> sectionStarts{0};
    /// Each row's height, counted through the sections.
    std::vector<int> heights;
    /// The rows' places, each reaching down to the next row (the space under
    /// it, and the headers of the sections that follow, included), and the
    /// cells on show.
    uiRowsInView rows;
    /// Cells put aside, by identifier, until a row takes them again. First
    /// put aside, first taken again, but a row's own cell first.
    QHash<QString, QList<uiTableViewCell*>> reusable;
    /// The row whose cell the data source is asked for.
    std::optional<uiIndexPath> asking;
    // Kept as a path rather than on a cell, so it outlasts the cell when the row scrolls away;
    // makeCell marks the new cell from it.
    std::optional<uiIndexPath> selected;
    // The row of the last left press; the release has to find the same path to count as a click.
    std::optional<uiIndexPath> pressed;
};

uiTableView::uiTableView(uiTableViewStyle style, QWidget* parent) : QScrollArea(parent), d(new Private(*this))
{
    setObjectName("uiTableView");
    d->style = style;
    // The rows are placed by hand: a layout of every row would be made and
    // measured whole.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    d->container = new QWidget;
    d->container->setObjectName("tableContents");
    d->container->setAutoFillBackground(true);
    d->filler = new QWidget(d->container);
    d->filler->setAutoFillBackground(true);
    setBackgroundColour(d->filler, QApplication::palette().color(QPalette::Window));
    setWidget(d->container);
    // Comes after the container and the filler are made, as it colours the one and lays out both.
    setSeparatorsShown(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showRowsInView(); });
}

uiTableView::~uiTableView() = default;

uiTableViewStyle uiTableView::style() const
{
    return d->style;
}

void uiTableView::setDataSource(uiTableViewDataSource* dataSource)
{
    // The rows on hand stay until the next reloadData, so a new source with other counts needs
    // one.
    d->dataSource = dataSource;
}

uiTableViewDataSource* uiTableView::dataSource() const
{
    return d->dataSource;
}

void uiTableView::setDelegate(uiTableViewDelegate* delegate)
{
    d->delegate = delegate;
}

uiTableViewDelegate* uiTableView::delegate() const
{
    return d->delegate;
}

qreal uiTableView::rowHeight() const
{
    return d->rowHeight;
}

void uiTableView::setRowHeight(qreal height)
{
    // Heights already asked for stay; the new one counts from the next reload, for rows the
    // delegate gives no height.
    d->rowHeight = height;
}

void uiTableView::setSeparatorsShown(bool shown)
{
    d->separatorsShown = shown;
    // The container's colour shows through the space between rows.
    QPalette palette = d->container->palette();
    // Without separators the container takes its own base colour, so no line shows.
    palette.setColor(QPalette::Window, shown ? separatorColour : palette.color(QPalette::Base));
    d->container->setPalette(palette);
    // The gap between rows turns from 1 pixel to 0 or back, which moves every row after the first.
    layOut();
}

void uiTableView::putAside(uiTableViewCell* cell)
{
    // Hidden but still a child of the container, so it can be used again without a change of
    // parent.
    cell->hide();
    cell->setSelected(false, false);
    d->reusable[cell->reuseIdentifier()].append(cell);
}

void uiTableView::reloadData()
{
    endEditing();
    d->loaded = true;
    // Puts every cell aside, so that the rows layOut makes below can take them again.
    d->rows.setRows({});
    qDeleteAll(d->headers);
    d->headers.clear();
    d->sectionStarts.assign(1, 0);
    d->heights.clear();
    // After a reload the same path may name another row or none.
    d->selected.reset();
    d->pressed.reset();

    // A missing data source and a negative count both mean no sections.
    const int sections = d->dataSource ? std::max(d->dataSource->numberOfSectionsInTableView(*this), 0) : 0;
    for (int section = 0; section < sections; ++section) {
        QLabel* header = nullptr;
        if (std::optional<QString> title = d->dataSource->titleForHeaderInSection(*this, section)) {
            header = uiPlainLabel(*title, d->container);
            header->setObjectName("sectionHeader");
            header->setContentsMargins(12, d->style == uiTableViewStyle::Grouped ? 18 : 4, 12, 4);
            header->setAutoFillBackground(true);
            setBackgroundColour(header, QApplication::palette().color(QPalette::Window));
            header->show();
        }
        // Added even when null: the size of headers is the number of sections.
        d->headers.push_back(header);
        const int rows = std::max(d->dataSource->numberOfRowsInSection(*this, section), 0);
        for (int row = 0; row < rows; ++row)
            d->heights.push_back(askHeight({section, row}));
        // The end of this section is the start of the next.
        d->sectionStarts.push_back(int(d->heights.size()));
    }
    layOut();
    // Only after layOut, which takes back the cells it needs; those left over are deleted.
    dropReusableCells();
}

// Asks again for the height of each given row, and for its cell if it is in view, but not for the
// number of rows: adding or removing rows takes reloadData. Paths off the table are skipped, and
// the selection stays.
void uiTableView::reloadRowsAtIndexPaths(const QList<uiIndexPath>& paths, bool /*animated*/)
{
    endEditing();
    for (const uiIndexPath& path : paths) {
        const std::optional<int> row = rowOfPath(path);
        if (!row)
            continue;
        // take does not call the let-go callback, so the cell is put aside here. The row is then
        // without a view, and layOut makes it anew if it is in view.
        if (QWidget* old = d->rows.take(*row))
            putAside(static_cast<uiTableViewCell*>(old));
        d->heights[std::size_t(*row)] = askHeight(path);
    }
    layOut();
    dropReusableCells();
}

int uiTableView::askHeight(const uiIndexPath& path)
{
    const std::optional<qreal> height =
        d->delegate ? d->delegate->heightForRowAtIndexPath(*this, path) : std::nullopt;
    // No delegate, no answer, and an answer of 0 or less all fall back to rowHeight; 43.6 becomes
    // 44 pixels.
    return qRound(height && *height > 0 ? *height : d->rowHeight);
}

// Hiding the cell being edited would end its edit in the middle of a reload,
// and whoever hears of that edit may reload the table again: it ends first.
void uiTableView::endEditing()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && d->container->isAncestorOf(focused))
        focused->clearFocus();
}

// Later, as the reload may come from a control of one of those cells.
void uiTableView::dropReusableCells()
{
    for (const QList<uiTableViewCell*>& cells : std::as_const(d->reusable))
        for (uiTableViewCell* cell : cells) {
            // Out of the container at once, while the deletion waits for the event loop.
            cell->setParent(nullptr);
            cell->deleteLater();
        }
    // Emptied now, so that no row is handed a cell that is about to be deleted.
    d->reusable.clear();
}

// Laid out at once rather than on the next pass of the event loop, so that a
// scroll to a row or a picture taken right after a reload sees the rows.
void uiTableView::layOut()
{
    // Two sections of one 44-pixel row, each under a 20-pixel header, with separators: the headers
    // lie at 0 and 66, the rows at 21 and 87, and y ends at 132. The places are 66 (45 and the
    // second header's 21) and 45, and first is 21, so the tops in rows come out as 21, 87 and 132.
    const int gap = d->separatorsShown ? 1 : 0;
    const int width = viewport()->width();
    std::vector<int> places(d->heights.size());
    int first = 0, y = 0;
    for (std::size_t section = 0; section < d->headers.size(); ++section) {
        if (QLabel* header = d->headers[section]) {
            header->setGeometry(0, y, width, header->sizeHint().height());
            y += header->height() + gap;
            // The space of a header belongs to the row above it.
            const int above = d->sectionStarts[section] - 1;
            // Headers before the very first row have no row above them; their space goes into
            // first instead. The header of an empty section counts for the last row before it, in
            // whatever section that is.
            if (above >= 0)
                places[std::size_t(above)] += header->height() + gap;
        }
        for (int row = d->sectionStarts[section]; row < d->sectionStarts[section + 1]; ++row) {
            if (row == 0)
                first = y;
            places[std::size_t(row)] += d->heights[std::size_t(row)] + gap;
            y += d->heights[std::size_t(row)] + gap;
        }
    }
    d->rows.setRows(places, first);
    // Cells that stayed made are moved to their new tops. Their height leaves out the gap, through
    // which the container shows as the separator.
    for (const auto& [row, cell] : d->rows.views())
        cell->setGeometry(0, d->rows.top(row), width, d->heights[std::size_t(row)]);
    // Rows ending at 132 in a viewport of 400 leave the filler 268 pixels; rows longer than the
    // viewport leave it none.
    const int height = std::max(y, viewport()->height());
    d->filler->setGeometry(0, y, width, height - y);
    d->container->resize(width, height);
    // The scroll bar knows the new range at once, even while the table is
    // hidden and hears of no resize.
    verticalScrollBar()->setRange(0, height - viewport()->height());
    // A new range that leaves the bar's value alone sends no valueChanged, so the rows are brought
    // up to date here.
    showRowsInView();
}

void uiTableView::showRowsInView()
{
    // The bar's value is the viewport's top edge in the container's coordinates, the scale the
    // rows' tops are in.
    const int top = verticalScrollBar()->value();
    d->rows.show(top, top + viewport()->height());
}

uiIndexPath uiTableView::pathOfRow(int row) const
{
    // With starts 0, 3, 3, 5, row 3 finds the 5 at index 3 and so becomes section 2, row 0: the
    // empty section 1 is passed over.
    const auto after = std::upper_bound(d->sectionStarts.begin(), d->sectionStarts.end(), row);
    const int section = int(after - d->sectionStarts.begin()) - 1;
    return {section, row - d->sectionStarts[std::size_t(section)]};
}

std::optional<int> uiTableView::rowOfPath(const uiIndexPath& path) const
{
    // A path kept by a caller may be older than the last reload, so it is held against the present
    // counts before it is used as an index.
    if (path.section < 0 || path.section >= numberOfSections() || path.row < 0 ||
        path.row >= numberOfRowsInSection(path.section))
        return std::nullopt;
    return d->sectionStarts[std::size_t(path.section)] + path.row;
}

uiTableViewCell* uiTableView::makeCell(int row)
{
    const uiIndexPath path = pathOfRow(row);
    // Tells dequeueReusableCellWithIdentifier which row is being made, for the length of this call
    // only.
    d->asking = path;
    uiTableViewCell* cell = d->dataSource ? d->dataSource->cellForRowAtIndexPath(*this, path) : nullptr;
    d->asking.reset();
    if (!cell)
        cell = new uiTableViewCell;  // a blank row
    // A data source may hand back a cell that still waits in the list; left there, it could be
    // given to a second row.
    d->reusable[cell->reuseIdentifier()].removeOne(cell);
    // Remembered so that this row is offered the same cell first after a reload.
    cell->d->row = path;
    // A cell put aside is the table's already: taking it again into the same
    // parent would send the whole cell the parent's font and palette again.
    if (cell->parentWidget() != d->container) {
        cell->setParent(d->container);
        // Done along with the change of parent, so once for a cell that stays in the container;
        // through it the table sees the cell's clicks.
        cell->installEventFilter(this);
    }
    const int height = d->heights[std::size_t(row)];
    // A cell taken over from another row may still be fixed to that row's height.
    cell->setFixedHeight(height);
    cell->setGeometry(0, d->rows.top(row), viewport()->width(), height);
    cell->setSelected(d->selected == path, false);
    // After the table's own settings, so that the delegate's changes to the cell stand.
    if (d->delegate)
        d->delegate->willDisplayCell(*this, *cell, path);
    // A cell put aside was hidden, and a child given to a parent already on show stays hidden
    // until told otherwise.
    cell->show();
    return cell;
}

uiTableViewCell* uiTableView::dequeueReusableCellWithIdentifier(const QString& identifier,
                                                                const std::function<uiTableViewCell*()>& make)
{
    QList<uiTableViewCell*>& cells = d->reusable[identifier];
    // Outside makeCell no row is being asked for, and the loop takes nothing.
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (d->asking && cells[i]->d->row == d->asking)
            return cells.takeAt(i);
    if (!cells.isEmpty())
        return cells.takeFirst();
    // The new cell should carry this identifier: putAside files it under its own, and under
    // another it would not be found here again.
    return make ? make() : new uiTableViewCell(identifier);
}

uiTableViewCell* uiTableView::cellForRowAtIndexPath(const uiIndexPath& path) const
{
    // Null also for a row on the table that has no cell at present, as when it is scrolled out of
    // view.
    const std::optional<int> row = rowOfPath(path);
    return row ? static_cast<uiTableViewCell*>(d->rows.view(*row)) : nullptr;
}

std::optional<uiIndexPath> uiTableView::indexPathForCell(const QWidget* view) const
{
    // Climbs through the parents, so a control deep inside a cell finds its row. A cell put aside
    // is not among the views and gives none.
    for (; view && view != this; view = view->parentWidget())
        for (const auto& [row, cell] : d->rows.views())
            if (cell == view)
                return pathOfRow(row);
    return std::nullopt;
}

int uiTableView::numberOfSections() const
{
    return int(d->headers.size());
}

int uiTableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // sectionStarts has one entry more than there are sections, so the last section has an end
    // too.
    return d->sectionStarts[std::size_t(section) + 1] - d->sectionStarts[std::size_t(section)];
}

void uiTableView::selectRowAtIndexPath(const std::optional<uiIndexPath>& path, bool animated)
{
    // The old row is unmarked before the new path is tested, so none, or a path off the table,
    // clears the selection. The delegate is not told: it hears of clicks only, from eventFilter.
    if (d->selected)
        if (uiTableViewCell* cell = cellForRowAtIndexPath(*d->selected))
            cell->setSelected(false, animated);
    d->selected.reset();
    if (!path || !rowOfPath(*path))
        return;
    d->selected = path;
    if (uiTableViewCell* cell = cellForRowAtIndexPath(*path))
        cell->setSelected(true, animated);
}

void uiTableView::deselectRowAtIndexPath(const uiIndexPath& path, bool animated)
{
    // A selection that has moved to another row meanwhile is left alone.
    if (d->selected == path)
        selectRowAtIndexPath(std::nullopt, animated);
}

std::optional<uiIndexPath> uiTableView::indexPathForSelectedRow() const
{
    return d->selected;
}

void uiTableView::scrollToRowAtIndexPath(const uiIndexPath& path, uiTableViewScrollPosition position, bool /*animated*/)
{
    const std::optional<int> row = rowOfPath(path);
    if (!row)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = d->rows.top(*row), bottom = top + d->heights[std::size_t(*row)];
    // Top moves the row to the upper edge, as far as the range allows; other positions move only
    // as far as it takes to show the row, and not at all when it is whole in view.
    if (position == uiTableViewScrollPosition::Top) {
        // The first row of a section comes with its header.
        const QLabel* header = path.row == 0 ? d->headers[std::size_t(path.section)] : nullptr;
        bar->setValue(header ? header->y() : top);
    } else if (top < bar->value()) {
        bar->setValue(top);
    } else if (bottom > bar->value() + viewport()->height()) {
        // In a viewport of 400, a row from 500 to 544 gives 144 and ends at the lower edge. One
        // from 500 to 1100 is too tall to fit, and min picks 500 over 700 to show its start.
        bar->setValue(std::min(top, bottom - viewport()->height()));
    }
    showRowsInView();
}

bool uiTableView::eventFilter(QObject* watched, QEvent* event)
{
    const auto* cell = qobject_cast<QWidget*>(watched);
    if (cell && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A press on a child that ignores it, such as a plain label, passes up to the cell and is
        // seen here; one that a control takes for itself is not.
        const std::optional<uiIndexPath> path = indexPathForCell(cell);
        if (event->type() == QEvent::MouseButtonPress) {
            // Taken, so that the release comes back to the row.
            d->pressed = path;
            return path.has_value();
        }
        if (path && d->pressed == path) {
            // Cleared, and the selection set, before the delegate is told, as it may reload the
            // table; path is a copy and stays good.
            d->pressed.reset();
            selectRowAtIndexPath(path, true);
            if (d->delegate)
                d->delegate->didSelectRowAtIndexPath(*this, *path);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// The rows follow the viewport's size, which changes with the table's and
// with its scroll bar's coming and going.
bool uiTableView::viewportEvent(QEvent* event)
{
    // The scroll area deals with the resize first, so that the range and places set by layOut are
    // the ones that stand.
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        layOut();
    return handled;
}

void uiTableView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Leaves the owner time to set a data source before the first show. An earlier reloadData,
    // even one without a source, counts as loaded.
    if (!d->loaded)
        reloadData();
}

// ---------------------------------------------------------- the controller

struct uiTableViewController::Private {
    // Both pointers turn null when their widget is deleted elsewhere, so the destructor deletes
    // nothing twice.
    QPointer<uiTableView> table;
    QPointer<uiNavigationController> presented;
};

uiTableViewController::uiTableViewController(uiTableViewStyle style, QWidget* parent) : QWidget(parent), d(new Private)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout made above, which it adds the table to.
    setTableView(new uiTableView(style));
}

uiTableViewController::~uiTableViewController()
{
    // A screen still presented goes with the controller; a dismissed one is no longer held here
    // and deletes itself.
    delete d->presented;
    // The table goes first, with no data source to ask while it goes.
    if (d->table) {
        // Left to QWidget's destructor, the table would go when this class's part of the
        // controller is already gone.
        d->table->setDataSource(nullptr);
        d->table->setDelegate(nullptr);
        delete d->table;
    }
}

uiTableView* uiTableViewController::tableView() const
{
    return d->table;
}

void uiTableViewController::setTableView(uiTableView* table)
{
    // The former table is deleted, so pointers to it end here; on the first call there is none.
    // The new one must be neither null nor the table already set.
    delete d->table;
    d->table = table;
    table->setDataSource(this);
    table->setDelegate(this);
    // The layout makes the controller the table's parent.
    layout()->addWidget(table);
}

uiNavigationController* uiTableViewController::navigationController() const
{
    return uiNavigationController::of(this);
}

void uiTableViewController::performSegueWithIdentifier(const QString& identifier, QObject* /*sender*/)
{
    qWarning("uiTableViewController: no segue named %s", qPrintable(identifier));
}

void uiTableViewController::presentViewController(uiNavigationController* screen, bool animated,
                                                  std::function<void()> completion)
{
    // Noted first, so that presentedViewController already answers with the screen while present
    // runs.
    d->presented = screen;
    screen->present(this, animated, std::move(completion));
}

uiNavigationController* uiTableViewController::presentedViewController() const
{
    return d->presented;
}

void uiTableViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    if (uiNavigationController* screen = d->presented) {
        // Forgotten before it is dismissed, so the completion no longer finds it here and may
        // present another screen.
        d->presented.clear();
        screen->dismiss(animated, std::move(completion));
    } else if (completion) {
        // With nothing to dismiss, the completion runs at once, so whatever the caller does next
        // still happens.
        completion();
    }
}
