/*
 * Provides three rows for acting on a design: start customizing it, share it, and mark it as
 * favorite or rate it. Cells are built once by the makers and reused, so `fillCell` finds the
 * buttons by tag, refreshes their state and connects them to the current row. Actions go to the
 * row's delegate. The rate row afterwards redraws its buttons from the design, so what stays on
 * show is what the design holds.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesignRows.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Tags in the rate cell: 1 is the favorite button and 2 to 6 are the five stars. The other two
// cells number their own buttons from 1.
constexpr int favoriteTag = 1;
constexpr int firstStarTag = 2;
constexpr int starCount = 5;

QPushButton* addButton(uiTableViewCell& cell, QBoxLayout& layout, int tag, const QString& title)
{
    auto* button = new QPushButton(title, cell.contentView());
    uiSetTag(button, tag);
    layout.addWidget(button);
    return button;
}

uiTableViewCell* makeCustomizeCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("customizeCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    layout->setContentsMargins(40, 24, 40, 24);
    // The title is left empty here because it depends on the design and is set at each fill.
    QPushButton* button = addButton(*cell, *layout, 1, {});
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The row is the control: taps go through the button to the row.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(20, 51, 171);"
                                         " border-radius: 8px; font-size: 20pt; font-weight: bold; }"));
    return cell;
}

uiTableViewCell* makeShareCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("shareCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    layout->setContentsMargins(20, 12, 20, 12);
    addButton(*cell, *layout, 1, QStringLiteral("Facebook"));
    addButton(*cell, *layout, 2, QStringLiteral("Twitter"));
    addButton(*cell, *layout, 3, QStringLiteral("E-mail"));
    return cell;
}

uiTableViewCell* makeRateCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("rateCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    layout->setContentsMargins(20, 0, 20, 0);
    addButton(*cell, *layout, favoriteTag, QStringLiteral("Favorite"))->setCheckable(true);
    // The stretch keeps the favorite button at the left and pushes the stars to the right.
    layout->addStretch(1);
    for (int k = 0; k < starCount; ++k) {
        QPushButton* star = addButton(*cell, *layout, firstStarTag + k, QStringLiteral("☆"));
        star->setCheckable(true);
        star->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 22pt; color: rgb(230, 160, 0); }"));
    }
    return cell;
}

// The rows use the result without testing it, so a tag asked for here must be one the cell's maker
// has set.
QPushButton* button(uiTableViewCell& cell, int tag)
{
    return uiViewWithTag<QPushButton>(&cell, tag);
}

/// Star k is lit when `rating` reaches k + 0.5.
void lightStars(uiTableViewCell& cell, double rating)
{
    for (int k = 0; k < starCount; ++k) {
        QPushButton* star = button(cell, firstStarTag + k);
        // Since k starts at 0, a rating of 3.5 lights four stars and 3.4 lights three. A whole
        // mark lights just as many: 4 passes 0.5, 1.5, 2.5 and 3.5 but not 4.5.
        const bool lit = rating >= k + 0.5;
        // A click has already toggled the checkable star by itself, so the state is set anew for
        // all five. `setChecked` does not emit `clicked`, so this does not count as another
        // rating.
        star->setChecked(lit);
        star->setText(lit ? QStringLiteral("★") : QStringLiteral("☆"));
    }
}

}  // namespace

// ------------------------------------------------------------ customize

SectionItemCustomize::SectionItemCustomize(const vx::Reference<Design>& designToCustomize,
                                           SectionItemCustomizeDelegate* delegate)
    : design(designToCustomize), customizeDelegate(delegate)
{
}

qreal SectionItemCustomize::rowHeight(uiTableView& /*table*/)
{
    return 166;
}

uiTableViewCell* SectionItemCustomize::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("customizeCell"), makeCustomizeCell);
    // The wording is chosen at fill time, so the row has to be reloaded to follow a change of
    // `edited()`.
    button(*cell, 1)->setText(design->edited() ? QStringLiteral("Start Over")
                                               : QStringLiteral("Start Customization Now!"));
    return cell;
}

void SectionItemCustomize::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    controller.tableView()->deselectRowAtIndexPath(path, true);
    // The same call serves both wordings of the button. A delegate that treats starting over
    // differently has to look at the design itself.
    if (customizeDelegate)
        customizeDelegate->didStartCustomizing(*design);
}

// ---------------------------------------------------------------- share

SectionItemShare::SectionItemShare(const vx::Reference<Design>& designToShare, SectionItemShareDelegate* delegate)
    : design(designToShare), shareDelegate(delegate)
{
}

qreal SectionItemShare::rowHeight(uiTableView& /*table*/)
{
    return 104;
}

uiTableViewCell* SectionItemShare::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("shareCell"), makeShareCell);
    // Tags 1, 2, 3: the feed, the short-message network, e-mail.
    const int methods[] = {1, 2, 0};
    // The buttons with tags 1, 2 and 3 report methods 1, 2 and 0. The number is copied into each
    // connection, because the array is gone by the time of a click.
    for (int tag = 1; tag <= 3; ++tag)
        reconnect(button(*cell, tag), &QPushButton::clicked, this, [this, method = methods[tag - 1]] {
            if (shareDelegate)
                shareDelegate->didShareDesign(*design, method);
        });
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

// ----------------------------------------------------------------- rate

SectionItemRate::SectionItemRate(const vx::Reference<Design>& designToRate, SectionItemRateDelegate* delegate)
    : design(designToRate), rateDelegate(delegate)
{
}

uiTableViewCell* SectionItemRate::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("rateCell"), makeRateCell);
    // Setting the state here does not emit `clicked`, so filling the cell never toggles the
    // favorite.
    button(*cell, favoriteTag)->setChecked(design->favorite());
    reconnect(button(*cell, favoriteTag), &QPushButton::clicked, this, [this] { favoriteButtonClicked(); });
    // The captured mark is one more than the star's index, so the first star rates 1 and the last
    // one 5.
    for (int k = 0; k < starCount; ++k)
        reconnect(button(*cell, firstStarTag + k), &QPushButton::clicked, this,
                  [this, mark = k + 1] { rateButtonClicked(mark); });
    lightStars(*cell, design->rating);
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    // Kept for the click handlers, which redraw the buttons without reloading the row.
    activeCell = cell;
    return cell;
}

void SectionItemRate::favoriteButtonClicked()
{
    if (rateDelegate)
        rateDelegate->didToggleFavoriteDesign(*design);
    // The click has already flipped the button. Reading the design again after the delegate's turn
    // puts the button back if the favorite was not changed.
    if (activeCell)
        button(*activeCell, favoriteTag)->setChecked(design->favorite());
}

void SectionItemRate::rateButtonClicked(int mark)
{
    // Shows the tapped mark at once, before the delegate has done its work.
    if (activeCell)
        lightStars(*activeCell, mark);
    if (rateDelegate)
        rateDelegate->didRateDesign(*design, mark);
    // Settles on the rating the design has after the delegate's call. If a tap on the fourth star
    // leaves the rating at 2.6, the stars go from four back to three.
    if (activeCell)
        lightStars(*activeCell, design->rating);
}
