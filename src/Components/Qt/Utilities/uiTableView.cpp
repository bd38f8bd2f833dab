#include "Components/Qt/Utilities/uiTableView.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiPlainText.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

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
    QString reuseIdentifier;
    QWidget* contentView = nullptr;
    QLabel* accessory = nullptr;
    QLabel* textLabel = nullptr;
    uiTableViewCellAccessoryType accessoryType = uiTableViewCellAccessoryType::None;
    uiTableViewCellSelectionStyle selectionStyle = uiTableViewCellSelectionStyle::Blue;
    bool selected = false;
};

uiTableViewCell::uiTableViewCell(const QString& reuseIdentifier, QWidget* parent) : QWidget(parent), d(new Private)
{
    setObjectName("uiTableViewCell");
    d->reuseIdentifier = reuseIdentifier;
    setAutoFillBackground(true);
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
    d->accessory->setVisible(type != uiTableViewCellAccessoryType::None);
}

uiTableViewCellSelectionStyle uiTableViewCell::selectionStyle() const
{
    return d->selectionStyle;
}

void uiTableViewCell::setSelectionStyle(uiTableViewCellSelectionStyle style)
{
    d->selectionStyle = style;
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
    uiTableViewStyle style = uiTableViewStyle::Plain;
    uiTableViewDataSource* dataSource = nullptr;
    uiTableViewDelegate* delegate = nullptr;
    qreal rowHeight = defaultRowHeight;
    bool separatorsShown = true;
    bool loaded = false;

    QWidget* container = nullptr;
    QVBoxLayout* layout = nullptr;
    /// The views on show in layout order: each section's header (or none),
    /// then its cells.
    std::vector<QLabel*> headers;
    std::vector<std::vector<uiTableViewCell*>> cells;
    /// Cells a reload put back, by identifier, until the reload ends. First
    /// put back, first taken again: rows asked for in the same order get
    /// their own cells back, with what the user left in them.
    QHash<QString, QList<uiTableViewCell*>> reusable;
    std::optional<uiIndexPath> selected;
    std::optional<uiIndexPath> pressed;
};

uiTableView::uiTableView(uiTableViewStyle style, QWidget* parent) : QScrollArea(parent), d(new Private)
{
    setObjectName("uiTableView");
    d->style = style;
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    d->container = new QWidget;
    d->container->setObjectName("tableContents");
    d->container->setAutoFillBackground(true);
    d->layout = new QVBoxLayout(d->container);
    d->layout->setContentsMargins(0, 0, 0, 0);
    setWidget(d->container);
    setSeparatorsShown(true);
}

uiTableView::~uiTableView() = default;

uiTableViewStyle uiTableView::style() const
{
    return d->style;
}

void uiTableView::setDataSource(uiTableViewDataSource* dataSource)
{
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
    d->rowHeight = height;
}

void uiTableView::setSeparatorsShown(bool shown)
{
    d->separatorsShown = shown;
    // The container's colour shows through the spacing between rows.
    d->layout->setSpacing(shown ? 1 : 0);
    QPalette palette = d->container->palette();
    palette.setColor(QPalette::Window, shown ? separatorColour : palette.color(QPalette::Base));
    d->container->setPalette(palette);
}

namespace {

/// Hides a cell until a reload takes it again or drops it.
void putAside(uiTableViewCell* cell)
{
    cell->hide();
    cell->setSelected(false, false);
}

}  // namespace

void uiTableView::reloadData()
{
    endEditing();
    d->loaded = true;
    for (QLabel* header : d->headers)
        delete header;
    d->headers.clear();
    for (auto& section : d->cells)
        for (uiTableViewCell* cell : section) {
            d->layout->removeWidget(cell);
            putAside(cell);
            d->reusable[cell->reuseIdentifier()].append(cell);
        }
    d->cells.clear();
    while (QLayoutItem* item = d->layout->takeAt(0)) {
        delete item->widget();  // the filler under the last row
        delete item;
    }
    d->selected.reset();
    d->pressed.reset();

    const int sections = d->dataSource ? d->dataSource->numberOfSectionsInTableView(*this) : 0;
    d->cells.resize(std::max(sections, 0));
    d->headers.resize(d->cells.size(), nullptr);
    for (int section = 0; section < int(d->cells.size()); ++section) {
        if (std::optional<QString> title = d->dataSource->titleForHeaderInSection(*this, section)) {
            QLabel* header = uiPlainLabel(*title, d->container);
            header->setObjectName("sectionHeader");
            header->setContentsMargins(12, d->style == uiTableViewStyle::Grouped ? 18 : 4, 12, 4);
            header->setAutoFillBackground(true);
            setBackgroundColour(header, QApplication::palette().color(QPalette::Window));
            d->headers[section] = header;
            d->layout->addWidget(header);
            header->show();
        }
        const int rows = std::max(d->dataSource->numberOfRowsInSection(*this, section), 0);
        for (int row = 0; row < rows; ++row) {
            d->cells[section].push_back(nullptr);
            placeCell({section, row});
        }
    }
    // Below the last row the table's background, not the separators' colour.
    auto* filler = new QWidget(d->container);
    filler->setAutoFillBackground(true);
    setBackgroundColour(filler, QApplication::palette().color(QPalette::Window));
    d->layout->addWidget(filler, 1);
    filler->show();
    dropReusableCells();
    layOutNow();
}

void uiTableView::reloadRowsAtIndexPaths(const QList<uiIndexPath>& paths, bool /*animated*/)
{
    endEditing();
    for (const uiIndexPath& path : paths) {
        uiTableViewCell* old = cellForRowAtIndexPath(path);
        if (!old)
            continue;
        d->layout->removeWidget(old);
        putAside(old);
        d->reusable[old->reuseIdentifier()].append(old);
        placeCell(path);
    }
    dropReusableCells();
    layOutNow();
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
            cell->setParent(nullptr);
            cell->deleteLater();
        }
    d->reusable.clear();
}

// Rows are placed at once rather than on the next pass of the event loop,
// so that a scroll to a row or a picture taken right after a reload sees them.
void uiTableView::layOutNow()
{
    d->layout->activate();
    d->container->adjustSize();
    if (widgetResizable())
        d->container->resize(viewport()->width(), std::max(d->container->sizeHint().height(), viewport()->height()));
}

void uiTableView::placeCell(const uiIndexPath& path)
{
    uiTableViewCell* cell = d->dataSource->cellForRowAtIndexPath(*this, path);
    if (!cell)
        cell = new uiTableViewCell;  // a blank row
    d->reusable[cell->reuseIdentifier()].removeOne(cell);
    cell->setParent(d->container);
    cell->installEventFilter(this);

    // The row's place: after the headers and cells before it.
    int index = 0;
    for (int section = 0; section < path.section; ++section)
        index += (d->headers[section] ? 1 : 0) + int(d->cells[section].size());
    index += (d->headers[path.section] ? 1 : 0) + path.row;
    d->layout->insertWidget(index, cell);
    d->cells[path.section][path.row] = cell;

    std::optional<qreal> height = d->delegate ? d->delegate->heightForRowAtIndexPath(*this, path) : std::nullopt;
    if (!height || *height <= 0)
        height = d->rowHeight;
    cell->setFixedHeight(qRound(*height));
    cell->setSelected(d->selected == path, false);
    if (d->delegate)
        d->delegate->willDisplayCell(*this, *cell, path);
    cell->show();
}

uiTableViewCell* uiTableView::dequeueReusableCellWithIdentifier(const QString& identifier,
                                                                const std::function<uiTableViewCell*()>& make)
{
    QList<uiTableViewCell*>& cells = d->reusable[identifier];
    if (!cells.isEmpty())
        return cells.takeFirst();
    return make ? make() : new uiTableViewCell(identifier);
}

uiTableViewCell* uiTableView::cellForRowAtIndexPath(const uiIndexPath& path) const
{
    if (path.section < 0 || path.section >= int(d->cells.size()) || path.row < 0 ||
        path.row >= int(d->cells[path.section].size()))
        return nullptr;
    return d->cells[path.section][path.row];
}

std::optional<uiIndexPath> uiTableView::indexPathForCell(const QWidget* view) const
{
    for (; view; view = view->parentWidget()) {
        for (int section = 0; section < int(d->cells.size()); ++section)
            for (int row = 0; row < int(d->cells[section].size()); ++row)
                if (d->cells[section][row] == view)
                    return uiIndexPath{section, row};
        if (view == this)
            break;
    }
    return std::nullopt;
}

int uiTableView::numberOfSections() const
{
    return int(d->cells.size());
}

int uiTableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < int(d->cells.size()) ? int(d->cells[section].size()) : 0;
}

void uiTableView::selectRowAtIndexPath(const std::optional<uiIndexPath>& path, bool animated)
{
    if (d->selected)
        if (uiTableViewCell* cell = cellForRowAtIndexPath(*d->selected))
            cell->setSelected(false, animated);
    d->selected.reset();
    if (!path)
        return;
    if (uiTableViewCell* cell = cellForRowAtIndexPath(*path)) {
        d->selected = path;
        cell->setSelected(true, animated);
    }
}

void uiTableView::deselectRowAtIndexPath(const uiIndexPath& path, bool animated)
{
    if (d->selected == path)
        selectRowAtIndexPath(std::nullopt, animated);
}

std::optional<uiIndexPath> uiTableView::indexPathForSelectedRow() const
{
    return d->selected;
}

void uiTableView::scrollToRowAtIndexPath(const uiIndexPath& path, uiTableViewScrollPosition position, bool /*animated*/)
{
    uiTableViewCell* cell = cellForRowAtIndexPath(path);
    if (!cell)
        return;
    layOutNow();
    if (position == uiTableViewScrollPosition::Top) {
        // The first row of a section comes with its header.
        const QLabel* header = path.row == 0 ? d->headers[std::size_t(path.section)] : nullptr;
        verticalScrollBar()->setValue(header ? header->y() : cell->y());
    } else
        ensureWidgetVisible(cell, 0, 0);
}

bool uiTableView::eventFilter(QObject* watched, QEvent* event)
{
    const auto* cell = qobject_cast<QWidget*>(watched);
    if (cell && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const std::optional<uiIndexPath> path = indexPathForCell(cell);
        if (event->type() == QEvent::MouseButtonPress) {
            // Taken, so that the release comes back to the row.
            d->pressed = path;
            return path.has_value();
        }
        if (path && d->pressed == path) {
            d->pressed.reset();
            selectRowAtIndexPath(path, true);
            if (d->delegate)
                d->delegate->didSelectRowAtIndexPath(*this, *path);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void uiTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
}

void uiTableView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (!d->loaded)
        reloadData();
}

// ---------------------------------------------------------- the controller

struct uiTableViewController::Private {
    QPointer<uiTableView> table;
    QPointer<uiNavigationController> presented;
};

uiTableViewController::uiTableViewController(uiTableViewStyle style, QWidget* parent) : QWidget(parent), d(new Private)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setTableView(new uiTableView(style));
}

uiTableViewController::~uiTableViewController()
{
    delete d->presented;
    // The table goes first, with no data source to ask while it goes.
    if (d->table) {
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
    delete d->table;
    d->table = table;
    table->setDataSource(this);
    table->setDelegate(this);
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
        d->presented.clear();
        screen->dismiss(animated, std::move(completion));
    } else if (completion) {
        completion();
    }
}
