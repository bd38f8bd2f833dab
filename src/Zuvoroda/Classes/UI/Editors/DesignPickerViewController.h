// DesignPickerViewController, the list of print-service designs from which
// the user opens or picks one: named design lists loaded a page at a time,
// a search, deletion from the favourites and from the user's own designs.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableViewController.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Design;
class DesignLookup;
class QLineEdit;
class QTimer;
class DesignPickerViewController;

class ZuvorodaDesignPickerViewControllerDelegate {
public:
    virtual ~ZuvorodaDesignPickerViewControllerDelegate() = default;
    /// Whether the picker may open the design page for `design` (null for
    /// "None"); none when the delegate does not answer. A client that wants
    /// the pick keeps the design and answers false.
    virtual std::optional<bool> shouldPushDesignDetailsViewController(Design* /*design*/) { return std::nullopt; }
};

class DesignPickerViewController : public ZuvorodaGridTableViewController {
public:
    /// The view tag of the search bar.
    static constexpr int searchBarTag = 100;
    /// The segue that opens the design page.
    static constexpr char configurableSegue[] = "designListToConfigurable";
    /// The design page lives above this library: it installs what opening it
    /// means. The design is null for "None".
    using ConfigurableSegue = std::function<void(DesignPickerViewController& picker, const vx::Reference<Design>& design)>;
    static void setConfigurableSegue(ConfigurableSegue segue);

    /// A new picker (the layout's scene "DesignPickerViewController").
    static DesignPickerViewController* designPickerViewController();

    explicit DesignPickerViewController(QWidget* parent = nullptr);
    ~DesignPickerViewController() override;

    /// Not owned; must outlive the picker or be cleared.
    ZuvorodaDesignPickerViewControllerDelegate* delegate = nullptr;
    /// The list starts with "None".
    bool nullable = false;
    /// Stored for the caller.
    vx::Reference<Design> design;

    /// Stored for the caller; the screen does not read it.
    int completionButtonType() const { return mCompletionButtonType; }
    void setCompletionButtonType(int type) { mCompletionButtonType = type; }

    const QStringList& designLists() const { return mDesignLists; }
    /// Reloads the screen.
    void setDesignLists(const QStringList& lists) { updateDesignLists(lists); }
    void updateDesignLists(const QStringList& lists, const std::optional<QStringList>& templateLists = std::nullopt,
                           std::int32_t user_id = 0, const std::optional<QString>& orderBy = std::nullopt,
                           const std::optional<QString>& userFav = std::nullopt);
    void cancelDesignLists();
    bool hasMore() const;
    bool isInProgress() const;
    void loadMore();

    bool search() const { return mSearch; }
    void setSearch(bool search);
    QLineEdit* searchBar() const { return mSearchBar; }
    /// A query waits for a pause in typing this long.
    static constexpr int searchDelayMilliseconds = 300;

    /// The search's results become the main list (the search bar's Return).
    void searchBarSearchButtonClicked();

    /// A list load or search is running: one waiting row.
    bool searching() const { return mSearching; }
    /// The last load or search failed: the last row offers to try again.
    bool lastQueryFailed() const;
    /// The entries on show (null for "None").
    const QList<vx::Reference<Design>>& entries() const;

    /// Opens the design page for the entry (null for "None").
    void transitionToConfigurable(const vx::Reference<Design>& entry);
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;

    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<uiTableViewCellEditingStyle> editingStyleForRowAtIndexPath(uiTableView& table,
                                                                            const uiIndexPath& path) override;
    bool commitEditingStyle(uiTableView& table, uiTableViewCellEditingStyle style, const uiIndexPath& path) override;

protected:
    /// Runs after each gathered page with the gathered entries.
    virtual void searchComplete(const QList<vx::Reference<Design>>& /*entries*/) {}
    /// Escape leaves an open search.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The first showing loads the lists set by then (the gallery when none
    /// were), unless a load was asked for already.
    void showEvent(QShowEvent* event) override;

private:
    void queryFinished(const QList<vx::Reference<Design>>& designs);
    void queryFailed();
    void searchTextChanged(const QString& text);
    void searchDidBegin();
    void searchDidEnd();
    bool canDeleteRow(int row) const;

    struct Private;
    std::unique_ptr<Private> d;
    vx::Reference<Design> mSegueDesign;
    QStringList mDesignLists;
    bool mSearch = false;
    bool mSearching = false;
    QLineEdit* mSearchBar = nullptr;
    int mCompletionButtonType = 0;
};
