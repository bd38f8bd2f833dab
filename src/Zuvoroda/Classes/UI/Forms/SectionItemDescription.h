// SectionItemDescription, the first row of the design page: the design's
// picture, name, description, designer and the price button.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiWrappedText.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QColor>
#include <QPointer>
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

/// The description is laid out only as far as the row shows it: up to the
/// cut on the main thread, and in full, when the row shows it all, away from
/// it once it is longer than a few lines' worth; the row shows the cut text
/// until then.
class SectionItemDescription : public SectionItem {
public:
    // The row's measures on the tablet.
    static constexpr int textWidth = 728;
    static constexpr qreal cutThreshold = 70;
    static constexpr qreal cutHeight = 70;
    static constexpr qreal minimumRowHeight = 170;
    static constexpr qreal rowMargin = 146;
    static constexpr int fontPixelSize = 14;
    /// The cell's places, which the row's margin holds: the picture at the
    /// top left, the name, designer and price beside it, the description
    /// under the picture and the "more" mark under the description, at its
    /// right end.
    static constexpr int sideMargin = 20;
    static constexpr int pictureTop = 4;
    static constexpr int pictureSide = 120;
    static constexpr int textTop = 126;
    static constexpr int markHeight = 18;
    /// The price control's tint on a configured design, and otherwise.
    static const QColor buyTint;
    static const QColor availableTint;

    SectionItemDescription(Design& design, SectionItemDescriptionDelegate* descriptionDelegate);

    vx::Reference<Design> design;
    /// The description is shown in full.
    bool more = false;

    qreal rowHeight(uiTableView& table) override;
    /// The row's height; `cut` tells whether the description was shortened.
    qreal height(bool* cut = nullptr);
    /// The row's height for a description drawn `textHeight` high.
    static qreal heightForText(qreal textHeight, bool more, bool* cut);
    uiTableViewCell* fillCell(uiTableView& table) override;
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    void imageButtonClicked();

    /// "Buy for" or "Available from" and the price; none without a price.
    std::optional<QString> priceText() const;

private:
    /// The description's lines the row shows; none without a description.
    const uiWrappedText* shownText();
    void measureWholeText(const QString& text);

    SectionItemDescriptionDelegate* mDescriptionDelegate;
    /// Up to the cut, and all of them.
    uiWrappedText mCut;
    uiWrappedText mWhole;
    bool mMeasuringWhole = false;
    /// The row last tapped, reloaded when the whole text has been measured.
    QPointer<uiTableView> mTappedTable;
    uiIndexPath mTappedPath;
};
