/*
 * Shows a design's picture, name, designer, price and description in one table row whose height
 * follows the description. `shownText` chooses and caches the laid-out text, `height` derives the
 * row's height and the cut from it, and `fillCell` places the widgets from both, so the three must
 * agree. A tap flips `more` and reloads the row. For a long text this starts a measurement off the
 * main thread, and the cut text stays on show until the result arrives and the row is reloaded
 * again.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemDescription.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

const QColor SectionItemDescription::buyTint = QColor::fromRgbF(113 / 255.0, 190 / 255.0, 79 / 255.0);
const QColor SectionItemDescription::availableTint = QColor::fromRgbF(0.72, 0.72, 0.74);

namespace {

// Measuring and drawing have to use the same font and width, or the line breaks and heights would
// not fit the label. The label in the cell therefore takes its font from here too.
uiTextWrap descriptionWrap()
{
    QFont font;
    font.setPixelSize(SectionItemDescription::fontPixelSize);
    return {font, SectionItemDescription::textWidth};
}

using Item = SectionItemDescription;

// The description and its mark are placed as each fill measures them.
uiTableViewCell* makeDescriptionCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("descriptionCell"));
    QWidget* content = cell->contentView();
    // The picture, the description and the "more…" mark are children of the content view but stay
    // out of the layout below, so the layout never moves them.
    auto* pictureButton = new QPushButton(content);
    uiSetTag(pictureButton, 106);
    pictureButton->setFlat(true);
    pictureButton->setGeometry(Item::sideMargin, Item::pictureTop, Item::pictureSide, Item::pictureSide);
    auto* picture = new QLabel(pictureButton);
    uiSetTag(picture, 100);
    picture->setGeometry(0, 0, Item::pictureSide, Item::pictureSide);
    picture->setAlignment(Qt::AlignCenter);
    // Lets clicks on the picture reach the button underneath.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The design's name, description and designer are the service's.
    QLabel* name = uiPlainLabel();
    uiSetTag(name, 101);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(18);
    name->setFont(nameFont);
    auto* text = new uiWrappedTextLabel(content);
    uiSetTag(text, 102);
    text->setFont(descriptionWrap().font);
    QLabel* designer = uiPlainLabel();
    uiSetTag(designer, 103);
    auto* moreMark = new QLabel(QStringLiteral("more…"), content);
    uiSetTag(moreMark, 105);
    moreMark->setStyleSheet(QStringLiteral("color: #3070c0"));
    moreMark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* price = new SegmentedControl;
    uiSetTag(price, 107);
    // The control only draws the price. Clicks pass through it to `buy`, its parent.
    price->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* buy = new QPushButton;
    uiSetTag(buy, 104);
    buy->setFlat(true);
    buy->setFixedSize(200, 30);
    price->setParent(buy);
    price->setGeometry(0, 0, 200, 30);

    auto* heading = new QVBoxLayout(content);
    // The left margin is 20 + 120 + 12 = 152, which puts the name, designer and price to the right
    // of the picture.
    heading->setContentsMargins(Item::sideMargin + Item::pictureSide + 12, Item::pictureTop, Item::sideMargin, 0);
    heading->addWidget(name);
    heading->addWidget(designer);
    heading->addWidget(buy);
    heading->addStretch(1);
    return cell;
}

/// Connects the button's click to `action` once for every fill of a reused
/// cell: the connection of an earlier fill goes.
void setTouchUpInside(QPushButton* button, QObject* context, std::function<void()> action)
{
    // Null for receiver and slot drops whatever is connected to `clicked`. Without this a reused
    // cell would also run the actions of the rows it showed before.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    // With the row as context the connection ends when the row is destroyed, even if the cell
    // lives on.
    QObject::connect(button, &QPushButton::clicked, context, std::move(action));
}

}  // namespace

SectionItemDescription::SectionItemDescription(Design& design, SectionItemDescriptionDelegate* descriptionDelegate)
    : design(&design), mDescriptionDelegate(descriptionDelegate)
{
}

qreal SectionItemDescription::rowHeight(uiTableView& /*table*/)
{
    return height();
}

qreal SectionItemDescription::heightForText(qreal textHeight, bool more, bool* cut)
{
    // A text exactly 70 high is not cut. Collapsed, a text of 50 gives 50 + 146 = 196, one of 20
    // gives 166 and is raised to 170, and one of 300 is cut to 70 and gives 216. With `more` set,
    // the last gives 446.
    const bool shortened = !more && textHeight > cutThreshold;
    if (shortened)
        textHeight = cutHeight;
    if (cut)
        *cut = shortened;
    return std::max(minimumRowHeight, textHeight + rowMargin);
}

qreal SectionItemDescription::height(bool* cut)
{
    const uiWrappedText* shown = shownText();
    if (!shown)
        return heightForText(0, more, cut);
    // A text laid out only in part runs on past the cut.
    const qreal textHeight = shown->whole ? shown->height : std::numeric_limits<qreal>::infinity();
    // While the full text is still being measured, `more` is ignored here. The infinite height
    // then counts as cut, so the row keeps its height of 216 and its "more…" mark.
    return heightForText(textHeight, more && shown->whole, cut);
}

// The result points into `mCut` or `mWhole`, so it must not be kept past the next call or the end
// of a measurement. Both caches are keyed by their text, which is how a changed description is
// noticed.
const uiWrappedText* SectionItemDescription::shownText()
{
    const QString text = design->descr.value_or(QString());
    if (text.isEmpty())
        return nullptr;
    if (mCut.text != text) {
        // Laying out stops near the cut, so a collapsed row does not pay for a long text. The old
        // full layout is dropped with the old text.
        mCut = uiWrapText(text, descriptionWrap(), cutThreshold, uiWrapOnMainThread);
        mWhole = {};
    }
    if (!more || mCut.whole)
        return &mCut;
    // A text short enough for the main thread is laid out in full right here, so the row opens
    // without the intermediate cut state.
    if (mWhole.text != text && text.size() <= uiWrapOnMainThread)
        mWhole = uiWrapText(text, descriptionWrap());
    if (mWhole.text == text)
        return &mWhole;
    measureWholeText(text);
    return &mCut;
}

void SectionItemDescription::measureWholeText(const QString& text)
{
    // One measurement runs at a time. If the text changes meanwhile, the reload at the end of this
    // one asks for the next.
    if (mMeasuringWhole)
        return;
    mMeasuringWhole = true;
    // The result is shared by the two functions below, and the guarded pointer lets the second one
    // notice that the row was destroyed while the first was working.
    auto whole = std::make_shared<uiWrappedText>();
    QPointer<SectionItemDescription> self(this);
    uiRunOffMainThread([text, whole] { *whole = uiWrapText(text, descriptionWrap()); },
                       [self, whole] {
                           if (!self)
                               return;
                           // Reset before the reload, because the reload may have to start another
                           // measurement. A result for a text other than the one in `mCut` is
                           // thrown away.
                           self->mMeasuringWhole = false;
                           if (whole->text == self->mCut.text)
                               self->mWhole = std::move(*whole);
                           // The row shows its text in full now, or measures
                           // a description changed meanwhile.
                           if (self->more && self->mTappedTable)
                               self->mTappedTable->reloadRowsAtIndexPaths({self->mTappedPath}, false);
                       });
}

std::optional<QString> SectionItemDescription::priceText() const
{
    // With a price of "$20" a configured design reads "Buy for $20" and another one "Available
    // from $20". With no options or no price there is no text, and `fillCell` hides the button.
    if (!design->printingOptions || !design->printingOptions->price)
        return std::nullopt;
    return (design->configured ? QStringLiteral("Buy for %1") : QStringLiteral("Available from %1"))
        .arg(*design->printingOptions->price);
}

uiTableViewCell* SectionItemDescription::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("descriptionCell"), &makeDescriptionCell);
    if (auto* pictureButton = uiViewWithTag<QPushButton>(cell, 106))
        setTouchUpInside(pictureButton, this, [this] { imageButtonClicked(); });
    if (auto* picture = uiViewWithTag<QLabel>(cell, 100)) {
        const bool hasPicture = design->imageUrls && !design->imageUrls->isEmpty();
        Zuvoroda::setImageViewURL(picture, hasPicture ? design->imageUrls->first() : QString(),
                                  design->placeholderImage);
    }
    if (auto* name = uiViewWithTag<QLabel>(cell, 101))
        name->setText(design->name.value_or(QString()));

    const std::optional<QString> price = priceText();
    auto* control = uiViewWithTag<SegmentedControl>(cell, 107);
    auto* buy = uiViewWithTag<QPushButton>(cell, 104);
    if (control) {
        // A reused cell still holds the segment of its earlier fill.
        control->removeAllSegments();
        control->insertSegment(price.value_or(QString()), 0);
        control->setVisible(bool(price));
        const QColor tint = design->configured ? buyTint : availableTint;
        control->setStyleSheet(QStringLiteral("QToolButton { color: white; background: %1; border: none;"
                                              " border-radius: 4px; }")
                                   .arg(tint.name()));
    }
    if (buy) {
        setTouchUpInside(buy, this, [this] {
            if (mDescriptionDelegate)
                mDescriptionDelegate->buyButtonClicked(this);
        });
        buy->setVisible(bool(price));
        // An "Available from" price is visible but cannot be clicked, as the design is not
        // configured yet.
        buy->setEnabled(design->configured);
    }
    bool cut = false;
    // Called for `cut` alone. The text fetched next is the one this height was worked out from.
    height(&cut);
    const uiWrappedText* shown = shownText();
    const int textHeight = cut ? int(cutHeight) : shown ? int(shown->height) : 0;
    if (auto* text = uiViewWithTag<uiWrappedTextLabel>(cell, 102)) {
        text->setWrappedText(shown ? *shown : uiWrappedText());
        text->setGeometry(sideMargin, textTop, textWidth, textHeight);
    }
    if (auto* moreMark = uiViewWithTag<QLabel>(cell, 105)) {
        moreMark->setVisible(cut);
        const int markWidth = moreMark->sizeHint().width();
        // For a cut text the mark starts at 126 + 70 = 196 and ends at 214, just inside the row
        // height of 216.
        moreMark->setGeometry(sideMargin + textWidth - markWidth, textTop + textHeight, markWidth, markHeight);
    }
    if (auto* designer = uiViewWithTag<QLabel>(cell, 103))
        designer->setText(design->designerName ? QStringLiteral("designed by %1").arg(*design->designerName)
                                               : QString());
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

void SectionItemDescription::didSelect(const uiIndexPath& path, uiTableViewController& controller)
{
    more = !more;
    // Kept for the reload after a background measurement, which may finish long after this tap.
    mTappedTable = controller.tableView();
    mTappedPath = path;
    controller.tableView()->reloadRowsAtIndexPaths({path}, false);
}

void SectionItemDescription::imageButtonClicked()
{
    if (mDescriptionDelegate)
        mDescriptionDelegate->didClickDescriptionImage(*design);
}
