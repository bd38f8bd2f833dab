/*
 * Checks the location editor against a geocoding service run by the base fixture, so that
 * addresses resolve to places the tests register themselves. SetUp points the geocoder at that
 * service, fills in the starting region and only then puts the editor on the stack. From there the
 * tests search, press the location button or report a position directly, and read the outcome from
 * the map's region and pins, the alerts, or the regions the delegate collected. The map may widen
 * a region to fit its view, so spans it shows are checked as lower bounds.
 */
#include "Zuvoroda/Classes/UI/Editors/LocationViewController.h"

#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGeocoder.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Stores a copy of each reported region, which stays valid after the call and lets a test count
// the reports.
class Regions : public LocationViewControllerDelegate {
public:
    void locationViewControllerDidFinishWithRegion(LocationViewController&, const ZuvorodaMapRegion& region) override
    {
        regions.push_back(region);
    }
    std::vector<ZuvorodaMapRegion> regions;
};

class LocationViewControllerTest : public editorstest::EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        // Needs the base SetUp to have run, and comes before any search, so that lookups reach the
        // test's own service.
        ZuvorodaGeocoder::setHost(QString::fromStdString(service.host()));
        editor = LocationViewController::locationViewController();
        // Set before the editor is shown, because these values are the region the map is expected
        // to start with.
        editor->latitude = 48.86f;
        editor->longitude = 2.34f;
        editor->latitude_delta = 0.02f;
        editor->longitude_delta = 0.03f;
        editor->setCompletionButtonType(1);
        editor->setDelegate(&regions);
        showOnStack(editor);
    }

    // Enters the address as a user would, ending with Return. Callers look at the pins straight
    // afterwards, so a successful lookup has to be finished when the key click returns.
    void search(const QString& address)
    {
        editor->searchBar()->setText(address);
        QTest::keyClick(editor->searchBar(), Qt::Key_Return);
    }

    LocationViewController* editor = nullptr;
    Regions regions;
};

TEST_F(LocationViewControllerTest, CompletingUntouchedReportsTheInitialRegionAsTheMapFittedIt)
{
    ASSERT_EQ(uiViewWithTag<ZuvorodaMapView>(editor, 1), editor->mapView());
    ASSERT_EQ(uiViewWithTag<QLineEdit>(editor, 2), editor->searchBar());
    auto* toolbar = uiViewWithTag<QToolBar>(editor, 3);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->actions().value(0), editor->locationButton());

    QAction* done = stack->navigationItem(editor).rightBarButtonItem;
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text(), "Done");
    EXPECT_TRUE(done->isEnabled());
    done->trigger();
    ASSERT_EQ(regions.regions.size(), 1u);
    const ZuvorodaMapRegion region = regions.regions[0];
    // The report is the region the map really shows, not the four values that were set.
    EXPECT_EQ(region, editor->mapView()->region());
    EXPECT_NEAR(region.latitude, 48.86, 1e-4);
    EXPECT_NEAR(region.longitude, 2.34, 1e-4);
    // A little below 0.02 and 0.03 to leave room for float rounding; there is no upper bound
    // because fitting may enlarge the span.
    EXPECT_GE(region.latitudeDelta, 0.0199);
    EXPECT_GE(region.longitudeDelta, 0.0299);
    EXPECT_FALSE(editor->isHidden());
}

TEST_F(LocationViewControllerTest, EachFoundAddressMovesTheMapAndLeavesAPinWhileAMissIsSaid)
{
    service.addPlace("Tower", {"Tower, Paris", 48.8584, 2.2945, 48.85, 2.28, 48.87, 2.30});
    service.addPlace("Bridge", {"Bridge, London", 51.5055, -0.0754, 51.50, -0.08, 51.51, -0.07});
    search("Tower");
    ASSERT_EQ(editor->mapView()->annotations().size(), 1);
    const Annotation pin = editor->mapView()->annotations().at(0);
    EXPECT_EQ(pin.title, "Address");
    EXPECT_EQ(pin.subtitle, "Tower, Paris");
    EXPECT_NEAR(pin.latitude, 48.8584, 1e-4);
    // The map centres on the place's bounds, not on its pin: (48.85 + 48.87) / 2 = 48.86 and (2.28
    // + 2.30) / 2 = 2.29, while the pin stays at 48.8584. The tolerance of 1e-4 is fine enough to
    // tell them apart.
    EXPECT_NEAR(editor->mapView()->region().latitude, 48.86, 1e-4);
    EXPECT_NEAR(editor->mapView()->region().longitude, 2.29, 1e-4);
    savePicture("location-editor");

    search("Bridge");
    // A further hit adds its pin to the earlier one instead of replacing it.
    EXPECT_EQ(editor->mapView()->annotations().size(), 2);
    // Taken after the last hit, so the miss below can be shown to leave the map where it was.
    const ZuvorodaMapRegion shown = editor->mapView()->region();

    search("Atlantis");
    EXPECT_TRUE(waitForAlert("Error", "Location not found"));
    EXPECT_EQ(editor->mapView()->annotations().size(), 2);
    EXPECT_EQ(editor->mapView()->region(), shown);
}

TEST_F(LocationViewControllerTest, WithoutAPositionSourceTheLocationButtonStopsItsIndicatorAndSaysSo)
{
    editor->locationButton()->trigger();
    // Waiting for the alert first makes the checks below see the state after the failure.
    EXPECT_TRUE(waitForAlert("Location unavailable"));
    EXPECT_FALSE(editor->activityView()->isAnimating());
    EXPECT_TRUE(editor->activityView()->isHidden());
    EXPECT_FALSE(editor->locationButton()->isChecked());
    EXPECT_FALSE(editor->locationButton()->icon().isNull());
    EXPECT_FALSE(editor->mapView()->showsUserLocation());
}

TEST_F(LocationViewControllerTest, APositionIsShownInARegionAsWideAsItsAccuracy)
{
    // The span is the accuracy divided by 22224, equal in both directions: 2222.4 gives 0.1, and
    // an accuracy of 0 gives an empty span rather than an error.
    const std::pair<double, double> cases[] = {{100, 100 / 222240.0 * 10}, {0, 0}, {2222.4, 0.1}};
    for (const auto& [accuracy, span] : cases) {
        const ZuvorodaMapRegion region = LocationViewController::regionForAccuracyOfLocation(1, 2, accuracy);
        EXPECT_EQ(region.latitude, 1);
        EXPECT_EQ(region.longitude, 2);
        EXPECT_NEAR(region.latitudeDelta, span, 1e-12);
        EXPECT_NEAR(region.longitudeDelta, span, 1e-12);
    }
    EXPECT_NEAR(LocationViewController::regionForAccuracyOfLocation(0, 0, 100).latitudeDelta, 0.0045, 1e-4);

    editor->mapViewDidUpdateUserLocation(10, 20, 1000);
    EXPECT_NEAR(editor->mapView()->region().latitude, 10, 1e-6);
    // 1000 / 22224 ≈ 0.045; the factor 0.999 allows for rounding when the map fits the region.
    EXPECT_GE(editor->mapView()->region().longitudeDelta, 1000 / 22224.0 * 0.999);
    EXPECT_FALSE(editor->activityView()->isAnimating());
}

}  // namespace
