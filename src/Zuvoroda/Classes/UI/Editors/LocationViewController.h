// LocationViewController, the editor of a design's location parameter: a map
// the user pans and zooms, centred on a found address if asked, whose region
// goes back to the row that opened it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class LocationViewController;
class ZuvorodaMapView;

/// A map region in degrees: centre and span.
struct ZuvorodaMapRegion {
    double latitude = 0;
    double longitude = 0;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    friend bool operator==(const ZuvorodaMapRegion&, const ZuvorodaMapRegion&) = default;
};

/// A found address's pin.
struct Annotation {
    double latitude = 0;
    double longitude = 0;
    QString title;
    QString subtitle;
};

class LocationViewControllerDelegate {
public:
    virtual ~LocationViewControllerDelegate() = default;
    /// The map's region when the user completed.
    virtual void locationViewControllerDidFinishWithRegion(LocationViewController& controller,
                                                           const ZuvorodaMapRegion& region) = 0;
};

/// What the geocoder found for an address.
struct ZuvorodaGeocodedAddress {
    ZuvorodaMapRegion region;
    double latitude = 0;
    double longitude = 0;
    QString formattedAddress;
};

class LocationViewController : public QWidget {
public:
    /// The settings' key of the geocoding service's host (name, port allowed).
    static constexpr char geocoderHostKey[] = "GEOCODER_HOST";
    static constexpr char defaultGeocoderHost[] = "maps.googleapis.com";
    /// How long an address search waits for the geocoder.
    static constexpr int geocoderTimeoutMs = 15000;
    /// Longest geocoder reply read.
    static constexpr qint64 maximumGeocoderReplyLength = 1024 * 1024;
    static constexpr char pinReuseIdentifier[] = "app.plasmor.pin";

    /// A new editor; its settings are the caller's before it is shown.
    static LocationViewController* locationViewController();
    ~LocationViewController() override;

    LocationViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(LocationViewControllerDelegate* delegate) { mDelegate = delegate; }
    int completionButtonType() const { return mCompletionButtonType; }
    void setCompletionButtonType(int type) { mCompletionButtonType = type; }

    // The initial region, and the page's span limits (kept, not used here).
    float latitude = 0;
    float longitude = 0;
    float latitude_delta = 0;
    float longitude_delta = 0;
    float latitude_min_delta = 0;
    float longitude_min_delta = 0;
    float latitude_max_delta = 0;
    float longitude_max_delta = 0;

    ZuvorodaMapView* mapView() const;
    /// Reports the map's region to the delegate.
    void navigationButtonClicked();
    /// Runs the search of the search bar's text.
    void searchBarSearchButtonClicked();
    /// Toggles the display of the device's own position.
    void didToggleLocation();

    /// The region a position with this horizontal accuracy (metres) is shown
    /// in, centred on it.
    static ZuvorodaMapRegion regionForAccuracyOfLocation(double latitude, double longitude, double accuracy);
    /// Asks the geocoder synchronously; none when not found.
    static std::optional<ZuvorodaGeocodedAddress> addressLocation(const QString& address);
    /// Reads a geocoder reply; none unless its status is "OK" with a result.
    static std::optional<ZuvorodaGeocodedAddress> parseGeocoderReply(const QByteArray& reply);

private:
    LocationViewController();
    struct Private;
    std::unique_ptr<Private> d;
    LocationViewControllerDelegate* mDelegate = nullptr;
    int mCompletionButtonType = 0;
};
