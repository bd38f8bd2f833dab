#include "Zuvoroda/Screens/ZuvorodaWebPage.h"

#include "Components/Qt/MarketPlace/vxMarketplaceTrust.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"

#include <QSettings>
#include <QWebEngineCertificateError>

namespace {

// The web engine's code for a load it abandoned.
constexpr int abortedLoadCode = -3;

}  // namespace

ZuvorodaWebPage::ZuvorodaWebPage(Decision decision, QObject* parent)
    : QWebEnginePage(parent), mDecision(std::move(decision))
{
    // Every other certificate fault stays refused.
    connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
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

bool ZuvorodaWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return mDecision ? mDecision(url, type, isMainFrame) : true;
}
