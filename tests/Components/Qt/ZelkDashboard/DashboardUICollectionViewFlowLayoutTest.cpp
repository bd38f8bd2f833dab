#include "Components/Qt/ZelkDashboard/DashboardUICollectionViewFlowLayout.h"
#include "Components/Qt/ZelkDashboard/CollectionView.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class Items : public CollectionViewDataSource {
public:
    explicit Items(int count) : mCount(count) {}
    int numberOfSectionsInCollectionView(CollectionView&) override { return 1; }
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return mCount; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override
    {
        return view.dequeueReusableCell(QStringLiteral("cell"), path);
    }

private:
    int mCount;
};

// The browser's grid: 182 by 183 items, 8 points around and between them.
struct Grid {
    explicit Grid(int count, double leftInset = 8) : items(count), view(QRect(0, 70, 768, 735), layout)
    {
        layout.setItemSize({182, 183});
        layout.setSectionInset(QMarginsF(leftInset, 8, 8, 8));
        layout.setMinimumLineSpacing(8);
        layout.setMinimumInteritemSpacing(8);
        view.registerCell(QStringLiteral("cell"), [] { return new CollectionViewCell; });
        view.setDataSource(&items);
        view.reloadData();
    }
    DashboardUICollectionViewFlowLayout layout;
    Items items;
    CollectionView view;
};

TEST(DashboardUICollectionViewFlowLayoutTest, DropsItemsEndingBeyondTheAreasWidth)
{
    struct Case {
        double leftInset;
        QRectF area;
        bool kept;
    };
    const std::vector<Case> cases = {
        {586, {0, 0, 768, 1000}, true},     // ends at 768
        {586.5, {0, 0, 768, 1000}, false},  // ends at 768.5
        {586, {100, 0, 768, 1000}, true},   // the width alone, not the right edge at 868
        {586, {100, 0, 700, 1000}, false},  // inside the area, beyond its width
        {8, {0, 0, 190, 1000}, true},       // ends at 190
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftInset);
        Grid grid(1, c.leftInset);
        const auto kept = grid.layout.layoutAttributesForElementsInRect(c.area);
        EXPECT_EQ(kept.size(), c.kept ? 1u : 0u);
    }
}

TEST(DashboardUICollectionViewFlowLayoutTest, TheBrowsersGridShowsFourCellsARowAndNoCutOne)
{
    Grid grid(10);
    const auto kept = grid.layout.layoutAttributesForElementsInRect({0, 0, 768, 2000});
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept[3].frame, QRectF(8 + 3 * 190, 8, 182, 183));
    EXPECT_EQ(kept[4].frame, QRectF(8, 8 + 191, 182, 183));
    EXPECT_EQ(grid.view.indexPathsForVisibleItems().size(), 10u);

    // An area a point narrower than the last column loses that column, never cuts it.
    std::vector<int> shown;
    for (const CollectionViewLayoutAttributes& attributes :
         grid.layout.layoutAttributesForElementsInRect({0, 0, 759, 2000}))
        shown.push_back(attributes.indexPath.item);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9}));
}

}  // namespace

// A cell being destroyed is a plain widget by the time a release that was
// under way reaches the grid: it selects nothing (the grid once took it for
// a cell still, which the sanitizer stopped the program for).
TEST(DashboardUICollectionViewFlowLayoutTest, AReleaseOnWhatIsNoLongerACellSelectsNothing)
{
    struct Chosen : CollectionViewDelegate {
        void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) override { ++count; }
        int count = 0;
    } chosen;
    Grid grid(1);
    grid.view.setDelegate(&chosen);
    QWidget former(grid.view.widget());
    former.resize(182, 183);
    former.installEventFilter(&grid.view);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&former, &release);
    EXPECT_EQ(chosen.count, 0);
}
