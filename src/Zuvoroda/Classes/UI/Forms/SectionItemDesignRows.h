// The rows of the design page that act on the whole design: start the
// guided customisation, share, rate and mark as a favourite.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"
#include "Zuvoroda/Designs/Design.h"

#include <QPointer>

class SectionItemCustomizeDelegate {
public:
    virtual ~SectionItemCustomizeDelegate() = default;
    virtual void didStartCustomizing(Design& design) = 0;
};

/// 0 e-mail, 1 the social network's feed, 2 the short-message network.
class SectionItemShareDelegate {
public:
    virtual ~SectionItemShareDelegate() = default;
    virtual void didShareDesign(Design& design, int method) = 0;
};

/// Both return once the service has answered.
class SectionItemRateDelegate {
public:
    virtual ~SectionItemRateDelegate() = default;
    virtual void didToggleFavoriteDesign(Design& design) = 0;
    virtual void didRateDesign(Design& design, int mark) = 0;
};

/// The whole row is the button that starts (or restarts) the customisation.
class SectionItemCustomize : public SectionItem {
public:
    /// Not owned: the delegate outlives the row.
    SectionItemCustomize(const vx::Reference<Design>& design, SectionItemCustomizeDelegate* delegate);

    vx::Reference<Design> design;
    SectionItemCustomizeDelegate* customizeDelegate = nullptr;

    qreal rowHeight(uiTableView& table) override;
    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
};

class SectionItemShare : public SectionItem {
public:
    SectionItemShare(const vx::Reference<Design>& design, SectionItemShareDelegate* delegate);

    vx::Reference<Design> design;
    SectionItemShareDelegate* shareDelegate = nullptr;

    qreal rowHeight(uiTableView& table) override;
    uiTableViewCell* fillCell(uiTableView& table) override;
};

/// The favourite button and five stars lit up to the design's rating.
class SectionItemRate : public SectionItem {
public:
    SectionItemRate(const vx::Reference<Design>& design, SectionItemRateDelegate* delegate);

    vx::Reference<Design> design;
    /// The last cell filled.
    QPointer<uiTableViewCell> activeCell;
    SectionItemRateDelegate* rateDelegate = nullptr;

    uiTableViewCell* fillCell(uiTableView& table) override;
    void favoriteButtonClicked();
    /// `mark` 1 to 5: the stars show it while the vote runs, then the
    /// rating the service returned.
    void rateButtonClicked(int mark);
};
