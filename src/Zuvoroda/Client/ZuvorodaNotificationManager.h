// ZuvorodaNotificationManager, the print service's remote notifications as
// the host application hands them in.
#pragma once

#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// Takes the device token and the notices the host receives, and reports
/// the token to the print service. A notice is a dictionary holding, under
/// "aps", the message "alert" and an optional web address "url". A notice
/// arriving while the application is active shows an alert (with "Cancel"
/// and "OK" when it carries an address, "OK" alone otherwise) whose "OK"
/// opens the address; one arriving in the background keeps its address
/// until the application next becomes active, and opens it then, once.
/// Only http and https addresses are opened: a notice is outside input and
/// must not start whatever the desktop binds to another scheme.
///
/// The token never reaches a log. This platform has no push service, so
/// nothing in the application makes the manager. Main thread only.
class ZuvorodaNotificationManager : private uiHTTPRequestDelegate {
public:
    static constexpr char devicePath[] = "/ios-notifications/device/";
    static constexpr double registrationTimeOutSeconds = 10;

    /// Made on first use.
    static ZuvorodaNotificationManager& singleton();

    /// The host registers for notices; a notice it was launched with (empty
    /// for none) is handled as a received one.
    void registerForRemoteNotifications(const QVariantMap& launchNotice = {});
    /// The token in lower-case hexadecimal digits, two per byte; an empty
    /// token leaves none.
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token);
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error);
    void didReceiveRemoteNotification(const QVariantMap& notice);
    void applicationDidBecomeActive();
    /// Posts the application's name and version, "sandbox" "1" for a test
    /// environment's token only, the token and `service` to the service over
    /// https, once, within 10 seconds, without examining the answer; nothing
    /// without a token.
    void registerNotifications(const QString& service);

    const std::optional<QString>& notif_token() const { return mToken; }
    void setNotif_token(const std::optional<QString>& token) { mToken = token; }
    bool sandbox() const { return mSandbox; }
    void setSandbox(bool sandbox) { mSandbox = sandbox; }
    /// The address of the last notice, waiting to be opened.
    const std::optional<QString>& notificationUrl() const { return mUrl; }
    /// Where the manager learns whether the application is active: the
    /// platform's state unless a host (or a test) hands in its own.
    void setApplicationState(std::function<Qt::ApplicationState()> state) { mApplicationState = std::move(state); }
    /// A registration is being sent.
    bool isRegistering() const { return !mRegistrations.empty(); }

private:
    ZuvorodaNotificationManager();

    /// What happens when the notice alert `alert` closes with a button.
    void alertDismissed(int alert, int buttonIndex);
    /// Opens an http or https address through the desktop.
    static void open(const QString& url);
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override { requestFinished(request); }

    std::function<Qt::ApplicationState()> mApplicationState;
    std::optional<QString> mUrl;
    /// The alert on screen, numbered so that an earlier one is told apart;
    /// 0 for none.
    int mAlert = 0;
    int mAlertsShown = 0;
    std::optional<QString> mToken;
    bool mSandbox = false;
    std::vector<std::unique_ptr<ZuvorodaFormDataRequest>> mRegistrations;
};
