// uiTableView, a scrolling table of sections of rows, each row a cell the
// table's data source fills; with the cell and the screen that owns a table.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class uiNavigationController;
class uiTableView;

struct uiIndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const uiIndexPath&, const uiIndexPath&) = default;
};

enum class uiTableViewStyle { Plain, Grouped };
enum class uiTableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };
enum class uiTableViewCellSelectionStyle { None, Blue, Gray };
enum class uiTableViewCellEditingStyle { None, Delete, Insert };
enum class uiTableViewScrollPosition { None, Top, Middle, Bottom };

/// One row's view. Its own views go into `contentView()`; the accessory sits
/// at the right end.
class uiTableViewCell : public QWidget {
public:
    explicit uiTableViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    ~uiTableViewCell() override;

    const QString& reuseIdentifier() const;
    /// Tagged views of a cell's layout go here.
    QWidget* contentView() const;
    /// The default layout's one label, made on first use.
    QLabel* textLabel();

    uiTableViewCellAccessoryType accessoryType() const;
    void setAccessoryType(uiTableViewCellAccessoryType type);
    uiTableViewCellSelectionStyle selectionStyle() const;
    void setSelectionStyle(uiTableViewCellSelectionStyle style);
    /// Shown highlighted while selected, unless the selection style is none.
    bool isSelected() const;
    void setSelected(bool selected, bool animated);

private:
    friend class uiTableView;
    struct Private;
    std::unique_ptr<Private> d;
};

/// What a table asks of whoever fills it. Every operation but the first
/// two is optional: the defaults answer as a table without the answer would.
class uiTableViewDataSource {
public:
    virtual ~uiTableViewDataSource() = default;
    virtual int numberOfRowsInSection(uiTableView& table, int section) = 0;
    /// The cell to show; the table takes it.
    virtual uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) = 0;
    virtual int numberOfSectionsInTableView(uiTableView& /*table*/) { return 1; }
    /// None shows no header.
    virtual std::optional<QString> titleForHeaderInSection(uiTableView& /*table*/, int /*section*/)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> canEditRowAtIndexPath(uiTableView&, const uiIndexPath&) { return std::nullopt; }
    virtual std::optional<bool> canMoveRowAtIndexPath(uiTableView&, const uiIndexPath&) { return std::nullopt; }
    /// False when the data source does not answer.
    virtual bool commitEditingStyle(uiTableView&, uiTableViewCellEditingStyle, const uiIndexPath&) { return false; }
};

/// What a table tells, and asks of, whoever acts on it. Every operation is
/// optional; none means no answer.
class uiTableViewDelegate {
public:
    virtual ~uiTableViewDelegate() = default;
    virtual std::optional<qreal> heightForRowAtIndexPath(uiTableView&, const uiIndexPath&) { return std::nullopt; }
    /// False when the delegate does not answer.
    virtual bool didSelectRowAtIndexPath(uiTableView&, const uiIndexPath&) { return false; }
    virtual bool willDisplayCell(uiTableView&, uiTableViewCell&, const uiIndexPath&) { return false; }
    virtual std::optional<uiTableViewCellEditingStyle> editingStyleForRowAtIndexPath(uiTableView&, const uiIndexPath&)
    {
        return std::nullopt;
    }
};

/// Rows of equal width stacked by section from the top, each section under
/// its header, scrolling when they outgrow the view. A tap (press and release
/// on one row) selects its row. The data is (re)loaded on demand, and first
/// when the table is first shown unless it was loaded before: the sections'
/// headers and every row's height then, and the cells of the rows in view
/// only. The others' cells are asked for as their rows come into view, and
/// a cell whose row leaves the view is put aside for a row to come; a cell
/// holding the keyboard focus stays until the focus goes. Main thread only.
class uiTableView : public QScrollArea {
public:
    explicit uiTableView(uiTableViewStyle style = uiTableViewStyle::Plain, QWidget* parent = nullptr);
    ~uiTableView() override;

    uiTableViewStyle style() const;
    /// Neither is owned; both may be changed or cleared at any time.
    void setDataSource(uiTableViewDataSource* dataSource);
    uiTableViewDataSource* dataSource() const;
    void setDelegate(uiTableViewDelegate* delegate);
    uiTableViewDelegate* delegate() const;

    /// The height of a row whose delegate gives none, and of an answer of 0.
    qreal rowHeight() const;
    void setRowHeight(qreal height);

    /// Asks the data source again for every section and row.
    void reloadData();
    /// Asks again for those rows' heights, and for the cells of those in view.
    void reloadRowsAtIndexPaths(const QList<uiIndexPath>& paths, bool animated);
    /// A cell put aside under that identifier, or a new one from `make`; the
    /// table owns what it shows. The row asked for gets the cell it had when
    /// that cell is still aside: a reloaded row finds what the user left in
    /// it.
    uiTableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier,
                                                       const std::function<uiTableViewCell*()>& make);
    /// The cell on show for the row; none for a row out of view or past the
    /// end.
    uiTableViewCell* cellForRowAtIndexPath(const uiIndexPath& path) const;
    /// The row whose cell holds `view`; none when no cell of this table does.
    std::optional<uiIndexPath> indexPathForCell(const QWidget* view) const;
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    /// As a tap would, but without telling the delegate.
    void selectRowAtIndexPath(const std::optional<uiIndexPath>& path, bool animated);
    void deselectRowAtIndexPath(const uiIndexPath& path, bool animated);
    std::optional<uiIndexPath> indexPathForSelectedRow() const;
    /// Top puts the row (the first of a section with its header) at the top
    /// as far as the table scrolls; any other position only brings it into
    /// view. Its cell is on show then.
    void scrollToRowAtIndexPath(const uiIndexPath& path, uiTableViewScrollPosition position, bool animated);

    /// Separator lines between rows; on by default.
    void setSeparatorsShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Asks for the cell of the row (counted through the sections) and lays
    /// it in the row's place.
    uiTableViewCell* makeCell(int row);
    /// Hides the cell until a row takes it again, or a reload drops it.
    void putAside(uiTableViewCell* cell);
    /// The delegate's height for the row, else the table's.
    int askHeight(const uiIndexPath& path);
    /// Places the headers and the rows by their heights, and the cells on
    /// show in their rows; then shows the rows in view.
    void layOut();
    void showRowsInView();
    uiIndexPath pathOfRow(int row) const;
    /// The row counted through the sections; none past the end.
    std::optional<int> rowOfPath(const uiIndexPath& path) const;
    void endEditing();
    /// The cells put aside and not taken again by the end of a reload go.
    void dropReusableCells();

    struct Private;
    std::unique_ptr<Private> d;
};

/// A screen whose view is a table and which is the table's data source and
/// delegate. It stands on a navigation stack or is shown alone; it presents
/// other screens modally and performs the segues of the layout it came from.
class uiTableViewController : public QWidget, public uiTableViewDataSource, public uiTableViewDelegate {
public:
    explicit uiTableViewController(uiTableViewStyle style = uiTableViewStyle::Plain, QWidget* parent = nullptr);
    ~uiTableViewController() override;

    uiTableView* tableView() const;
    /// Replaces the table (the old one is deleted); the screen owns the new
    /// one and becomes its data source and delegate.
    void setTableView(uiTableView* table);

    /// The stack the screen stands on; none when it stands on none.
    uiNavigationController* navigationController() const;

    /// Moves to the screen the layout names `identifier`. None is known here:
    /// screens made from a layout with segues override it.
    virtual void performSegueWithIdentifier(const QString& identifier, QObject* sender);

    /// Shows `screen` over this screen's window, filling it, until it is
    /// dismissed; the presented screen is owned from now on.
    void presentViewController(uiNavigationController* screen, bool animated, std::function<void()> completion = {});
    /// The screen presented and not yet dismissed; none without.
    uiNavigationController* presentedViewController() const;
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});

    int numberOfRowsInSection(uiTableView&, int) override { return 0; }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView&, const uiIndexPath&) override { return nullptr; }

private:
    struct Private;
    std::unique_ptr<Private> d;
};
