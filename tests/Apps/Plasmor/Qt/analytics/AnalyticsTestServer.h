// AnalyticsTestServer, a usage-analytics service on 127.0.0.1 for one test.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVector>

#include <memory>

namespace analyticstest {

/// Keeps the JSON body of every POST it is sent, parsed, and answers 200.
class AnalyticsTestServer : public QTcpServer {
public:
    AnalyticsTestServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = nextPendingConnection();
            auto request = std::make_shared<QByteArray>();
            connect(client, &QTcpSocket::readyRead, client, [this, client, request] { read(*client, *request); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        });
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/events").arg(serverPort()); }
    /// Points the user defaults at this server with the key "TESTKEY0123456789ABC".
    void configure(QSettings& defaults) const
    {
        defaults.setValue(QStringLiteral("analyticsEndpoint"), endpoint());
        defaults.setValue(QStringLiteral("analyticsKey"), QStringLiteral("TESTKEY0123456789ABC"));
        defaults.sync();
    }
    const QVector<QJsonObject>& events() const { return mEvents; }
    /// The names of the events received, in order.
    QStringList names() const
    {
        QStringList names;
        for (const QJsonObject& event : mEvents)
            names << event.value(QStringLiteral("event")).toString();
        return names;
    }

private:
    // One request may arrive in pieces: the body is complete once the
    // header's Content-Length is in.
    void read(QTcpSocket& client, QByteArray& request)
    {
        request += client.readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : request.left(headerEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        const QByteArray body = request.mid(headerEnd + 4);
        if (body.size() < length)
            return;
        mEvents.push_back(QJsonDocument::fromJson(body.left(length)).object());
        request.clear();
        client.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    }

    QVector<QJsonObject> mEvents;
};

}  // namespace analyticstest
