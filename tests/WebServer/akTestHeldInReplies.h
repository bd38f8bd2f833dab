// The most bytes the network replies of the main thread held unread while
// it lived, seen as each event reaches a reply: what a client let wait in
// them.
#pragma once

#include <QCoreApplication>
#include <QNetworkReply>
#include <QObject>

#include <algorithm>

namespace webtest {

class MostHeldInReplies : public QObject {
public:
    MostHeldInReplies() { QCoreApplication::instance()->installEventFilter(this); }
    qint64 bytes() const { return mBytes; }

    bool eventFilter(QObject* watched, QEvent*) override
    {
        if (const auto* reply = qobject_cast<QNetworkReply*>(watched))
            mBytes = std::max(mBytes, reply->bytesAvailable());
        return false;
    }

private:
    qint64 mBytes = 0;
};

}  // namespace webtest
