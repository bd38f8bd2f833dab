/*
 * Signs the user in by a chain of form requests and alerts, where each alert's button picks the
 * next step. Without a stored address the path runs from askEmail through alertDismissed to
 * registerEmail, login and loginRequestSucceeded, which stores the account and posts the
 * notification. The steps share mEmail and mPassword, which must be set before a request step
 * starts, and mLastNetworkAction, which tells "Retry" what to repeat. Only the login is kept in
 * mLoginRequest and answered through the delegate callbacks; sign-up and password reset use local
 * requests and read them after the blocking start returns.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaHomeViewController.h"

#include "Components/Qt/OverlayView/BlockAlertFieldsView.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

using ZuvorodaRequestConventions::letGo;

/// The integer a reply gives as a number or as decimal text; none otherwise.
std::optional<int> integerValue(const QJsonValue& value)
{
    // A number with a fraction is not refused: toInt falls back to 0, so 2.5 gives 0 and not
    // "none".
    if (value.isDouble())
        return value.toInt();
    // Booleans, null and absent values turn into an empty string here, which does not parse, so
    // they give none.
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

/// A flag a reply gives as a boolean, a number or text; `absent` when it
/// gives none.
bool flagValue(const QJsonValue& value, bool absent)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    // Text counts as set for exactly "true" or a non-zero integer: "1" is true, while "0", "yes"
    // and "True" are false. Null, arrays and objects fall through to `absent`.
    if (value.isString())
        return value.toString() == QLatin1String("true") || value.toString().toInt() != 0;
    return absent;
}

}  // namespace

ZuvorodaHomeViewController::ZuvorodaHomeViewController(QWidget* parent) : QWidget(parent) {}

ZuvorodaHomeViewController::~ZuvorodaHomeViewController()
{
    letGo(mLoginRequest);
}

// Overwrites whatever was typed or set but not yet stored, so it belongs at the start of a flow
// and not between a prompt and its request.
void ZuvorodaHomeViewController::readStoredAccount()
{
    mEmail = Constants::getEmail().value_or(QString());
    mPassword = Constants::getPassword().value_or(QString());
}

// A false result can mean that a prompt is now open: askEmail returns at once, and the sign-in
// goes on later from alertDismissed. Callers that need the outcome then have to wait for the
// "didLogin" notification.
bool ZuvorodaHomeViewController::loginCheck()
{
    readStoredAccount();
    if (mEmail.isEmpty()) {
        askEmail();
        return false;
    }
    if (mPassword.isEmpty())
        return registerEmail();
    if (Zuvoroda::isAnonymous())
        return login();
    return true;
}

// Unlike loginCheck it does not prompt for a missing address, but with an address and no password
// it still runs the blocking sign-up, alerts included.
void ZuvorodaHomeViewController::earlyLogin()
{
    readStoredAccount();
    if (mEmail.isEmpty())
        return;
    if (mPassword.isEmpty())
        registerEmail();
    else if (Zuvoroda::isAnonymous())
        tryLoginAsync();
}

void ZuvorodaHomeViewController::tryLoginAsync()
{
    readStoredAccount();
    if (mEmail.isEmpty() || mPassword.isEmpty() || !Zuvoroda::isAnonymous())
        return;
    // Success shares the prompted login's handler. A failed request is only released, so that
    // loginRunning() turns false and no alert appears.
    login(
        true, [this](ZuvorodaFormDataRequest& request) { loginRequestSucceeded(request); },
        [this](ZuvorodaFormDataRequest&) { letGo(mLoginRequest); });
}

bool ZuvorodaHomeViewController::login()
{
    return login(
        false, [this](ZuvorodaFormDataRequest& request) { loginRequestSucceeded(request); },
        [this](ZuvorodaFormDataRequest& request) { loginRequestFailed(request); });
}

bool ZuvorodaHomeViewController::login(bool asynchronous, LoginResult succeeded, LoginResult failed)
{
    loginDidStart();
    mLastNetworkAction = loginAction;
    // One login at a time: a request still held from an earlier call is given up before its
    // replacement is made.
    letGo(mLoginRequest);
    mLoginRequest = ZuvorodaFormDataRequest::requestWithString(QLatin1String(loginPath), true);
    mLoginRequest->setTimeOutSeconds(loginTimeOutSeconds);
    // With no retries a silent server costs one time-out of ten seconds, which matters because the
    // prompted login blocks the main thread meanwhile.
    mLoginRequest->setNumberOfTimesToRetryOnTimeout(0);
    mLoginRequest->setPostValue(QStringLiteral("username"), mEmail);
    mLoginRequest->setPostValue(QStringLiteral("password"), mPassword);
    if (Constants::hasCurrencySettings())
        mLoginRequest->setPostValue(QStringLiteral("currency"), QString::number(Constants::getCurrencySettings()));
    if (Constants::hasUnitSettings())
        mLoginRequest->setPostValue(QStringLiteral("unit"), QString::number(Constants::getUnitSettings()));
    // The value is cleared as soon as it is in the request, so a later login does not send it
    // again.
    if (const QString lastExit = Constants::getLastExit().value_or(QString()); !lastExit.isEmpty()) {
        mLoginRequest->setPostValue(QStringLiteral("lastview"), lastExit);
        Constants::setLastExit(QString());
    }
    // Handlers and error flag must be in place before the start, since a synchronous request
    // reports its end before startSynchronous returns.
    mLoginSucceeded = std::move(succeeded);
    mLoginFailed = std::move(failed);
    mLoginError = false;
    mLoginRequest->setDelegate(this);
    if (asynchronous)
        mLoginRequest->startAsynchronous();
    else
        mLoginRequest->startSynchronous();
    // The handlers may already have released mLoginRequest, so the result comes from the flag and
    // not from the request. For an asynchronous login, true only means that it has not failed so
    // far.
    return !mLoginError;
}

void ZuvorodaHomeViewController::requestFinished(uiHTTPRequest& request)
{
    // The sign-up and the reset read their own answers once they return.
    if (&request != mLoginRequest.get())
        return;
    // The handler is copied first: it may lead to another login, which assigns mLoginSucceeded
    // while the old function is still running.
    if (LoginResult succeeded = mLoginSucceeded)
        succeeded(*mLoginRequest);
}

void ZuvorodaHomeViewController::requestFailed(uiHTTPRequest& request)
{
    if (&request != mLoginRequest.get())
        return;
    // Set before the handler runs, and also when there is no handler, so login returns false
    // either way.
    mLoginError = true;
    if (LoginResult failed = mLoginFailed)
        failed(*mLoginRequest);
}

void ZuvorodaHomeViewController::loginRequestSucceeded(ZuvorodaFormDataRequest& request)
{
    // The body is parsed before letGo, because `request` is the very object mLoginRequest holds.
    const QJsonDocument reply = QJsonDocument::fromJson(request.responseData());
    letGo(mLoginRequest);
    loginDidEnd();
    // A reply that is not a JSON object counts as a failed login although the request itself
    // succeeded; setting the flag makes the blocking login return false.
    if (!reply.isObject()) {
        mLoginError = true;
        showNetworkError();
        return;
    }
    const QJsonObject answer = reply.object();
    Constants::setFirstName(answer.value(QLatin1String("firstname")).toString());
    Constants::setLastName(answer.value(QLatin1String("lastname")).toString());
    Constants::setEmail(mEmail);
    Constants::setPassword(mPassword);
    // Currency and unit keep their stored settings when the reply gives no readable number.
    if (const auto currency = integerValue(answer.value(QLatin1String("currency"))))
        Constants::setCurrencySettings(*currency);
    if (const auto unit = integerValue(answer.value(QLatin1String("unit"))))
        Constants::setUnitSettings(*unit);
    // A reply without "rate" counts as consent, so the invitation then depends on ratesApplication
    // and on the user not having rated yet.
    if (ratesApplication() && flagValue(answer.value(QLatin1String("rate")), true) && !Constants::didRateApplication())
        showRate();
    Zuvoroda& client = Zuvoroda::singleton();
    client.setUser_id(integerValue(answer.value(QLatin1String("id"))).value_or(0));
    const QJsonValue username = answer.value(QLatin1String("username"));
    client.setUsername(username.isString() ? std::optional<QString>(username.toString()) : std::nullopt);
    client.setTester(flagValue(answer.value(QLatin1String("ios_tester")), false));
    // Posted last, so that observers find the settings and the client already filled with the new
    // user.
    akNotificationCenter::defaultCenter().post(QLatin1String(didLoginNotification));
}

void ZuvorodaHomeViewController::loginRequestFailed(ZuvorodaFormDataRequest& request)
{
    // Copied, since the request is released before the error is examined.
    const std::optional<uiHTTPError> error = request.error();
    letGo(mLoginRequest);
    loginDidEnd();
    // The service refuses credentials with a 4xx status; a 5xx is its own
    // trouble, and "Retry" is the way on.
    if (error && error->domain == QLatin1String(ZuvorodaRequestConventions::errorDomain) && error->code < 500)
        showAlert(AlertKind::invalidPassword, tr("Invalid password"), {}, tr("New account"), tr("Retry"));
    else
        showNetworkError();
}

// A 403 leads to the password prompt with the address filled in, a 400 to the bad address alert,
// and any other error to "Network error".
bool ZuvorodaHomeViewController::registerEmail()
{
    mLastNetworkAction = signUpAction;
    ZuvorodaFormDataRequest request(QLatin1String(signUpPath), true);
    request.setPostValue(QStringLiteral("email"), mEmail);
    request.setPostValue(QStringLiteral("ios"), QStringLiteral("1"));
    request.setDelegate(this);
    request.startSynchronous();
    if (const auto& error = request.error()) {
        const bool refused = error->domain == QLatin1String(ZuvorodaRequestConventions::errorDomain);
        if (refused && error->code == 403)
            askPassword();
        else if (refused && error->code == 400)
            showBadEmail();
        else
            showNetworkError();
        return false;
    }
    // A body that is not an object, or one without the key, ends up as a non-string value here and
    // is caught by the check below.
    const QJsonValue password =
        QJsonDocument::fromJson(request.responseData()).object().value(QLatin1String("password"));
    if (!password.isString() || password.toString().isEmpty()) {
        showNetworkError();
        return false;
    }
    mPassword = password.toString();
    showWelcomeMessage();
    // login() sets mLastNetworkAction anew, so "Retry" after a failure here repeats the login and
    // not the sign-up.
    return login();
}

bool ZuvorodaHomeViewController::forgotPassword()
{
    mLastNetworkAction = passwordResetAction;
    // This is a plain form request, so the address and identification are added by hand and the
    // status is checked next to the error below.
    uiFormDataRequest request(ZuvorodaRequestConventions::address(QLatin1String(passwordResetPath)));
    ZuvorodaRequestConventions::identify(request);
    request.setPostValue(QStringLiteral("email"), mEmail);
    request.setDelegate(this);
    request.startSynchronous();
    // No mail goes out when the service refuses the request either.
    if (request.error() || request.responseStatusCode() >= 400) {
        showNetworkError();
        return false;
    }
    showPasswordEmailSent();
    return true;
}

void ZuvorodaHomeViewController::changeAccount()
{
    askLogin();
}

void ZuvorodaHomeViewController::showAlert(AlertKind kind, const QString& title, const QString& message,
                                           const QString& cancelButton, const QString& otherButton)
{
    const auto pressed = [this, kind](int button) {
        return [this, kind, button] { alertDismissed(kind, button, {}); };
    };
    // Without a second button the alert can only report button 0, so its kind needs no other case
    // in alertDismissed.
    mAlerts[size_t(kind)] = otherButton.isEmpty() ? showBlockAlertView(this, title, message, cancelButton, pressed(0))
                                                  : showBlockAlertView(this, title, message, cancelButton, pressed(0),
                                                                       otherButton, pressed(1));
}

void ZuvorodaHomeViewController::showFieldsAlert(AlertKind kind, const QString& title, const QString& message,
                                                 const QString& cancelButton, const QString& otherButton,
                                                 bool withPassword)
{
    std::vector<BlockAlertField> fields;
    int focused = 0;
    // The password kind starts with the known address and the cursor in the second field; the
    // login kind starts empty in the first.
    if (withPassword) {
        fields = {{tr("Login"), kind == AlertKind::password ? mEmail : QString()}, {tr("Password"), {}, true}};
        focused = kind == AlertKind::password ? 1 : 0;
    } else {
        fields = {{tr("Email"), {}}};
    }
    const auto pressed = [this, kind](int button) {
        return [this, kind, button](const QStringList& texts) { alertDismissed(kind, button, texts); };
    };
    mAlerts[size_t(kind)] = showBlockAlertFieldsView(this, title, message, fields, focused, cancelButton, pressed(0),
                                                     otherButton, pressed(1));
}

void ZuvorodaHomeViewController::askEmail()
{
    showFieldsAlert(AlertKind::email, tr("Before you can start ..."),
                    tr("Please enter your email and enjoy a great experience."), tr("Register later"), tr("OK"), false);
}

void ZuvorodaHomeViewController::askPassword()
{
    showFieldsAlert(AlertKind::password, tr("Login"), tr("Enter your email and password."), tr("Forgot password"),
                    tr("Login"), true);
}

void ZuvorodaHomeViewController::askLogin()
{
    showFieldsAlert(AlertKind::login, tr("Login"), tr("Enter your email and password."), tr("Cancel"), tr("Login"),
                    true);
}

void ZuvorodaHomeViewController::showNetworkError()
{
    showAlert(AlertKind::networkError, tr("Network error"), {}, tr("Cancel"), tr("Retry"));
}

void ZuvorodaHomeViewController::showPasswordEmailSent()
{
    showAlert(AlertKind::passwordEmailSent, {}, tr("An email has been sent to allow you to reset your password."),
              tr("OK"));
}

void ZuvorodaHomeViewController::showWelcomeMessage()
{
    showAlert(AlertKind::welcomeMessage, tr("Welcome!"),
              tr("Thank you for registering. You should be receiving a confirmation email shortly."), tr("OK"));
}

void ZuvorodaHomeViewController::showBadEmail()
{
    showAlert(AlertKind::badEmail, tr("Invalid e-mail"), tr("Please enter a valid e-mail address."), tr("OK"));
}

void ZuvorodaHomeViewController::showRate()
{
    showAlert(AlertKind::rate, tr("Welcome back!"), tr("Would you like to rate our application?"), tr("Later"),
              tr("Yes"));
}

void ZuvorodaHomeViewController::alertDismissed(AlertKind kind, int button, const QStringList& fields)
{
    const bool cancel = button == 0;
    // Alerts without fields pass an empty list, and a missing field reads as empty text.
    const auto field = [&fields](int n) { return n < fields.size() ? fields[n] : QString(); };
    switch (kind) {
    case AlertKind::email:
        if (cancel) {
            registerLater();
        } else {
            mEmail = field(0);
            registerEmail();
        }
        break;
    case AlertKind::password:
        // Taken before the button is looked at, because button 0 is "Forgot password" here and the
        // reset goes to the address in the field.
        mEmail = field(0);
        if (cancel) {
            forgotPassword();
        } else {
            mPassword = field(1);
            login();
        }
        break;
    case AlertKind::login:
        // Cancelling leaves the current address and password untouched.
        if (!cancel) {
            mEmail = field(0);
            mPassword = field(1);
            login();
        }
        break;
    case AlertKind::invalidPassword:
        // Button 0 is "New account" in this alert, so it starts again from the address prompt.
        if (cancel)
            askEmail();
        else
            askPassword();
        break;
    case AlertKind::networkError:
        if (cancel)
            registerLater();
        else if (mLastNetworkAction == signUpAction)
            registerEmail();
        else if (mLastNetworkAction == passwordResetAction)
            forgotPassword();
        else
            login();
        break;
    case AlertKind::passwordEmailSent:
        // Back to the login prompt, where the new password can be entered once the user has reset
        // it.
        askPassword();
        break;
    case AlertKind::badEmail:
        askEmail();
        break;
    case AlertKind::rate:
        if (!cancel)
            rateApplication();
        break;
    // Nothing to do: registerEmail goes on to the login by itself, without waiting for this
    // button.
    case AlertKind::welcomeMessage:
        break;
    }
}
