// ZuvorodaFeaturedViewController, the storefront's home list: the print
// service's featured designs as large cards, then links to the full design
// lists (the gallery, the user's favourites and own designs).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Screens/ZuvorodaStorefrontDelegates.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

/// Keeps no list of its own: every answer reads the delegate or the print
/// client at that moment, and the table reloads on "refreshDesignList". Meant
/// to be presented modally in a navigation stack: its "Home" button dismisses
/// that stack. Main thread only.
class ZuvorodaFeaturedViewController : public uiTableViewController,
                                       public ZuvorodaDesignDetailsViewControllerDelegate {
public:
    static constexpr char featuredCellIdentifier[] = "MainFeaturedCellIdentifier";
    static constexpr char moreCellIdentifier[] = "MoreDesignsCellIdentifier";
    /// Views of the design card and of the link and status cell.
    static constexpr int pictureTag = 100, nameTag = 101, descriptionTag = 102, comingSoonTag = 404;
    static constexpr int moreLabelTag = 200;
    static constexpr char configurableSegue[] = "featuredToConfigurable";
    static constexpr char designListSegue[] = "featuredToDesignList";
    static constexpr qreal designRowHeight = 494;

    /// The design page lives beside this screen and installs what opening it
    /// means: the page gets `screen` as its delegate and `design`.
    using ConfigurableSegue =
        std::function<void(ZuvorodaFeaturedViewController& screen, const vx::Reference<Design>& design)>;
    static void setConfigurableSegue(ConfigurableSegue segue);

    /// A new screen (the layout's scene "ZuvorodaFeaturedViewController").
    static ZuvorodaFeaturedViewController* zuvorodaFeaturedViewController();

    explicit ZuvorodaFeaturedViewController(QWidget* parent = nullptr);
    ~ZuvorodaFeaturedViewController() override;

    bool show_browse = false;
    bool show_favorites = false;
    bool show_private = false;
    /// Not owned; cleared by its owner when it goes.
    ZuvorodaFeaturedViewControllerDelegate* delegate = nullptr;

    /// One link of the second section.
    struct Link {
        QString text;
        QString pickerTitle;
        QString listName;
    };
    /// The links on show, in their order.
    QList<Link> links() const;

    /// Section 0's designs: the delegate's or the print client's; none for
    /// any other section.
    std::optional<QList<vx::Reference<Design>>> listOfItemsForSection(std::int32_t section);
    /// 0 loading, 1 loaded, 2 failed.
    std::int32_t listStateForSection(std::int32_t section);

    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    /// The "Home" button.
    void backButtonItemToDismissModal();
    void refreshDesigns();

    int numberOfSectionsInTableView(uiTableView& table) override;
    int numberOfRowsInSection(uiTableView& table, int section) override;
    std::optional<QString> titleForHeaderInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

    void zuvorodaDesignDetailsViewControllerDidBuyDesign(QWidget& page, Design& design) override;
    void customizeSection(Section& section, Design& design) override;

private:
    uiTableViewCell* designCell(uiTableView& table, Design& design);
    uiTableViewCell* moreCell(uiTableView& table, const QString& text, qreal alpha,
                              uiTableViewCellAccessoryType accessory);

    /// The design or the link path the next segue takes.
    vx::Reference<Design> mSegueDesign;
    std::optional<uiIndexPath> mSeguePath;
    akNotificationCenter::Token mRefresh = 0;
};
