/*
 * Drives the dashboard through its public calls and checks where the header, filter, gallery and
 * arrow settle. The fixture loads the views without showing a window, so its tests ask isVisibleTo
 * instead of isVisible. Layout changes are animated: a test starts one, lets finishAnimations run
 * the chain out in virtual time, then compares frames. Two tests build their own dashboard,
 * because the style must be set before loading and the first show must find nothing loaded.
 */
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Components/Qt/Utilities/uiComponentStyle.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "ZelkDashboardTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <vector>

#include <gtest/gtest.h>

namespace {

using DashboardAnimation::center;
using DashboardAnimation::frame;

// Counts the gallery's reloads: every reload asks for the sections first.
class CountingDashboard : public DashboardViewController {
public:
    // Passes the base class's answer on, so counting doesn't change what the gallery shows.
    int numberOfSectionsInCollectionView(CollectionView& view) override
    {
        ++reloads;
        return DashboardViewController::numberOfSectionsInCollectionView(view);
    }
    int reloads = 0;
};

// Gives the header titles a face of its own, as the application's style does.
class SerifStyle : public ComponentStyleDelegate {
public:
    void decorateLabel(QLabel&, const QString&) override {}
    // The family and size differ from the Avenir at 18 pixels that the screen sets later, so a
    // test can tell which of the two was applied last.
    void decorateButton(QAbstractButton& button, uiControlState, const QString& className) override
    {
        classes.push_back(className);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(30);
        button.setFont(font);
    }
    // One entry per decorated button, in call order; a longer list would mean the style was asked
    // again.
    QStringList classes;
};

class DashboardViewControllerTest : public testing::Test {
protected:
    void SetUp() override { dashboard.loadViewIfNeeded(); }

    // Takes a member pointer so that a test names just the area to open. The animations have run
    // out by the time it returns, so frames can be read straight away.
    void open(void (DashboardViewController::*area)())
    {
        (dashboard.*area)();
        zelkTest::finishAnimations(dashboard);
    }
    // The tip stands 768 + 18 points right of the strip's left edge. With an arrow offset of 300
    // the strip lies at x = -468 and the tip at 318, the offset plus 18.
    double arrowTip() const { return frame(dashboard.undersideArrowStrip()).x() + 768 + 18; }
    QStringList segmentTitles() const
    {
        QStringList titles;
        for (int i = 0; i < dashboard.projectsFilter()->numberOfSegments(); ++i)
            titles << dashboard.projectsFilter()->titleForSegment(i);
        return titles;
    }

    // Made anew for each test, so the area, the layout and the reload count carry nothing over.
    CountingDashboard dashboard;
};

TEST_F(DashboardViewControllerTest, CompactAndExpandedLayoutsPlaceTheHeader)
{
    struct Place {
        QWidget* view;
        QRectF compact, expanded;
    };
    // The compact frames of the three large buttons are written as centre minus half the size: 186
    // - 91 = 95 and 693 - 91.5 = 601.5. In the compact layout the logo ends at -146 + 136 = -10
    // and the community group starts at 768, so both lie outside the 768-point width.
    const std::vector<Place> places = {
        {dashboard.undersideView(), {0, 804, 768, 220}, {0, 204, 768, 820}},
        {dashboard.mainLogoButton(), {-146, 8, 136, 136}, {8, 8, 136, 136}},
        {dashboard.learnSculptButton(), {-146, 152, 136, 39}, {8, 152, 136, 39}},
        {dashboard.createNewButton(), {186 - 91, 693 - 91.5, 182, 183}, {152, 8, 182, 183}},
        {dashboard.recentButton(), {384 - 91, 693 - 91.5, 182, 183}, {342, 8, 182, 183}},
        {dashboard.communityButton(), {582 - 91, 693 - 91.5, 182, 183}, {532, 8, 182, 183}},
        {dashboard.communityButtonsGroup(), {768, 8, 182, 183}, {714, 8, 182, 183}},
    };
    for (const Place& place : places)
        EXPECT_EQ(frame(place.view), place.compact) << place.view->objectName().toStdString();
    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::Compact);

    dashboard.showExtendedView();
    zelkTest::finishAnimations(dashboard);
    for (const Place& place : places) {
        EXPECT_EQ(frame(place.view), place.expanded) << place.view->objectName().toStdString();
        // The animated frame can hold fractions while a widget's geometry is whole points, so the
        // two are checked separately.
        EXPECT_EQ(place.view->geometry(), place.expanded.toRect()) << "the views got there too";
    }
    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::Expanded);

    // Back: the layout, then the panel sliding up over the gallery's strip.
    const QRectF panelAway = frame(dashboard.retractibleBottomImageView());
    dashboard.showCollapsedView();
    zelkTest::finishAnimations(dashboard);
    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::Compact);
    EXPECT_EQ(frame(dashboard.projectsCollectionView()), QRectF(DashboardViewController::compactCollectionFrame));
    // The panel's resting place is read while expanded and compared relatively: it must rise by
    // 220, the height of the compact underside view.
    EXPECT_EQ(frame(dashboard.retractibleBottomImageView()), panelAway.translated(0, -220));
    EXPECT_EQ(frame(dashboard.createNewButton()), places[3].compact);
}

TEST_F(DashboardViewControllerTest, CommunityFromTheStartEndsShiftedWithTheArrowUnderItsButton)
{
    // Called directly and not through open(), because the state in the middle of the opening is
    // checked before any animation is run.
    dashboard.showCommunityProjects();
    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::CompactPanelAway);
    // Deaf while the opening runs: a click there reaches the screen, not the button.
    for (QToolButton* header : {dashboard.createNewButton(), dashboard.recentButton(), dashboard.communityButton()})
        EXPECT_NE(dashboard.childAt(header->geometry().center()), header);
    zelkTest::finishAnimations(dashboard);

    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::Expanded);
    EXPECT_EQ(dashboard.dashboardArea(), DashboardViewController::CommunityArea);
    // The expanded centre is 532 + 91 = 623; entering the community moves the whole header left by
    // 144, to 479. The arrow has to follow, so its offset must be 479 - 18 = 461.
    EXPECT_EQ(center(dashboard.communityButton()).x(), 623 - 144);
    EXPECT_EQ(frame(dashboard.communityButtonsGroup()).x(), 714 - 144);
    EXPECT_EQ(frame(dashboard.mainLogoButton()).x(), 8 - 144);
    EXPECT_EQ(dashboard.arrowXOffset() + 18, center(dashboard.communityButton()).x());
    // The line above checks the offset the dashboard keeps, this one where the strip really
    // stands.
    EXPECT_EQ(arrowTip(), center(dashboard.communityButton()).x());
    EXPECT_EQ(segmentTitles(), (QStringList{"Popular", "Featured", "Recent"}));
    EXPECT_EQ(dashboard.projectsFilter()->selectedSegmentIndex(), -1) << "sub-area 5 names no segment";
    EXPECT_TRUE(dashboard.projectsSearchBar()->isVisibleTo(&dashboard));
    EXPECT_EQ(frame(dashboard.projectsFilter()).size(), QSizeF(240, 32));
    // Half of 768, so the filter, 240 wide, runs from x 264 to 504.
    EXPECT_EQ(center(dashboard.projectsFilter()).x(), 384);
    QToolButton* community = dashboard.communityButton();
    EXPECT_EQ(dashboard.childAt(community->geometry().center()), community) << "taking touches again";
}

TEST_F(DashboardViewControllerTest, MyProjectsFromTheStartEndsUnshiftedWithTheDeviceSegment)
{
    open(&DashboardViewController::showLocalProjects);

    EXPECT_EQ(dashboard.collectionExpanded(), DashboardViewController::Expanded);
    // The same place as in the plain expanded layout: the local area shifts nothing. The arrow's
    // tip therefore belongs at 342 + 91 = 433.
    EXPECT_EQ(frame(dashboard.recentButton()), QRectF(342, 8, 182, 183));
    EXPECT_EQ(arrowTip(), center(dashboard.recentButton()).x());
    EXPECT_FALSE(dashboard.projectsSearchBar()->isVisibleTo(&dashboard));
    EXPECT_EQ(dashboard.projectsFilter()->numberOfSegments(), 2);
    // The sub-area's enum value serves as the segment index as well.
    EXPECT_EQ(dashboard.projectsFilter()->selectedSegmentIndex(), DashboardViewController::DeviceProjects);
    EXPECT_EQ(frame(dashboard.projectsFilter()).size(), QSizeF(200, 32));
}

// Positions are compared with one measured start, so a shift applied twice or not undone would
// show. The recent button's centre goes from 433 to 289 in the community and back to 433.
TEST_F(DashboardViewControllerTest, TheHeaderShiftsOnlyWhenTheAreaChanges)
{
    open(&DashboardViewController::showLocalProjects);
    const double localX = center(dashboard.recentButton()).x();

    open(&DashboardViewController::showLocalProjects);
    EXPECT_EQ(center(dashboard.recentButton()).x(), localX) << "already local";

    open(&DashboardViewController::showCommunityProjects);
    EXPECT_EQ(center(dashboard.recentButton()).x(), localX - 144);
    EXPECT_EQ(arrowTip(), center(dashboard.communityButton()).x());

    // The profile in the community area keeps the sub-area and the header.
    dashboard.projectsFilter()->setSelectedSegmentIndex(DashboardViewController::Featured);
    // Carries the selected segment over into the community sub-area, so the index has to be set
    // first.
    dashboard.filterChanged();
    open(&DashboardViewController::showProfile);
    EXPECT_EQ(dashboard.dashboardCommunitySubArea(), DashboardViewController::Featured);
    EXPECT_EQ(center(dashboard.recentButton()).x(), localX - 144);

    open(&DashboardViewController::showLocalProjects);
    EXPECT_EQ(center(dashboard.recentButton()).x(), localX) << "back right by 144";
    EXPECT_EQ(arrowTip(), center(dashboard.recentButton()).x());

    // The community filter comes back with the chosen sub-area selected.
    open(&DashboardViewController::showCommunityProjects);
    EXPECT_EQ(dashboard.projectsFilter()->selectedSegmentIndex(), DashboardViewController::Featured);
}

// Favorites, shared and news marks exclude one another: marking one page must clear the mark of
// the page before it.
TEST_F(DashboardViewControllerTest, CommunityPagesFromTheLocalAreaShiftAndMarkTheirButton)
{
    open(&DashboardViewController::showLocalProjects);
    const double localX = center(dashboard.recentButton()).x();
    open(&DashboardViewController::showFavoriteProjects);
    EXPECT_EQ(dashboard.dashboardArea(), DashboardViewController::CommunityArea);
    EXPECT_EQ(center(dashboard.recentButton()).x(), localX - 144);
    EXPECT_EQ(frame(dashboard.projectsCollectionView()), QRectF(DashboardViewController::communityPageCollectionFrame));
    EXPECT_TRUE(dashboard.favoritesButton()->isChecked());

    open(&DashboardViewController::showSharedProjects);
    EXPECT_TRUE(dashboard.sharedButton()->isChecked());
    EXPECT_FALSE(dashboard.favoritesButton()->isChecked());

    // The dashboard learns of the news page by notification alone, so posting one stands for
    // presenting it; the dismissal below must clear the mark.
    akNotificationCenter::defaultCenter().post(QLatin1String(DashboardViewController::newsPresentedNotification));
    EXPECT_TRUE(dashboard.newsButton()->isChecked());
    EXPECT_FALSE(dashboard.sharedButton()->isChecked());
    akNotificationCenter::defaultCenter().post(QLatin1String(DashboardViewController::newsDismissedNotification));
    EXPECT_FALSE(dashboard.newsButton()->isChecked());
}

// The community's buttons come in with its header and go with it: beside
// the local header they would stand half past the screen's right edge.
TEST_F(DashboardViewControllerTest, TheCommunitysButtonsShowOnlyWithItsHeader)
{
    QWidget& group = *dashboard.communityButtonsGroup();
    EXPECT_FALSE(group.isVisibleTo(&dashboard)) << "off the compact screen";
    open(&DashboardViewController::showLocalProjects);
    // Here the group would span 714 to 896 on a screen 768 wide, so it has to be hidden
    // explicitly. The community's shift by 144 brings it to 570 through 752, which fits.
    ASSERT_EQ(group.x(), 714);
    EXPECT_FALSE(group.isVisibleTo(&dashboard));
    open(&DashboardViewController::showCommunityProjects);
    EXPECT_TRUE(group.isVisibleTo(&dashboard));
    EXPECT_TRUE(dashboard.rect().contains(group.geometry()));
    open(&DashboardViewController::showLocalProjects);
    EXPECT_FALSE(group.isVisibleTo(&dashboard));
    open(&DashboardViewController::showSharedProjects);
    EXPECT_TRUE(group.isVisibleTo(&dashboard)) << "a community page from the local area";
}

TEST(DashboardViewControllerStyleTest, TitlesTakeTheScreensFaceOnceTheLayoutHasMoved)
{
    // Declared before the dashboard, so it is destroyed after the dashboard that was given its
    // address.
    SerifStyle style;
    CountingDashboard dashboard;
    // Has to come before loading, since the buttons are decorated while the views are built.
    dashboard.setComponentStyleDelegate(&style);
    dashboard.loadViewIfNeeded();
    EXPECT_EQ(dashboard.recentButton()->font().family(), "DejaVu Serif");
    // One request per header button. It asserts because front() below needs a list that isn't
    // empty.
    ASSERT_EQ(style.classes.size(), 3);
    EXPECT_TRUE(style.classes.front().endsWith("::CountingDashboard")) << "the actual class";

    dashboard.showLocalProjects();
    zelkTest::finishAnimations(dashboard);
    for (QToolButton* header : {dashboard.createNewButton(), dashboard.recentButton(), dashboard.communityButton()}) {
        EXPECT_EQ(header->font().family(), "Avenir");
        EXPECT_EQ(header->font().pixelSize(), 18);
    }
    EXPECT_EQ(dashboard.recentButton()->text(), "My Projects");
    EXPECT_EQ(style.classes.size(), 3) << "not asked again";
}

// Nothing is loaded beforehand, so show() itself has to build the views. Qt keeps a child added to
// an already visible parent hidden until it is shown itself, which is why isVisible is asked here.
TEST(DashboardViewControllerShowTest, ViewsBuiltWhenFirstShownAppearUnlessHiddenOnPurpose)
{
    CountingDashboard dashboard;
    dashboard.show();
    EXPECT_TRUE(dashboard.recentButton()->isVisible());
    EXPECT_TRUE(dashboard.undersideView()->isVisible());
    EXPECT_TRUE(dashboard.projectsCollectionView()->isVisible());
    EXPECT_FALSE(dashboard.myCornerButton()->isVisible());
    EXPECT_FALSE(dashboard.emptyGalleryMessage()->isVisible());
}

TEST_F(DashboardViewControllerTest, OnlyAnAnimatedArrowMoveReloadsTheGallery)
{
    // Runs out whatever loading started, so that a late reload isn't blamed on the arrow.
    zelkTest::finishAnimations(dashboard);
    const int before = dashboard.reloads;
    // With no duration the offset changes at once, and no reload may follow even after pending
    // events have run.
    dashboard.moveArrowToPosition(300, 0);
    EXPECT_EQ(dashboard.arrowXOffset(), 300);
    zelkTest::finishAnimations(dashboard);
    EXPECT_EQ(dashboard.reloads, before);
    EXPECT_EQ(arrowTip(), 318);

    dashboard.moveArrowToPosition(100, 0.5);
    EXPECT_EQ(dashboard.reloads, before) << "not before the move ends";
    zelkTest::finishAnimations(dashboard);
    // Exactly one reload, made when the animated move completes.
    EXPECT_EQ(dashboard.reloads, before + 1);
    EXPECT_EQ(arrowTip(), 118);
}

}  // namespace
