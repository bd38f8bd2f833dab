/*
 * Puts web pages of the print service into the client's own session. The screen's decision
 * function answers each navigation request, and an unknown certificate authority is accepted if
 * the client's CA bundle vouches for it. For an address at the service's own origin, the client's
 * cookies are put in the profile's store before the load starts.
 */
#include "Zuvoroda/Screens/ZuvorodaWebPage.h"

#include "Components/Qt/MarketPlace/vxMarketplaceTrust.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"

#include <QNetworkCookieJar>
#include <QSettings>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The web engine's code for a load it abandoned.
constexpr int abortedLoadCode = -3;

}  // namespace

ZuvorodaWebPage::ZuvorodaWebPage(Decision decision, QObject* parent)
    : QWebEnginePage(parent), mDecision(std::move(decision))
{
    // Every other certificate fault stays refused.
    connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
        // The setting is read at each error, so a changed bundle applies to pages already open.
        const QString bundle =
            Constants::userDefaults().value(QLatin1String(ZuvorodaRequestConventions::caBundleKey)).toString();
        if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
            vxMarketplaceBundleVouchesFor(bundle, error.certificateChain(), error.url().host()))
            error.acceptCertificate();
    });
}

bool ZuvorodaWebPage::isCancelledLoad(int errorCode)
{
    return errorCode == abortedLoadCode;
}

void ZuvorodaWebPage::loadInClientSession(QWebEngineView& view, const QUrl& url)
{
    const QUrl service = ZuvorodaRequestConventions::address(QStringLiteral("/"));
    // Scheme, host and port must all match; the same host on another port loads without the
    // client's cookies.
    if (url.scheme() == service.scheme() && url.host() == service.host() && url.port() == service.port()) {
        // Only what the jar would send to this very address, and only for its origin.
        QWebEngineCookieStore* store = view.page()->profile()->cookieStore();
        for (const QNetworkCookie& cookie : uiNetworkAccess().cookieJar()->cookiesForUrl(url))
            store->setCookie(cookie, service);
    }
    view.load(url);
}

bool ZuvorodaWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // With an empty decision function the navigation goes on.
    return mDecision ? mDecision(url, type, isMainFrame) : true;
}
