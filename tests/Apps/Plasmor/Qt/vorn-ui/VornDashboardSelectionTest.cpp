// The browser's project cards: picking an item, the details overlay, the
// ways back and the cards the profile opens by id.
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Components/Qt/ZelkDashboard/GalleryCell.h"
#include "Components/Qt/ZelkDashboard/ProfileViewController.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

using browsertest::CommunityBrowserTest;

QImage cardPicture(const QLabel& view)
{
    return view.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Each area gives its item's card its own state; a local project's card
// shows the middle of the project's picture fitted into 512 x 512.
TEST_F(CommunityBrowserTest, PickingAnItemOpensItsCard)
{
    delegate->mainVC()->startNewProject();
    const QString project = delegate->mainVC()->currentAsset().filename();
    showBrowserAgain();
    browser->recentButton()->click();
    zelkTest::finishAnimations(*browser);
    VornDetailsViewController* card = localmenutest::pickLocalProject(*browser, 0);
    ASSERT_NE(card, nullptr);
    zelkTest::finishAnimations(*browser);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
    EXPECT_EQ(card->localAsset().filename(), project);
    const QImage expected = uiImageTransform::cropImageWithRect(
        uiImageTransform::imageByScalingProportionallyToSize(scpAppDelegate::extractThumbnailFromFilePath(project),
                                                             QSizeF(512, 512)),
        QRectF(64, 0, 384, 512));
    EXPECT_EQ(cardPicture(*card->leftSideImageView()).size(), QSize(384, 512));
    EXPECT_EQ(cardPicture(*card->leftSideImageView()), expected.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(delegate->alertOverlay(), nullptr) << "a local card needs no loading";
    browser->hideDetails(card, DetailsViewController::BackgroundTap, {});
    zelkTest::finishAnimations(*browser);

    signIn();
    community->addAsset("Ann Lee", "private", false);
    community->addAsset("Ann Lee", "published");
    struct Case {
        std::function<void()> show;
        int state;
    };
    const Case cases[] = {
        {[this] { openCommunity(); }, scpProjectCard::CommunityMenu},
        {[this] {
             browser->showLocalProjects();
             browser->projectsFilter()->setSelectedSegmentIndex(DashboardViewController::PrivateCloudProjects);
             browser->filterChanged();
         },
         scpProjectCard::MyCornerMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        listingOf(c.show);
        ASSERT_FALSE(browser->cloudAssets().isEmpty());
        browser->collectionViewDidSelectItemAtIndexPath(*browser->projectsCollectionView(), {0, 0});
        card = browser->vornDetailsVC();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getVornDetailsState(), c.state);
        EXPECT_EQ(card->cloudAsset().assetId(), browser->cloudAssets().front().assetId());
        // Its details come in, and the overlay (if it came up) goes.
        ASSERT_TRUE(bridgetest::processEventsUntil([&] {
            return card->cloudAsset().artistName().has_value() && !browser->detailsOverlayPending() &&
                   !delegate->alertOverlay();
        }));
        browser->hideDetails(card, DetailsViewController::BackgroundTap, {});
        zelkTest::finishAnimations(*browser);
    }
}

// The overlay comes up 0.4 s after the card while its details load and goes
// once they are in; a card whose details are in before then brings none up.
TEST_F(CommunityBrowserTest, TheDetailsOverlayWaitsForSlowDetailsOnly)
{
    signIn();
    const int64_t quick = community->addAsset("Ann Lee", "quick");
    const int64_t slow = community->addAsset("Ann Lee", "slow");
    community->web().handle("GET", "/API/v1/Asset/" + std::to_string(slow), [slow](const webtest::Request&) {
        webtest::Reply reply;
        reply.delayMs = 1500;
        reply.body = "{\"ASSET\":{\"ASSET_ID\":" + std::to_string(slow) + ",\"ASSET_NAME\":\"slow\"}}";
        return reply;
    });
    listingOf([this] { openCommunity(); });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));

    bool done = false;
    browser->openAssetCard(QVariant::fromValue(qint64(slow)), QString::fromStdString(member), [&] { done = true; });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return delegate->alertOverlay() || done; }));
    ASSERT_NE(delegate->alertOverlay(), nullptr);
    EXPECT_EQ(delegate->alertOverlay()->message(), QLatin1String(VornDashboardViewController::loadingDetailsText));
    EXPECT_FALSE(done);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    EXPECT_EQ(delegate->alertOverlay(), nullptr) << "gone before the caller hears";
    ASSERT_NE(browser->detailsVC(), nullptr);
    browser->hideDetails(browser->detailsVC(), DetailsViewController::CardClose, {});
    zelkTest::finishAnimations(*browser);

    done = false;
    browser->openAssetCard(QVariant::fromValue(qint64(quick)), QString::fromStdString(member), [&] { done = true; });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    EXPECT_FALSE(browser->detailsOverlayPending()) << "no overlay after the details are in";
    EXPECT_EQ(delegate->alertOverlay(), nullptr);
}

// The profile opens a project's comments by id: the card starts as the
// project's card and turns to its comments once its details are in.
TEST_F(CommunityBrowserTest, TheProfileOpensCommentsById)
{
    signIn();
    const int64_t id = community->addAsset("Ann Lee", "talked about");
    listingOf([this] { openCommunity(); });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
    int states[2] = {0, 0};
    bool done = false;
    browser->openAssetComments(QVariant::fromValue(qint64(id)), QString::fromStdString(member), [&] {
        states[1] = browser->vornDetailsVC()->getVornDetailsState();
        done = true;
    });
    states[0] = browser->vornDetailsVC()->getVornDetailsState();
    EXPECT_EQ(browser->vornDetailsVC()->cloudAsset().assetId().value_or(0), id);
    EXPECT_EQ(browser->vornDetailsVC()->cloudAsset().artistId().value_or(QString()), QString::fromStdString(member));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    EXPECT_EQ(states[0], scpProjectCard::CommunityMenu);
    EXPECT_EQ(states[1], scpProjectCard::Comments);
}

// Back from the workspace after saving, the card flips into a copy of the
// newest project's cell; without saving it fades. Either way it goes, and
// the caller hears once.
TEST_F(CommunityBrowserTest, ACardComingBackFlipsIntoTheNewestCellOrFades)
{
    delegate->mainVC()->startNewProject();
    showBrowserAgain();
    browser->recentButton()->click();
    zelkTest::finishAnimations(*browser);
    ASSERT_NE(browser->projectsCollectionView()->cellForItemAtIndexPath({0, 0}), nullptr);
    for (const int action : {DetailsViewController::ReturnToBrowserSaving,
                             DetailsViewController::ReturnToBrowserWithoutSaving}) {
        SCOPED_TRACE(action);
        QPointer<VornDetailsViewController> card = new VornDetailsViewController(*browser, browser);
        card->setGeometry(browser->rect());
        card->show();
        int heard = 0;
        browser->hideDetails(card, action, [&] { ++heard; });
        if (action == DetailsViewController::ReturnToBrowserSaving)
            EXPECT_NE(card->findChild<GalleryCell*>(), nullptr) << "the cell's copy";
        else
            EXPECT_TRUE(bridgetest::processEventsUntil(
                [&] { return card && uiViewOpacity::opacityOf(*card->cardContainerView()) < 1; }))
                << "fading";
        zelkTest::finishAnimations(*browser);
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return heard > 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
        zelkTest::finishAnimations(*browser);
        EXPECT_EQ(heard, 1);
    }
}

// A signed-in member's profile comes up as a sheet in the middle of the
// browser under "Loading Profile Details", and goes when asked.
TEST_F(CommunityBrowserTest, TheProfileComesUpAsASheet)
{
    signIn();
    int presented = 0;
    const int token = akNotificationCenter::defaultCenter().addObserver(
        QLatin1String(DashboardViewController::profilePresentedNotification),
        [&](const akNotification&) { ++presented; });
    browser->showProfile();
    akNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(presented, 1);
    ProfileViewController* profile = delegate->mainVC()->profileViewController();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->delegate(), browser);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return profile->isVisible(); }));
    EXPECT_EQ(profile->size(), VornDashboardViewController::profileSheetSize);
    EXPECT_EQ(profile->geometry().center(), browser->geometry().center());
    EXPECT_TRUE(delegate->alertOverlay() &&
                delegate->alertOverlay()->message() == QLatin1String(VornDashboardViewController::loadingProfileText));

    bool dismissed = false;
    browser->dismissProfile([&] { dismissed = true; });
    zelkTest::finishAnimations(*browser);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return dismissed; }));
    EXPECT_TRUE(profile->isHidden());
}

// A sheet brought back while it fades away stays, and what its dismissal
// was to do next still happens.
TEST_F(CommunityBrowserTest, AProfileBroughtBackAsItFadesAwayStaysAndTheDismissalStillEnds)
{
    signIn();
    browser->showProfile();
    ProfileViewController* profile = delegate->mainVC()->profileViewController();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return profile->isVisible() && uiViewOpacity::opacityOf(*profile) == 1; }));

    bool dismissed = false;
    browser->dismissProfile([&] { dismissed = true; });
    // As showing it again does, before the fade away has ended.
    uiFadeView(profile, 0, 1, 250);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return dismissed; }));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return uiViewOpacity::opacityOf(*profile) == 1; }));
    EXPECT_TRUE(profile->isVisible());
}

// The sheet stands out from the browser's ground it is shown over, and a
// tap beside it takes all of it away, the chosen list's arrow included.
TEST_F(CommunityBrowserTest, TheProfileSheetHasAGroundOfItsOwnAndLeavesNothingBehind)
{
    signIn();
    openCommunity();
    browser->showProfile();
    auto* profile = static_cast<VornProfileViewController*>(delegate->mainVC()->profileViewController());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        return profile->isVisible() && uiViewOpacity::opacityOf(*profile) == 1 && !delegate->alertOverlay() &&
               !client().processingRequest() && !profile->footerSpinning();
    }));
    QWidget* top = browser->window();
    // The loading overlay gone from the window, not only from the delegate.
    // The class has no meta-object of its own: a typed search would take any widget.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        const QList<QWidget*> children = top->findChildren<QWidget*>();
        return std::none_of(children.cbegin(), children.cend(), [](const QWidget* child) {
            return dynamic_cast<const AlertOverlay*>(child) && child->isVisible();
        });
    }));
    zelkTest::finishAnimations(*browser);
    const QRect sheet(profile->mapTo(top, QPoint()), profile->size());
    const QRect arrow(profile->selectionArrow()->mapTo(top, QPoint()), profile->selectionArrow()->size());
    const QColor arrowColour = profile->selectionArrow()->pixmap().toImage().pixelColor(2, arrow.height() / 2);
    ASSERT_GT(arrowColour.alpha(), 0);
    const QImage shown = top->grab().toImage();
    // Beside the sheet, and in an empty part of it between its captions and
    // its button.
    const QColor ground = shown.pixelColor(sheet.left() - 3, sheet.center().y());
    const QColor own = shown.pixelColor(sheet.left() + 20, sheet.center().y() + 160);
    EXPECT_NE(own.rgb(), ground.rgb()) << "the sheet is drawn in the browser's own ground colour";

    profile->handleTapBehind(QPoint(sheet.center().x(), sheet.bottom() + 40));
    zelkTest::finishAnimations(*browser);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return profile->isHidden(); }));
    QCoreApplication::processEvents();
    const QImage closed = top->grab().toImage();
    int arrowPixels = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            arrowPixels += closed.pixelColor(x, y).rgb() == arrowColour.rgb();
    EXPECT_EQ(arrowPixels, 0) << "the list's arrow stays on the browser";
}

}  // namespace
