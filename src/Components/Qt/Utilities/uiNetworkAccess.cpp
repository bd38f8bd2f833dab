#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Cookies carry sessions: each goes back only to the host that set it, and
// only over https, whatever its attributes ask. Only an answer over https
// sets one: anyone on the path of a plain answer could plant a session.
class uiSessionCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override
    {
        if (url.scheme() != QLatin1String("https"))
            return false;
        QList<QNetworkCookie> kept;
        for (QNetworkCookie cookie : cookies) {
            // Without a domain the cookie belongs to the setting host alone.
            cookie.setDomain(QString());
            cookie.setSecure(true);
            kept.append(cookie);
        }
        return QNetworkCookieJar::setCookiesFromUrl(kept, url);
    }
};

}  // namespace

uiNetworkClient::uiNetworkClient(QObject* parent) : QNetworkAccessManager(parent) {}

QNetworkReply* uiNetworkClient::createRequest(Operation operation, const QNetworkRequest& request,
                                              QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
    if (mTransferLimit > 0) {
        // Owned by the reply, so it goes with it and never fires after.
        auto* limit = new QTimer(reply);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
        connect(reply, &QNetworkReply::finished, limit, &QTimer::stop);
        limit->start(mTransferLimit);
    }
    return reply;
}

uiNetworkClient* uiMakeNetworkClient(QObject* parent, QNetworkCookieJar* cookies, const QString& cacheFolder)
{
    auto* made = new uiNetworkClient(parent);
    made->setTransferTimeout(30000);
    made->setTransferLimit(600000);
    // A redirect would carry the cookies and the body already attached.
    made->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    made->setCookieJar(cookies);
    auto* cache = new QNetworkDiskCache(made);
    cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' +
                             cacheFolder);
    made->setCache(cache);
    return made;
}

uiNetworkClient& uiNetworkAccess()
{
    static uiNetworkClient* client =
        uiMakeNetworkClient(QCoreApplication::instance(), new uiSessionCookieJar, QStringLiteral("Plasmor"));
    return *client;
}

void uiTrustOnly(QNetworkRequest& request, const QString& caBundle)
{
    if (caBundle.isEmpty())
        return;
    // Parsed once for all the requests that name it, again only once the
    // file has changed.
    struct Parsed {
        QDateTime modified;
        QSslConfiguration tls;
    };
    static QHash<QString, Parsed> parsed;
    const QDateTime modified = QFileInfo(caBundle).lastModified();
    auto found = parsed.find(caBundle);
    if (found == parsed.end() || found->modified != modified) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(caBundle, QSsl::Pem));
        found = parsed.insert(caBundle, {modified, tls});
    }
    request.setSslConfiguration(found->tls);
}

void uiBoundReadBuffer(QNetworkReply& reply, qint64 bytes)
{
    reply.setReadBufferSize(bytes);
    // Qt hands the bound to the transfer only once it has started, which for
    // a request with a body is on the event loop's next turn: it is handed
    // again after that start, whose turn comes first.
    QMetaObject::invokeMethod(
        &reply, [&reply, bytes] { reply.setReadBufferSize(bytes); }, Qt::QueuedConnection);
}

void uiDiscardReply(QNetworkReply* reply, QObject* receiver)
{
    if (!reply)
        return;
    reply->disconnect(receiver);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}
