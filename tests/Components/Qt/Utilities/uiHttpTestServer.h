// uiHttpTestServer, an HTTP server on 127.0.0.1 for one test.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace httptest {

/// Answers each GET of a served path with its page and closes the
/// connection, and any other path with 404. While holding, it answers
/// nothing and keeps the last request's connection for the test to write
/// the answer itself. Answers are never to be cached.
class HttpTestServer : public QTcpServer {
public:
    HttpTestServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = nextPendingConnection();
            auto request = std::make_shared<QByteArray>();
            connect(client, &QTcpSocket::readyRead, client, [this, client, request] { read(*client, *request); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        });
    }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }
    void serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html")
    {
        mPages.insert(path, answer("200 OK", body, contentType));
    }
    /// Also forgets the connection held so far.
    void setHolding(bool holding)
    {
        mHolding = holding;
        mHeld = nullptr;
    }
    /// The held connection; null until a request has come while holding.
    QTcpSocket* held() const { return mHeld; }
    /// The head of an answer; a `length` below 0 leaves out "Content-Length".
    static QByteArray head(const QByteArray& status, qint64 length)
    {
        QByteArray head = "HTTP/1.1 " + status + "\r\nCache-Control: no-store\r\nConnection: close\r\n";
        if (length >= 0)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        return head + "\r\n";
    }

private:
    static QByteArray answer(const QByteArray& status, const QByteArray& body, const QByteArray& contentType)
    {
        QByteArray all = head(status, body.size());
        return all.insert(all.size() - 2, "Content-Type: " + contentType + "\r\n") + body;
    }
    void read(QTcpSocket& client, QByteArray& request)
    {
        request += client.readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        request.clear();
        if (mHolding) {
            mHeld = &client;
            return;
        }
        client.write(mPages.value(path, answer("404 Not Found", "missing", "text/plain")));
        client.disconnectFromHost();
    }

    QHash<QByteArray, QByteArray> mPages;
    bool mHolding = false;
    QPointer<QTcpSocket> mHeld;
};

}  // namespace httptest
