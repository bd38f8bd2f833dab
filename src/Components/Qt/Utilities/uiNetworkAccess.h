// uiNetworkAccess, the application's HTTP client.
#pragma once

#include <QNetworkAccessManager>

class QNetworkCookieJar;
class QNetworkReply;
class QNetworkRequest;

/// The HTTP client of the screens: besides Qt's limit on a transfer's
/// silence, a limit on its whole time, so that a server sending a byte now
/// and then cannot hold a connection for good. A transfer past its time is
/// aborted (QNetworkReply::OperationCanceledError).
class uiNetworkClient : public QNetworkAccessManager {
public:
    explicit uiNetworkClient(QObject* parent = nullptr);

    /// Milliseconds; 0 sets no limit.
    int transferLimit() const { return mTransferLimit; }
    /// Holds for the transfers started afterwards.
    void setTransferLimit(int milliseconds) { mTransferLimit = milliseconds; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    int mTransferLimit = 0;
};

/// An HTTP client whose transfers time out after 30 seconds of silence or
/// 10 minutes in all, following redirects only to the same scheme, host and
/// port (unless a request sets its own policy), keeping its cookies in
/// `cookies` (which it takes) and caching answers on disk in
/// $XDG_CACHE_HOME/`cacheFolder`. Used on the thread of `parent`.
uiNetworkClient* uiMakeNetworkClient(QObject* parent, QNetworkCookieJar* cookies, const QString& cacheFolder);

/// The one HTTP client of the screens, made on first use as above, caching
/// in $XDG_CACHE_HOME/Plasmor: a cookie, kept only from an answer over
/// https, goes back only over https to the host that set it. Main thread
/// only.
uiNetworkClient& uiNetworkAccess();

/// Makes `request` trust only the authorities of the PEM file `caBundle`; an
/// empty path leaves the system's. The file is read once, and again only
/// when it has changed since. Main thread only.
void uiTrustOnly(QNetworkRequest& request, const QString& caBundle);

/// Holds `reply` to `bytes` unread: the network's thread reads no further
/// ahead of what is taken from it. Called as soon as the request is sent.
void uiBoundReadBuffer(QNetworkReply& reply, qint64 bytes);

/// Detaches `reply` from `receiver`, aborts it while it runs and deletes it
/// later; null does nothing.
void uiDiscardReply(QNetworkReply* reply, QObject* receiver);
