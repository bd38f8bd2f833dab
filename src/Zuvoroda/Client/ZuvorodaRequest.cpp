/*
 * Builds the https addresses of the print service and puts the common settings on a request. apply
 * is identify plus the retries, so a request that must not repeat can use identify alone.
 */
#include "Zuvoroda/Client/ZuvorodaRequest.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QSettings>

namespace ZuvorodaRequestConventions {

QUrl address(const QString& path)
{
    // Both values go in with one call, so a "%20" in the path is not taken for a place marker.
    return QUrl(QStringLiteral("https://%1%2").arg(Zuvoroda::singleton().server(), path));
}

QUrl namedAddress(const QString& address)
{
    QUrl url(address);
    if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("https"));
    // Runs after the upgrade from http, so one test for https covers both schemes.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

QString caBundle()
{
    return Constants::userDefaults().value(QLatin1String(caBundleKey)).toString();
}

void identify(uiHTTPRequest& request)
{
    request.addRequestHeader("X-Requested-With", "XMLHttpRequest");
    request.setCABundle(caBundle());
    request.setMaximumLength(answerLimit);
}

void apply(uiHTTPRequest& request)
{
    identify(request);
    request.setNumberOfTimesToRetryOnTimeout(retriesOnTimeout);
}

uiHTTPError statusError(int status)
{
    return {QLatin1String(errorDomain), status, QStringLiteral("Server error %1").arg(status)};
}

}  // namespace ZuvorodaRequestConventions
