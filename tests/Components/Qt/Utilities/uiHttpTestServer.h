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

/// Answers each request for a served path with its page and closes the
/// connection, and any other path with 404. While holding, it answers
/// nothing and keeps the last request's connection for the test to write
/// the answer itself. Answers are never to be cached. A server of its own
/// kind overrides `answer`.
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
        mPages.insert(path, page("200 OK", body, contentType));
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

protected:
    /// Answers one whole request: the path it names and its body.
    virtual void answer(QTcpSocket& client, const QByteArray& path, const QByteArray& body)
    {
        Q_UNUSED(body);
        if (mHolding) {
            mHeld = &client;
            return;
        }
        client.write(mPages.value(path, page("404 Not Found", "missing", "text/plain")));
        client.disconnectFromHost();
    }

private:
    static QByteArray page(const QByteArray& status, const QByteArray& body, const QByteArray& contentType)
    {
        QByteArray all = head(status, body.size());
        return all.insert(all.size() - 2, "Content-Type: " + contentType + "\r\n") + body;
    }
    // One request may arrive in pieces: it is whole once the body that the
    // head's Content-Length announces is in.
    void read(QTcpSocket& client, QByteArray& request)
    {
        request += client.readAll();
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : request.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        const QByteArray body = request.mid(headEnd + 4);
        if (body.size() < length)
            return;
        const QByteArray path = request.split(' ').value(1);
        request.clear();
        answer(client, path, body.left(length));
    }

    QHash<QByteArray, QByteArray> mPages;
    bool mHolding = false;
    QPointer<QTcpSocket> mHeld;
};

}  // namespace httptest
