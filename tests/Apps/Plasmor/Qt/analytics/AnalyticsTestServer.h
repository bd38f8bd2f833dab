// AnalyticsTestServer, a usage-analytics service on 127.0.0.1 for one test.
#pragma once

#include "Components/Qt/Utilities/uiHttpTestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QVector>

namespace analyticstest {

/// Keeps the JSON body of every POST it is sent, parsed, and answers 200.
class AnalyticsTestServer : public httptest::HttpTestServer {
public:
    QString endpoint() const { return url(QStringLiteral("/events")).toString(); }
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

protected:
    void answer(QTcpSocket& client, const QByteArray&, const QByteArray& body) override
    {
        mEvents.push_back(QJsonDocument::fromJson(body).object());
        client.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    }

private:
    QVector<QJsonObject> mEvents;
};

}  // namespace analyticstest
