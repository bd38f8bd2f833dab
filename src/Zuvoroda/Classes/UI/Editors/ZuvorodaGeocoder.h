// ZuvorodaGeocoder, the address search of the location editor: a public
// geocoding service's JSON answer turned into a map region and a pin.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaMapView.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

/// What the geocoder found for an address.
struct ZuvorodaGeocodedAddress {
    /// Centred in the result's viewport, spanning half of it each way.
    ZuvorodaMapRegion region;
    double latitude = 0;
    double longitude = 0;
    QString formattedAddress;
};

namespace ZuvorodaGeocoder {

/// The settings' key of the service's host (a name, with a port where
/// needed), and its default.
constexpr char hostKey[] = "GEOCODER_HOST";
constexpr char defaultHost[] = "maps.googleapis.com";
/// The whole search, answer included, ends by then.
constexpr int defaultTimeoutMs = 15000;
constexpr qint64 maximumReplyLength = 1 << 20;

QString host();
void setHost(const QString& host);
/// https, the address percent-encoded as a query value.
QUrl searchAddress(const QString& address);
/// Asks the service and waits for its answer, without user input; none when
/// nothing was found, the answer was unreadable or the search failed.
std::optional<ZuvorodaGeocodedAddress> addressLocation(const QString& address, int timeoutMs = defaultTimeoutMs);
/// None unless the answer's "status" is "OK" and its first result has a
/// location and a viewport with numeric corners. Coordinates are read in
/// single precision.
std::optional<ZuvorodaGeocodedAddress> parseReply(const QByteArray& reply);

}  // namespace ZuvorodaGeocoder
