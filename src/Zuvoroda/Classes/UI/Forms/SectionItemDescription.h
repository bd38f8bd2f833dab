// SectionItemDescription, the first row of the design page: the design's
// picture, name, description, designer and the price button.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QColor>
#include <QString>

#include <optional>

class Design;

/// The page: the purchase and the picture's full-screen view.
class SectionItemDescriptionDelegate {
public:
    virtual ~SectionItemDescriptionDelegate() = default;
    virtual void buyButtonClicked(QObject* sender) = 0;
    virtual void didClickDescriptionImage(Design& design) = 0;
};

class SectionItemDescription : public SectionItem {
public:
    // The row's measures on the tablet.
    static constexpr int textWidth = 728;
    static constexpr qreal cutThreshold = 70;
    static constexpr qreal cutHeight = 70;
    static constexpr qreal minimumRowHeight = 170;
    static constexpr qreal rowMargin = 146;
    static constexpr int fontPixelSize = 14;
    /// The price control's tint on a configured design, and otherwise.
    static const QColor buyTint;
    static const QColor availableTint;

    SectionItemDescription(Design& design, SectionItemDescriptionDelegate* descriptionDelegate);

    vx::Reference<Design> design;
    /// The description is shown in full.
    bool more = false;

    qreal rowHeight(uiTableView& table) override;
    /// The row's height; `cut` tells whether the description was shortened.
    qreal height(bool* cut = nullptr) const;
    /// The row's height for a description drawn `textHeight` high.
    static qreal heightForText(qreal textHeight, bool more, bool* cut);
    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void imageButtonClicked();

    /// "Buy for" or "Available from" and the price; none without a price.
    std::optional<QString> priceText() const;

private:
    SectionItemDescriptionDelegate* mDescriptionDelegate;
};
