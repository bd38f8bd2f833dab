/*
 * A dashboard of three coloured projects opens and closes its details card, and the tests look at
 * it between the steps of the animations. A card opened from a cell flips out of it and goes back
 * into it, while a card without a cell slides up from below and down again. Finishing only the
 * running animations stops at the next step, where the transition shown can be read; finishing all
 * of them gives the settled state. A last test uses a card alone, with a delegate that only
 * records which closes it asks for.
 */
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Components/Qt/ZelkDashboard/DashboardTransitionView.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Components/Qt/ZelkDashboard/GalleryCell.h"
#include "ZelkDashboardTestSupport.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using DashboardAnimation::center;
using Transition = DashboardAnimation::Transition;

// Three local projects, each a plain coloured picture.
class GalleryDashboard : public DashboardViewController {
public:
    int numberOfSectionsInCollectionView(CollectionView&) override { return 1; }
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return 3; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override
    {
        // The cast holds only as long as the base class makes a GalleryCell for each project.
        auto* cell =
            static_cast<GalleryCell*>(DashboardViewController::collectionViewCellForItemAtIndexPath(view, path));
        // The red part grows by 40 with each item, giving 0, 40 and 80, so no two pictures are
        // alike.
        QPixmap picture(182, 183);
        picture.fill(QColor(40 * path.item, 120, 200));
        cell->image()->setPixmap(picture);
        return cell;
    }
    // Counts the reload in place of doing it, so that tests can tell whether and when a close
    // asked for one.
    void refreshLocalAssets() override { ++localRefreshes; }
    using DashboardViewController::setDetailsVC;

    int localRefreshes = 0;
};

class DashboardDetailsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The view is loaded before the gallery is asked for, and the reload gives it the cells
        // that the tests look up.
        dashboard.loadViewIfNeeded();
        dashboard.projectsCollectionView()->reloadData();
    }

    // Opens the card out of the first cell and lets it land.
    DetailsViewController* openFromCell()
    {
        CollectionView& gallery = *dashboard.projectsCollectionView();
        cell = gallery.cellForItemAtIndexPath({0, 0});
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has to
        // return the card.
        EXPECT_NE(cell, nullptr);
        dashboard.collectionViewDidSelectItemAtIndexPath(gallery, {0, 0});
        zelkTest::finishAnimations(dashboard);
        return dashboard.detailsVC();
    }

    // The style of the transition that the running animations show now.
    std::optional<Transition> transitionShown()
    {
        // Looks at every widget below the dashboard and takes the first that is a transition by
        // its C++ type. With none on show the result is empty, which equals no style, so a
        // comparison fails rather than passing by chance.
        for (QWidget* view : dashboard.findChildren<QWidget*>()) {
            if (auto* transition = dynamic_cast<DashboardTransitionView*>(view))
                return transition->style();
        }
        return std::nullopt;
    }

    GalleryDashboard dashboard;
    // The cell that openFromCell() last opened a card from; null until then.
    CollectionViewCell* cell = nullptr;
};

TEST_F(DashboardDetailsTest, TheCardFlipsOutOfItsCellOverTheWholeScreen)
{
    CollectionView& gallery = *dashboard.projectsCollectionView();
    CollectionViewCell* chosen = gallery.cellForItemAtIndexPath({0, 1});
    ASSERT_NE(chosen, nullptr);
    dashboard.collectionViewDidSelectItemAtIndexPath(gallery, {0, 1});
    // Nothing has been finished yet, so these hold from the moment of the choice: the cell is
    // hidden and another view covers exactly its place, measured in the dashboard's coordinates.
    EXPECT_TRUE(chosen->isHidden());
    ASSERT_NE(dashboard.cellForAnimation(), nullptr);
    EXPECT_EQ(dashboard.cellForAnimation()->geometry(), QRect(chosen->mapTo(&dashboard, QPoint(0, 0)), chosen->size()));
    EXPECT_EQ(dashboard.containerView()->geometry(), dashboard.rect());

    zelkTest::finishRunningAnimations(dashboard);  // the short wait before the flip
    EXPECT_EQ(transitionShown(), Transition::FlipFromLeft);
    zelkTest::finishAnimations(dashboard);
    DetailsViewController* card = dashboard.detailsVC();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parentWidget(), dashboard.containerView());
    EXPECT_EQ(card->detailsRootDelegate(), &dashboard);
    EXPECT_NE(DashboardAnimation::backgroundColor(card).alpha(), 0) << "its background back";
}

TEST_F(DashboardDetailsTest, AClickOnACellsPictureOpensThatProjectsCard)
{
    auto* second = static_cast<GalleryCell*>(dashboard.projectsCollectionView()->cellForItemAtIndexPath({0, 1}));
    ASSERT_NE(second, nullptr);
    // The click goes to the picture inside the cell, not to the cell, and must still count as
    // choosing the cell. No animation is finished here: the chosen index and the card are there at
    // once.
    QTest::mouseClick(second->image(), Qt::LeftButton);
    ASSERT_TRUE(dashboard.selectedProjectIndex().has_value());
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(*dashboard.selectedProjectIndex(), (IndexPath{0, 1}));
    EXPECT_NE(dashboard.detailsVC(), nullptr);
}

TEST_F(DashboardDetailsTest, ClosingIntoTheCellDissolvesOnlyForADeletedProject)
{
    const std::vector<std::pair<int, Transition>> closes = {
        {DetailsViewController::OpenProject, Transition::FlipFromRight},
        {DetailsViewController::ProjectDeleted, Transition::CrossDissolve},
        {DetailsViewController::CommunityUploaded, Transition::FlipFromRight},
        {DetailsViewController::TagSearch, Transition::FlipFromRight},
        {DetailsViewController::BackgroundTap, Transition::FlipFromRight},
        {DetailsViewController::CardClose, Transition::FlipFromRight},
        {DetailsViewController::PanelLoadFailed, Transition::FlipFromRight},
    };
    // One dashboard serves all the rounds, so each close must leave it ready for the next card to
    // open from the same cell.
    for (const auto& [action, style] : closes) {
        SCOPED_TRACE(action);
        DetailsViewController* card = openFromCell();
        ASSERT_NE(card, nullptr);
        // A count and not a flag, so that a completion called twice would show.
        int completions = 0;
        dashboard.hideDetails(card, action, [&] { ++completions; });
        zelkTest::finishRunningAnimations(dashboard);  // the background's fade
        EXPECT_EQ(transitionShown(), style);
        zelkTest::finishAnimations(dashboard);

        EXPECT_EQ(completions, 1);
        EXPECT_EQ(dashboard.detailsVC(), nullptr);
        EXPECT_EQ(dashboard.containerView(), nullptr);
        EXPECT_EQ(dashboard.cellForAnimation(), nullptr);
        EXPECT_FALSE(dashboard.selectedProjectIndex().has_value());
        EXPECT_FALSE(cell->isHidden());
        // No card here was told to refresh on close, so even the close for a deleted project
        // reloads nothing by itself.
        EXPECT_EQ(dashboard.localRefreshes, 0);
    }
}

TEST_F(DashboardDetailsTest, ACardThatChangedTheListReloadsItBeforeTheCompletion)
{
    DetailsViewController* card = openFromCell();
    card->setRefreshOnClose(true);
    // Tells three outcomes apart: -1 if the completion never ran, 0 if it ran before the reload, 1
    // if it ran after it.
    int refreshesSeen = -1;
    dashboard.hideDetails(card, DetailsViewController::ProjectDeleted,
                          [&] { refreshesSeen = dashboard.localRefreshes; });
    zelkTest::finishAnimations(dashboard);
    EXPECT_EQ(refreshesSeen, 1);
}

TEST_F(DashboardDetailsTest, ACardWithoutACellSlidesUpAndBackDownIntoTheCommunityArea)
{
    auto* card = new DetailsViewController(&dashboard);
    card->show();
    dashboard.setDetailsVC(card);
    // The empty completion is part of the test: the slide must finish without one to call.
    dashboard.showDetailsWithCompletionBlock({});
    // While the card slides, its geometry is still the start and center() already gives the goal.
    // The QRectF matters: QRect::center() works in whole pixels and would give 383, not 384, for a
    // card 768 wide at 0.
    EXPECT_EQ(QRectF(card->geometry()).center(), QPointF(384, 512 + 1024)) << "starts below the window";
    EXPECT_EQ(center(card), QPointF(384, 512)) << "on its way to the middle";
    zelkTest::finishAnimations(dashboard);
    EXPECT_EQ(center(card), QPointF(384, 512));

    // A return to the workspace is not the browser's to take down.
    for (int action :
         {DetailsViewController::ReturnToBrowserSaving, DetailsViewController::ReturnToBrowserWithoutSaving}) {
        bool called = false;
        dashboard.hideDetails(card, action, [&] { called = true; });
        zelkTest::finishAnimations(dashboard);
        EXPECT_FALSE(called);
        EXPECT_EQ(dashboard.detailsVC(), card);
        EXPECT_EQ(center(card), QPointF(384, 512));
    }

    card->setRefreshOnClose(true);
    int completions = 0;
    dashboard.hideDetails(card, DetailsViewController::CardClose, [&] { ++completions; });
    zelkTest::finishAnimations(dashboard);
    EXPECT_EQ(completions, 1);
    // The close ends where the opening began, 1024 below the middle: 512 + 1024 = 1536.
    EXPECT_EQ(center(card), QPointF(384, 1024 + 512));
    EXPECT_EQ(dashboard.detailsVC(), nullptr);
    EXPECT_EQ(card->parentWidget(), &dashboard) << "its caller takes it out";
    EXPECT_EQ(dashboard.dashboardArea(), DashboardViewController::CommunityArea);
    EXPECT_EQ(dashboard.localRefreshes, 0) << "a slide close never reloads";
    // The dashboard has let go of the card but is still its parent. Deleting it here takes it off
    // the dashboard's children, so it is not deleted again with them.
    delete card;
}

// Records the closes a card asks for.
class RecordingManager : public DetailsViewManagerDelegate {
public:
    void showDetailsWithCompletionBlock(std::function<void()>) override {}
    // Only notes the request: the card is not taken down and the completion is not run, so the
    // same card can be clicked again.
    void hideDetails(QWidget* view, int action, std::function<void()>) override { closes.push_back({view, action}); }
    std::vector<std::pair<QWidget*, int>> closes;
};

TEST(DetailsViewControllerTest, OnlyATapOnTheBackgroundClosesTheCard)
{
    // Declared before the card, so that it outlives the card that points to it.
    RecordingManager manager;
    DetailsViewController card;
    card.setDetailsRootDelegate(&manager);
    // Qt passes a click that a widget ignores on to its parent. Clicks on either side of the card
    // must not come through as taps on the background.
    QTest::mouseClick(card.rightSideContainerView(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(card.leftSideImageView(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(manager.closes.empty());

    // Sent to the card itself, near its corner, which is what counts as the background.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(manager.closes.size(), 1u);
    EXPECT_EQ(manager.closes[0].first, &card);
    EXPECT_EQ(manager.closes[0].second, DetailsViewController::BackgroundTap);
}

}  // namespace
