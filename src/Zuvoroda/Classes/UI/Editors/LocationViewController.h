// LocationViewController, the editor of a design's location parameter: a map
// the user pans and zooms, centred on a found address if asked, whose region
// goes back to the row that opened it.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaMapView.h"

#include <QIcon>
#include <QPointer>

class LocationViewController;
class QAction;
class QLineEdit;
class QToolBar;
class uiActivityIndicator;

class LocationViewControllerDelegate {
public:
    virtual ~LocationViewControllerDelegate() = default;
    /// The map's region when the user completed.
    virtual void locationViewControllerDidFinishWithRegion(LocationViewController& controller,
                                                           const ZuvorodaMapRegion& region) = 0;
};

/// View tags: the map 1, the search bar 2, the toolbar 3 (its first item
/// the location button). Main thread only.
class LocationViewController : public ZuvorodaEditorScreen {
public:
    /// A new editor; the caller sets its fields before it is shown.
    static LocationViewController* locationViewController();
    ~LocationViewController() override;

    LocationViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(LocationViewControllerDelegate* delegate) { mDelegate = delegate; }

    // The initial region, and the page's span limits (kept, not used here).
    float latitude = 0;
    float longitude = 0;
    float latitude_delta = 0;
    float longitude_delta = 0;
    float latitude_min_delta = 0;
    float longitude_min_delta = 0;
    float latitude_max_delta = 0;
    float longitude_max_delta = 0;

    ZuvorodaMapView* mapView() const { return mMapView; }
    QLineEdit* searchBar() const { return mSearchBar; }
    QAction* locationButton() const { return mLocationButton; }
    uiActivityIndicator* activityView() const { return mActivityView; }

    /// Reports the map's region to the delegate.
    void navigationButtonClicked() override;
    /// Searches for the search bar's text: the map moves to what is found
    /// and a pin marks it, or an alert says nothing was.
    void searchBarSearchButtonClicked();
    /// Toggles the display of the device's own position. This platform has
    /// no position source: the button says so and turns it off again.
    void didToggleLocation();
    /// Where a position source reports the device's position: the map moves
    /// to it and the button's indicator stops.
    void mapViewDidUpdateUserLocation(double latitude, double longitude, double horizontalAccuracy);
    /// The button's look for the display of the own position; the indicator
    /// spins over `view` while a position is awaited.
    void updateLocationButton(QWidget* view);

    /// The region a position with this horizontal accuracy (metres) is shown
    /// in, centred on it: both spans accuracy / 222240 × 10.
    static ZuvorodaMapRegion regionForAccuracyOfLocation(double latitude, double longitude, double accuracy);

protected:
    /// The map shows the initial region.
    void viewDidLoad() override;

private:
    LocationViewController();

    LocationViewControllerDelegate* mDelegate = nullptr;
    ZuvorodaMapView* mMapView;
    QLineEdit* mSearchBar;
    QToolBar* mToolbar;
    QPointer<QAction> mLocationButton;
    QIcon mLocationImage;
    uiActivityIndicator* mActivityView;
};
