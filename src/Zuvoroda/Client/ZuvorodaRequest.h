// ZuvorodaRequest, what every request of the print service has in common.
#pragma once

#include "Components/Qt/Utilities/uiHTTPRequest.h"

#include <QString>
#include <QUrl>

#include <memory>

/// The conventions, for any kind of HTTP request.
namespace ZuvorodaRequestConventions {

constexpr char errorDomain[] = "Zuvoroda";
constexpr int retriesOnTimeout = 3;
/// The longest answer a request of the service takes unless it says
/// otherwise: a record's JSON (a price, a session, a sign-in: a few hundred
/// bytes), read on the main thread within a frame. Requests whose answers
/// serve more set their own.
constexpr qint64 answerLimit = qint64(16) << 10;
/// The user defaults' key of a PEM file of the only authorities to trust for
/// the print service; absent or empty for the system's.
constexpr char caBundleKey[] = "zuvorodaCABundle";

/// "https://", the client's server and the path as it is. Every request to
/// the server goes over TLS, those the service names plain http too: they
/// carry the user's session cookie.
QUrl address(const QString& path);
/// An address the service names as a whole (a picture's), as it is fetched:
/// over https, a plain-http one too; invalid for any other scheme.
QUrl namedAddress(const QString& address);
/// The PEM file of `caBundleKey`; empty for the system's authorities.
QString caBundle();
/// The header "X-Requested-With" "XMLHttpRequest", the CA bundle and the
/// answer limit.
void identify(uiHTTPRequest& request);
/// Those, with the retries on time-out.
void apply(uiHTTPRequest& request);
/// Status 400 or more: code = status, "Server error %d".
uiHTTPError statusError(int status);
/// Forgets the request's delegates, cancels it and deletes it once the event
/// loop runs again, so that it may be let go in its own callback; null does
/// nothing.
template <class Request>
void letGo(std::unique_ptr<Request>& request)
{
    if (!request)
        return;
    request->clearDelegatesAndCancel();
    request.release()->deleteLater();
}

}  // namespace ZuvorodaRequestConventions

/// A request of kind `Base` with the print service's conventions: a status of
/// 400 or more fails it with `statusError`.
template <class Base>
class ZuvorodaRequest : public Base {
public:
    explicit ZuvorodaRequest(const QUrl& url) : Base(url) { ZuvorodaRequestConventions::apply(*this); }
    /// For the path on the client's server; `secure` is kept as the caller
    /// gives it, the address is https either way.
    explicit ZuvorodaRequest(const QString& path, bool secure = false)
        : ZuvorodaRequest(ZuvorodaRequestConventions::address(path))
    {
        mSecure = secure;
    }

    /// The caller asked for https.
    bool secure() const { return mSecure; }
    void setSecure(bool secure) { mSecure = secure; }

protected:
    void finishRequest() override
    {
        if (this->responseStatusCode() >= 400)
            this->failWithError(ZuvorodaRequestConventions::statusError(this->responseStatusCode()));
        else
            Base::finishRequest();
    }

private:
    bool mSecure = false;
};
