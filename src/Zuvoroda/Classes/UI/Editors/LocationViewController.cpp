/*
 * Shows a map with an address search and a location button, and hands the map's region to the
 * delegate on completion. The public fields are read once, in viewDidLoad, so they must be set
 * before it; from then on the map holds the region, and panning, a search or a position update
 * moves it. The map also holds whether the own position is displayed, so each change of that flag
 * is followed by updateLocationButton, which brings the button into line.
 */
#include "Zuvoroda/Classes/UI/Editors/LocationViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGeocoder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

/// Metres of accuracy to degrees of span.
constexpr double metresPerSpanDegree = 222240.0 / 10;

/// The location button's arrow.
QIcon locationArrow()
{
    QPixmap picture(44, 44);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(36, 8);
    arrow.lineTo(8, 20);
    arrow.lineTo(22, 22);
    arrow.lineTo(24, 36);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(0x1e, 0x5a, 0xd0));
    return QIcon(picture);
}

}  // namespace

LocationViewController* LocationViewController::locationViewController()
{
    return new LocationViewController();
}

// Members are initialised in the order of their declaration, so the toolbar exists by the time the
// indicator takes it as its parent.
LocationViewController::LocationViewController()
    : mMapView(new ZuvorodaMapView(this)),
      mSearchBar(new QLineEdit(this)),
      mToolbar(new QToolBar(this)),
      mActivityView(new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, mToolbar))
{
    uiSetTag(mMapView, 1);
    uiSetTag(mSearchBar, 2);
    uiSetTag(mToolbar, 3);
    mSearchBar->setPlaceholderText(QStringLiteral("Address"));
    mSearchBar->setClearButtonEnabled(true);
    connect(mSearchBar, &QLineEdit::returnPressed, this, [this] { searchBarSearchButtonClicked(); });

    mLocationImage = locationArrow();
    mLocationButton = mToolbar->addAction(mLocationImage, QStringLiteral("Location"));
    mLocationButton->setCheckable(true);
    connect(mLocationButton, &QAction::triggered, this, [this] { didToggleLocation(); });
    // The indicator is no toolbar item: updateLocationButton lays it over the button by hand when
    // it is needed.
    mActivityView->hide();

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 6);
    bar->addWidget(mToolbar);
    bar->addWidget(mSearchBar, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(mMapView, 1);
}

LocationViewController::~LocationViewController() = default;

void LocationViewController::viewDidLoad()
{
    ZuvorodaEditorScreen::viewDidLoad();
    mMapView->setRegion({latitude, longitude, latitude_delta, longitude_delta});
}

void LocationViewController::navigationButtonClicked()
{
    if (mDelegate)
        mDelegate->locationViewControllerDidFinishWithRegion(*this, mMapView->region());
}

void LocationViewController::searchBarSearchButtonClicked()
{
    mSearchBar->clearFocus();
    const std::optional<ZuvorodaGeocodedAddress> found = ZuvorodaGeocoder::addressLocation(mSearchBar->text());
    if (!found) {
        showBlockAlertView(this, QStringLiteral("Error"), QStringLiteral("Location not found"), QStringLiteral("OK"));
        return;
    }
    // A failed search has returned by now, leaving the map and button as they were. A found
    // address replaces the display of the own position, so that goes off before the map moves.
    mMapView->setShowsUserLocation(false);
    updateLocationButton(nullptr);
    mMapView->setRegion(found->region);
    mMapView->addAnnotation({found->latitude, found->longitude, QStringLiteral("Address"), found->formattedAddress});
}

void LocationViewController::didToggleLocation()
{
    mMapView->setShowsUserLocation(!mMapView->showsUserLocation());
    QWidget* buttonView = mToolbar->widgetForAction(mLocationButton);
    // The view matters just when the display has gone on, as the place for the indicator; when it
    // has gone off, the arrow returns and the method ends below.
    updateLocationButton(buttonView);
    if (!mMapView->showsUserLocation())
        return;
    // No position will come: the display goes off again and the user learns
    // why, rather than watching the indicator turn.
    mMapView->setShowsUserLocation(false);
    // The null view selects the idle look, so the button is unchecked and has its arrow back
    // before the alert appears.
    updateLocationButton(nullptr);
    showBlockAlertView(this, QStringLiteral("Location unavailable"),
                       QStringLiteral("This device has no source of its position."), QStringLiteral("OK"));
}

void LocationViewController::mapViewDidUpdateUserLocation(double latitude, double longitude,
                                                          double horizontalAccuracy)
{
    mMapView->setRegion(regionForAccuracyOfLocation(latitude, longitude, horizontalAccuracy));
    // The display flag is not touched: if it is on, the button stays checked while the null view
    // swaps the indicator for the arrow.
    updateLocationButton(nullptr);
}

void LocationViewController::updateLocationButton(QWidget* view)
{
    const bool shown = mMapView->showsUserLocation();
    // Clicking has already flipped the checkable action, so its state is set again from the map.
    // QAction::setChecked does not emit triggered, so this does not lead back into
    // didToggleLocation.
    mLocationButton->setChecked(shown);
    if (shown && view) {
        // The arrow is removed so that it does not show through behind the indicator.
        mLocationButton->setIcon(QIcon());
        // The button's widget and the indicator are both children of the toolbar, so the geometry
        // carries over without mapping.
        mActivityView->setGeometry(view->geometry());
        mActivityView->raise();
        mActivityView->show();
        mActivityView->startAnimating();
        return;
    }
    mActivityView->stopAnimating();
    mActivityView->hide();
    mLocationButton->setIcon(mLocationImage);
}

ZuvorodaMapRegion LocationViewController::regionForAccuracyOfLocation(double latitude, double longitude,
                                                                     double accuracy)
{
    // An accuracy of 100 metres gives 100 / 22224, about 0.0045 degrees; an accuracy of 0 gives a
    // span of 0.
    const double span = accuracy / metresPerSpanDegree;
    return {latitude, longitude, span, span};
}
