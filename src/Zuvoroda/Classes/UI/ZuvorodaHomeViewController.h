// ZuvorodaHomeViewController, the storefront's sign-in: sign-up by e-mail
// address, login (prompted or silent), password reset, change of account and
// the rating invitation, driven by a chain of alerts.
#pragma once

#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Zuvoroda/Classes/UI/UIMoreViewControllerDelegate.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

/// The account lives in the print client's settings, the password in the
/// keyring; it is written only after a successful login, so a failed step
/// keeps what was stored. Every step but the silent login blocks the main
/// thread until its request ends. A successful login posts "didLogin" to the
/// default notification centre. Main thread only.
class ZuvorodaHomeViewController : public QWidget, public UIMoreViewControllerDelegate, private uiHTTPRequestDelegate {
public:
    /// The alerts, one of each kind at a time; the kind of an alert decides
    /// what its buttons do.
    enum class AlertKind {
        email,
        password,
        login,
        invalidPassword,
        networkError,
        passwordEmailSent,
        welcomeMessage,
        badEmail,
        rate,
    };
    static constexpr int alertKinds = int(AlertKind::rate) + 1;
    /// What "Retry" of the network error repeats.
    enum NetworkAction { signUpAction = 0, loginAction = 1, passwordResetAction = 2 };
    using LoginResult = std::function<void(ZuvorodaFormDataRequest&)>;

    static constexpr char loginPath[] = "/en/account/login/";
    static constexpr char signUpPath[] = "/en/account/signup/";
    static constexpr char passwordResetPath[] = "/en/account/password_reset/";
    static constexpr char didLoginNotification[] = "didLogin";
    static constexpr double loginTimeOutSeconds = 10;

    explicit ZuvorodaHomeViewController(QWidget* parent = nullptr);
    /// Cancels a login still running.
    ~ZuvorodaHomeViewController() override;

    /// Asks for what is missing (address, sign-up, login); true when a user
    /// is signed in at the end.
    bool loginCheck();
    /// Signs up or starts the silent login when an address is stored.
    void earlyLogin();
    /// The silent login with the stored address and password, when both are
    /// stored and no user is signed in; its failure reports nothing.
    void tryLoginAsync();
    /// The prompted login with `email()` and `password()`, synchronous.
    bool login();
    /// Posts the login; `succeeded` and `failed` (either may be empty) are
    /// told its end. True when the request has no error once started.
    bool login(bool asynchronous, LoginResult succeeded, LoginResult failed);
    /// Signs up `email()`, synchronous, then logs in with the password the
    /// service mails; false on any failure, after its alert.
    bool registerEmail();
    /// Asks the service to mail a password reset to `email()`.
    bool forgotPassword();
    /// The login prompt.
    void changeAccount() override;

    void loginRequestSucceeded(ZuvorodaFormDataRequest& request);
    void loginRequestFailed(ZuvorodaFormDataRequest& request);

    void askEmail();
    void askPassword();
    void askLogin();
    /// "Network error", with no message: "Retry" repeats the last action.
    void showNetworkError();
    void showPasswordEmailSent();
    void showWelcomeMessage();
    void showBadEmail();
    void showRate();

    const QString& email() const { return mEmail; }
    void setEmail(const QString& email) { mEmail = email; }
    const QString& password() const { return mPassword; }
    void setPassword(const QString& password) { mPassword = password; }
    int lastNetworkAction() const { return mLastNetworkAction; }
    /// The last alert of that kind while it shows; null otherwise.
    QWidget* alert(AlertKind kind) const { return mAlerts[size_t(kind)]; }
    bool loginRunning() const { return bool(mLoginRequest); }

    // Hooks of the storefront's home; nothing here. Nothing rates here
    // either: without a subclass that does, no rating is offered.
    virtual void loginDidStart() {}
    virtual void loginDidEnd() {}
    virtual void registerLater() {}

private:
    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;
    /// The reaction to the alert's buttons: 0 the cancel button, 1 the
    /// other; `fields` holds its fields' texts.
    void alertDismissed(AlertKind kind, int button, const QStringList& fields);
    void showAlert(AlertKind kind, const QString& title, const QString& message, const QString& cancelButton,
                   const QString& otherButton = {});
    void showFieldsAlert(AlertKind kind, const QString& title, const QString& message, const QString& cancelButton,
                         const QString& otherButton, bool withPassword);
    /// Reads the stored address and password into the fields.
    void readStoredAccount();

    QString mEmail;
    QString mPassword;
    int mLastNetworkAction = loginAction;
    std::array<QPointer<QWidget>, alertKinds> mAlerts;
    std::unique_ptr<ZuvorodaFormDataRequest> mLoginRequest;
    LoginResult mLoginSucceeded, mLoginFailed;
    /// Whether the last login failed, its reply unreadable too.
    bool mLoginError = false;
};
