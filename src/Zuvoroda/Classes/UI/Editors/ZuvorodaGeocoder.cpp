/*
 * Looks up an address with one blocking HTTPS request and turns the first result into a region and
 * a pin. `addressLocation` builds the URL, bounds the request in size and time, and passes a 200
 * answer to `parseReply`, which needs no network. The host is read from the settings for each
 * search, so `setHost` applies from the next one.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGeocoder.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace {

/// A corner's "lat" and "lng"; none unless both are numbers.
std::optional<std::pair<float, float>> corner(const QJsonValue& value)
{
    // A value that is no object gives an empty one here, so it fails the number check like a
    // missing key.
    const QJsonObject object = value.toObject();
    const QJsonValue lat = object.value(QLatin1String("lat"));
    const QJsonValue lng = object.value(QLatin1String("lng"));
    if (!lat.isDouble() || !lng.isDouble())
        return std::nullopt;
    return std::pair<float, float>{float(lat.toDouble()), float(lng.toDouble())};
}

}  // namespace

namespace ZuvorodaGeocoder {

QString host()
{
    return Constants::userDefaults().value(QLatin1String(hostKey), QLatin1String(defaultHost)).toString();
}

void setHost(const QString& host)
{
    QSettings& defaults = Constants::userDefaults();
    defaults.setValue(QLatin1String(hostKey), host);
    defaults.sync();
}

QUrl searchAddress(const QString& address)
{
    // Both markers are filled in one pass, so an escape such as %2C in the encoded address is not
    // mistaken for a marker. Strict parsing makes a malformed host give an invalid URL instead of
    // a repaired one.
    return QUrl(QStringLiteral("https://%1/maps/api/geocode/json?address=%2&sensor=true")
                    .arg(host(), uiHTTPRequest::percentEncoded(address)),
                QUrl::StrictMode);
}

std::optional<ZuvorodaGeocodedAddress> addressLocation(const QString& address, int timeoutMs)
{
    uiHTTPRequest request(searchAddress(address));
    // The deployment's authorities, as for the print service.
    ZuvorodaRequestConventions::identify(request);
    request.setMaximumLength(maximumReplyLength);
    // Dividing by 1000.0 keeps fractions: 1500 ms gives 1.5 s.
    request.setTimeOutSeconds(timeoutMs / 1000.0);
    // The silence time-out restarts with every byte: a trickling answer ends
    // here instead.
    QTimer deadline;
    // Declared after the request and so destroyed before it: the lambda's reference cannot outlive
    // its target.
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &request, [&request] { request.cancel(); });
    deadline.start(timeoutMs);
    request.startSynchronous();
    if (request.error() || request.responseStatusCode() != 200)
        return std::nullopt;
    return parseReply(request.responseData());
}

std::optional<ZuvorodaGeocodedAddress> parseReply(const QByteArray& reply)
{
    if (reply.size() > maximumReplyLength)
        return std::nullopt;
    // Unparsable JSON gives an empty object, which then fails the status check.
    const QJsonObject root = QJsonDocument::fromJson(reply).object();
    const QJsonArray results = root.value(QLatin1String("results")).toArray();
    if (root.value(QLatin1String("status")).toString() != QLatin1String("OK") || results.isEmpty())
        return std::nullopt;
    const QJsonObject first = results.first().toObject();
    const QJsonObject geometry = first.value(QLatin1String("geometry")).toObject();
    const QJsonObject viewport = geometry.value(QLatin1String("viewport")).toObject();
    const auto location = corner(geometry.value(QLatin1String("location")));
    const auto northEast = corner(viewport.value(QLatin1String("northeast")));
    const auto southWest = corner(viewport.value(QLatin1String("southwest")));
    if (!location || !northEast || !southWest)
        return std::nullopt;

    ZuvorodaGeocodedAddress found;
    found.latitude = location->first;
    found.longitude = location->second;
    // The spans run from the centre to the south-west corner. Latitudes 10 and 4 give centre 7 and
    // span 3, half the viewport's 6.
    const float centreLatitude = (northEast->first + southWest->first) / 2;
    const float centreLongitude = (northEast->second + southWest->second) / 2;
    found.region = {centreLatitude, centreLongitude, std::fabs(centreLatitude - southWest->first),
                    std::fabs(centreLongitude - southWest->second)};
    // A missing formatted address leaves an empty string and does not fail the search.
    found.formattedAddress = first.value(QLatin1String("formatted_address")).toString();
    return found;
}

}  // namespace ZuvorodaGeocoder
