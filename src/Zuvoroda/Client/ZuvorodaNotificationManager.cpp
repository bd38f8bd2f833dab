/*
 * Keeps the address of the latest notice until it is opened or dropped, and posts the device token
 * to the print service. A received notice takes one of two paths: with the application active, an
 * alert leads to alertDismissed; otherwise the address waits in mUrl for
 * applicationDidBecomeActive. Both end in open, which filters the scheme. registerNotifications
 * depends on a token having been stored before it, and mRegistrations owns its requests until
 * their callback.
 */
#include "Zuvoroda/Client/ZuvorodaNotificationManager.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <utility>

ZuvorodaNotificationManager& ZuvorodaNotificationManager::singleton()
{
    static ZuvorodaNotificationManager manager;
    return manager;
}

// Holds the function, not its result, so each notice asks for the state of that moment.
ZuvorodaNotificationManager::ZuvorodaNotificationManager() : mApplicationState(&QGuiApplication::applicationState) {}

void ZuvorodaNotificationManager::registerForRemoteNotifications(const QVariantMap& launchNotice)
{
    qInfo() << "Registering for push notifications...";
    // A launch notice takes the ordinary path: if the application is not active yet, its address
    // waits for applicationDidBecomeActive.
    if (!launchNotice.isEmpty())
        didReceiveRemoteNotification(launchNotice);
}

void ZuvorodaNotificationManager::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token)
{
    // The bytes 0A FF become "0aff". An empty token also clears an earlier one, after which
    // registerNotifications posts nothing.
    mToken = token.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromLatin1(token.toHex()));
    qInfo() << "Device token received";
}

void ZuvorodaNotificationManager::didFailToRegisterForRemoteNotificationsWithError(const QString& error)
{
    qInfo().noquote() << "Error:" << error;
}

void ZuvorodaNotificationManager::didReceiveRemoteNotification(const QVariantMap& notice)
{
    const QVariantMap aps = notice.value(QStringLiteral("aps")).toMap();
    qInfo() << "NOTIFICATION RECEIVED [" << notice << "]";
    qInfo() << aps;
    const QVariant url = aps.value(QStringLiteral("url"));
    // Replaces the address of an earlier notice, even with none when this one has no "url". A
    // "url" that is present but empty is stored as empty text, which the later tests treat like
    // none.
    mUrl = url.isValid() ? std::optional<QString>(url.toString()) : std::nullopt;
    if (mApplicationState() != Qt::ApplicationActive)
        return;
    qInfo() << "Receive APNS during foreground";
    // Counting starts at 1, so 0 stays free for "no alert". The callbacks capture their own
    // number: if a second notice raises mAlert to 2, "OK" on alert 1 opens nothing.
    const int alert = mAlert = ++mAlertsShown;
    const QString title = QCoreApplication::applicationName();
    const QString message = aps.value(QStringLiteral("alert")).toString();
    if (mUrl && !mUrl->isEmpty())
        showBlockAlertView(
            QApplication::activeWindow(), title, message, QStringLiteral("Cancel"),
            [this, alert] { alertDismissed(alert, 0); }, QStringLiteral("OK"),
            [this, alert] { alertDismissed(alert, 1); });
    else
        showBlockAlertView(QApplication::activeWindow(), title, message, QStringLiteral("OK"),
                           [this, alert] { alertDismissed(alert, 0); });
}

void ZuvorodaNotificationManager::alertDismissed(int alert, int buttonIndex)
{
    // Index 1 comes only from "OK" beside "Cancel"; a lone "OK" reports 0. The address is tested
    // again because applicationDidBecomeActive may have taken it while the alert was up.
    if (alert == mAlert && buttonIndex == 1 && mUrl && !mUrl->isEmpty()) {
        qInfo().noquote() << "Jump to URL" << *mUrl;
        open(*mUrl);
    }
    mUrl.reset();
    mAlert = 0;
}

void ZuvorodaNotificationManager::applicationDidBecomeActive()
{
    // This platform keeps no badge number to reset.
    if (const std::optional<QString> url = std::exchange(mUrl, std::nullopt); url && !url->isEmpty())
        open(*url);
}

void ZuvorodaNotificationManager::open(const QString& url)
{
    const QUrl address(url);
    const bool web = address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http");
    if (!web || !QDesktopServices::openUrl(address))
        qInfo().noquote() << "Failed to open url:" << address.toDisplayString();
}

void ZuvorodaNotificationManager::registerNotifications(const QString& service)
{
    if (!mToken)
        return;
    qInfo().noquote() << "register notifications for" << service;
    auto request = ZuvorodaFormDataRequest::requestWithString(QLatin1String(devicePath), true);
    request->setNumberOfTimesToRetryOnTimeout(0);
    request->setTimeOutSeconds(registrationTimeOutSeconds);
    request->setPostValue(QStringLiteral("app"), QCoreApplication::applicationName());
    request->setPostValue(QStringLiteral("version"), QCoreApplication::applicationVersion());
    // A token of the production service sends no "sandbox" at all.
    if (mSandbox)
        request->setPostValue(QStringLiteral("sandbox"), QStringLiteral("1"));
    request->setPostValue(QStringLiteral("token"), *mToken);
    request->setPostValue(QStringLiteral("service"), service);
    request->setDelegate(this);
    request->startAsynchronous();
    // Moving the pointer leaves the request itself in place, so requestFinished can still find it
    // by its address.
    mRegistrations.push_back(std::move(request));
}

// The answer is not examined: the request is only let go.
void ZuvorodaNotificationManager::requestFinished(uiHTTPRequest& request)
{
    const auto ended = std::find_if(mRegistrations.begin(), mRegistrations.end(),
                                    [&](const auto& registration) { return registration.get() == &request; });
    if (ended == mRegistrations.end())
        return;
    // Must come before the erase: it empties the pointer and defers the deletion. Erasing first
    // would destroy the request inside its own callback.
    ZuvorodaRequestConventions::letGo(*ended);
    mRegistrations.erase(ended);
}
