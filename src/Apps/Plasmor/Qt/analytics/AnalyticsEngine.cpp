/*
 * Sends usage events as small JSON posts and throws the answers away. An event is moved to the
 * application's thread if necessary, then dropped unless analytics is enabled and the configured
 * endpoint is acceptable; only after that is the request built. The handlers connected to the
 * reply check redirects, limit how much is received and finally delete it.
 */
#include "Apps/Plasmor/Qt/analytics/AnalyticsEngine.h"

#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// The context of the client's answers; it goes with the application.
QPointer<QObject> s_analyticsClient;

}  // namespace

void AnalyticsEngine::startEngine()
{
    // Called for every event that passes the consent check, so the flag keeps it to one client.
    // The application owns that client, and the QPointer turns null once it is destroyed.
    static std::once_flag started;
    std::call_once(started, [] { s_analyticsClient = new QObject(QCoreApplication::instance()); });
}

bool AnalyticsEngine::acceptsEndpoint(const QUrl& endpoint)
{
    if (!endpoint.isValid() || endpoint.host().isEmpty())
        return false;
    if (endpoint.scheme() == QLatin1String("https"))
        return true;
    // Plain http is accepted only towards this machine. A host name that is not a literal address
    // gives a null QHostAddress, which is not loopback, so no name is looked up.
    const QString host = endpoint.host();
    return endpoint.scheme() == QLatin1String("http") &&
           (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

void AnalyticsEngine::postEventWithName(const QString& name, const QVariantMap& params)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() != application->thread()) {
        // Queued to the application's thread, where the function starts again from the top. Name
        // and parameters are captured by value because the caller may have returned by then, and
        // consent is read only when the queued call runs.
        QMetaObject::invokeMethod(application, [name, params] { postEventWithName(name, params); });
        return;
    }
    const akAppDelegate* delegate = akAppDelegate::appDelegate();
    if (!delegate || !uiUserDefaultsAdditions::analyticsEnabled(delegate->userDefaults()))
        return;
    startEngine();
    const QSettings& defaults = delegate->userDefaults();
    const QUrl endpoint(defaults.value(QStringLiteral("analyticsEndpoint")).toString());
    if (!acceptsEndpoint(endpoint) || !s_analyticsClient)
        return;
    QJsonObject event;
    event.insert(QStringLiteral("key"), defaults.value(QStringLiteral("analyticsKey")).toString());
    event.insert(QStringLiteral("event"), name);
    event.insert(QStringLiteral("parameters"), QJsonObject::fromVariantMap(params));
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The key goes along a redirect too: only to where it may go at first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = uiNetworkAccess().post(request, QJsonDocument(event).toJson(QJsonDocument::Compact));
    // Under this policy Qt waits for redirectAllowed before it follows a redirect, so each target
    // has to pass the same test as the endpoint.
    QObject::connect(reply, &QNetworkReply::redirected, s_analyticsClient, [reply](const QUrl& target) {
        if (acceptsEndpoint(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // Nothing of the answer is wanted, yet unread bytes would pile up in
    // the reply for as long as the server sends them.
    auto received = std::make_shared<qint64>(0);
    // The count is shared so that it lasts from one readyRead to the next. skip() answers -1 on an
    // error, and the max keeps that from lowering the total.
    QObject::connect(reply, &QNetworkReply::readyRead, s_analyticsClient, [reply, received] {
        *received += std::max<qint64>(0, reply->skip(reply->bytesAvailable()));
        if (*received > answerLimit)
            reply->abort();
    });
    // finished is also emitted after abort(), so this connection frees the reply in those cases
    // too.
    QObject::connect(reply, &QNetworkReply::finished, s_analyticsClient, [reply] { reply->deleteLater(); });
}
