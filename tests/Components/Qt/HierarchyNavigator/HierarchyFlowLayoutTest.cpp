/*
 * Checks where the flow layout places items in a one-row strip, how wide the content is, and where
 * items start and end during an update. LayoutStrip is data source and delegate of a real strip
 * view which it also owns, so the layout gets its counts the usual way; SizingLayoutStrip adds an
 * item width by being a layout delegate too. The expected places rest on one rule: a section
 * before the item's own takes up a single item's width and gap, however many items it holds.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyStripView.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A strip showing sections of the given sizes; its delegate answers the
// item width when one is given, else leaves sizes to the layout.
class LayoutStrip : public HierarchyStripDataSource, public HierarchyStripDelegate {
public:
    // The layout's sizes and the "cell" factory are set before the data source and the reload, so
    // the first load already finds them.
    LayoutStrip(std::vector<int> counts, qreal spacing) : counts(std::move(counts))
    {
        layout().setItemSize({92, 92});
        layout().setMinimumInteritemSpacing(spacing);
        strip.registerCell("cell",
                           [](const QRect& frame, QWidget* parent) { return new HierarchyCell(frame, parent); });
        strip.setDataSource(this);
        strip.setDelegate(this);
        strip.reloadData();
    }

    int numberOfSections(HierarchyStripView&) override { return int(counts.size()); }
    int numberOfItemsInSection(HierarchyStripView&, int section) override { return counts[section]; }
    HierarchyCell* cellForItem(HierarchyStripView& view, const HierarchyIndexPath& path) override
    {
        return view.dequeueReusableCell("cell", path);
    }
    void didSelectItem(HierarchyStripView&, const HierarchyIndexPath&) override {}

    HierarchyFlowLayout& layout() { return strip.collectionViewLayout(); }

    std::vector<int> counts;
    // Declared after counts, so it is destroyed first and the counts outlive the view that asks
    // for them.
    HierarchyStripView strip{std::make_unique<HierarchyFlowLayout>()};
};

class SizingLayoutStrip : public LayoutStrip, public HierarchyFlowLayoutDelegate {
public:
    SizingLayoutStrip(std::vector<int> counts, qreal width) : LayoutStrip(std::move(counts), 0), width(width)
    {
        // The reload in the base constructor ran before this class's part existed and before width
        // was set. A second one is needed for sizeForItem to count.
        strip.reloadData();
    }
    QSizeF sizeForItem(HierarchyStripView&, HierarchyFlowLayout&, const HierarchyIndexPath&) override
    {
        return {width, 92};
    }
    qreal width;
};

}  // namespace

TEST(HierarchyFlowLayout, PlacesEverySectionBeforeTheItemsOwnAsOneItemWide)
{
    struct Case {
        std::vector<int> counts;
        std::optional<qreal> delegateWidth;  // none: the layout's 92
        qreal spacing;
        HierarchyIndexPath path;
        qreal centreX;
    };
    // A centre is the sections before, plus half an item, plus the items before it in its own
    // section. With a gap of 4, {1, 1} gives 96 + 46 + 96 = 238. With a width of 92.5, section 2
    // starts at 2 * 92 = 184 and not at 185.
    const std::vector<Case> cases = {
        {{1, 3}, {}, 0, {0, 0}, 46},
        {{1, 3}, {}, 0, {1, 0}, 92 + 46},
        {{1, 3}, {}, 0, {1, 2}, 92 + 46 + 2 * 92},
        {{3, 2}, {}, 4, {1, 1}, 96 + 46 + 92 + 4},  // section 0's three items count as one
        {{1, 1, 2}, 92.5, 0, {2, 0}, 184 + 46.25},  // offsets cut to whole points per section
        {{1, 1, 2}, 92.5, 0, {2, 1}, 184 + 46.25 + 92.5},
    };
    for (const Case& c : cases) {
        // The sizing strip takes no spacing, so a case with a delegate width must leave its
        // spacing at 0.
        std::unique_ptr<LayoutStrip> strip = c.delegateWidth
                                                 ? std::make_unique<SizingLayoutStrip>(c.counts, *c.delegateWidth)
                                                 : std::make_unique<LayoutStrip>(c.counts, c.spacing);
        const HierarchyLayoutAttributes attributes = strip->layout().layoutAttributesForItem(c.path);
        EXPECT_DOUBLE_EQ(attributes.center.x(), c.centreX) << c.path.section << "/" << c.path.item;
        EXPECT_DOUBLE_EQ(attributes.center.y(), 46);
        EXPECT_DOUBLE_EQ(attributes.size.width(), c.delegateWidth.value_or(92));
    }
}

TEST(HierarchyFlowLayout, ContentIsEveryItemSideBySideAndElementsFollowTheRowRule)
{
    LayoutStrip strip({1, 1, 4}, 0);
    // The width counts all six items, 552, although the places of the sections count one item for
    // each section before.
    EXPECT_EQ(strip.layout().collectionViewContentSize(), QSizeF(6 * 92, 92));
    EXPECT_EQ(strip.strip.contentSize().width(), 6 * 92);

    // The rect spans x 200 to 300 and touches the items at 184 to 276 and 276 to 368. After two
    // sections of one item these are the first two of section 2.
    const std::vector<HierarchyLayoutAttributes> inRect =
        strip.layout().layoutAttributesForElementsInRect(QRectF(200, 0, 100, 92));  // items 2 and 3 of the flow
    ASSERT_EQ(inRect.size(), 2u);
    EXPECT_EQ(inRect[0].indexPath, (HierarchyIndexPath{2, 0}));
    EXPECT_EQ(inRect[1].indexPath, (HierarchyIndexPath{2, 1}));
    EXPECT_DOUBLE_EQ(inRect[1].center.x(), 184 + 46 + 92);
    EXPECT_EQ(strip.strip.cellForItem({2, 3})->geometry(), QRect(184 + 3 * 92, 0, 92, 92));
}

TEST(HierarchyFlowLayout, InsertedItemsStartAndDeletedOnesEndAtTheFirstPlaceOfASection)
{
    LayoutStrip strip({1, 3}, 0);
    HierarchyFlowLayout& layout = strip.layout();
    const int whole = HierarchyStripUpdate::kWholeSection;
    using Action = HierarchyStripUpdate::Action;
    // The update mixes whole sections with single items. Section 2 is deleted, so it is not among
    // the two sections the strip still shows.
    layout.prepareForCollectionViewUpdates({{Action::Insert, {1, whole}},
                                            {Action::Insert, {0, 2}},
                                            {Action::Delete, {0, 1}},
                                            {Action::Delete, {2, whole}}});

    // Item 2 of the inserted section starts at the section's first place, 138, and not at its own,
    // 322.
    EXPECT_DOUBLE_EQ(layout.initialLayoutAttributesForAppearingItem({1, 2}).center.x(), 92 + 46);
    EXPECT_DOUBLE_EQ(layout.initialLayoutAttributesForAppearingItem({0, 2}).center.x(), 46);
    // Two sections shown: the last one's first place.
    EXPECT_DOUBLE_EQ(layout.finalLayoutAttributesForDisappearingItem({0, 1}).center.x(), 92 + 46);
    // Section 2 no longer exists, so its items end at the first place of section 1, the last one
    // left.
    EXPECT_DOUBLE_EQ(layout.finalLayoutAttributesForDisappearingItem({2, 5}).center.x(), 92 + 46);
    // Items the update did not insert or delete stay at their own places.
    EXPECT_DOUBLE_EQ(layout.initialLayoutAttributesForAppearingItem({0, 1}).center.x(), 92 + 46);
    EXPECT_DOUBLE_EQ(layout.finalLayoutAttributesForDisappearingItem({1, 1}).center.x(), 92 + 46 + 92);

    // Finishing forgets the inserts and deletes, so {1, 2} is back at its own place, 92 + 46 + 184
    // = 322.
    layout.finalizeCollectionViewUpdates();
    EXPECT_DOUBLE_EQ(layout.initialLayoutAttributesForAppearingItem({1, 2}).center.x(), 92 + 46 + 2 * 92);
}
