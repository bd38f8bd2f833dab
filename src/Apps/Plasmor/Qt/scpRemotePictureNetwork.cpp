/*
 * Runs the transfers in a Transfers object that lives on mThread, while the outer class only posts
 * calls to it. A get starts a reply, which is read as far as its grant allows; each grant reads on
 * from there. Pieces and the ending go back as calls posted to the receiver. Since calls are
 * posted in order, a grant or cancel runs after the get it belongs to.
 */
#include "Apps/Plasmor/Qt/scpRemotePictureNetwork.h"

#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QHash>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// The network's bytes wait in a reply no more than this before they are
// read, or while reading waits for a grant.
constexpr qint64 replyBuffer = qint64(256) << 10;

// A picture's answer sets no session.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

}  // namespace

// Lives on the network thread, where every one of its calls runs.
class scpRemotePictureNetwork::Transfers : public QObject {
public:
    Transfers(QObject* receiver, Arrived arrived, qint64 answerLimit)
        : mReceiver(receiver), mArrived(std::move(arrived)), mAnswerLimit(answerLimit)
    {
    }

    void get(quint64 id, const QNetworkRequest& request, qint64 bytes)
    {
        // The client is made by the first get, not by the constructor, because the constructor
        // runs before the move to the network thread and the client must belong to the thread that
        // uses it.
        if (!mAccess) {
            mAccess = uiMakeNetworkClient(this, new NoCookies, QStringLiteral("Plasmor/pictures"));
        }
        QNetworkReply* reply = mAccess->get(request);
        reply->setReadBufferSize(replyBuffer);
        mTransfers.insert(id, {reply, bytes});
        connect(reply, &QNetworkReply::downloadProgress, this, [this, id](qint64, qint64 total) {
            // Outside bytes: an answer announcing more than the limit is not read.
            if (total > mAnswerLimit)
                end(id, {}, End::TooLarge);
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, id] { take(id); });
        // An answer may finish with bytes unread, or without a last readyRead, so the ending is
        // looked for here as well.
        connect(reply, &QNetworkReply::finished, this, [this, id] { take(id); });
    }

    void grant(quint64 id, qint64 bytes)
    {
        // A grant may cross with the transfer's end on the way; an id no longer known is passed
        // over.
        if (const auto found = mTransfers.find(id); found != mTransfers.end()) {
            found->granted += bytes;
            take(id);
        }
    }

    void cancel(quint64 id)
    {
        if (const auto found = mTransfers.find(id); found != mTransfers.end()) {
            uiDiscardReply(found->reply, this);
            mTransfers.erase(found);
        }
    }

private:
    struct Transfer {
        QPointer<QNetworkReply> reply;
        qint64 granted = 0;
    };

    // Reads what has come as far as granted, and hands it over.
    void take(quint64 id)
    {
        const auto found = mTransfers.find(id);
        if (found == mTransfers.end() || !found->reply)
            return;
        QNetworkReply& reply = *found->reply;
        QByteArrayList pieces;
        // Stops when either nothing has arrived or the grant is used up: with 100 KiB there and
        // 256 KiB granted, it reads 100 and leaves 156 for the next signal.
        while (const qint64 arrived = std::min(reply.bytesAvailable(), found->granted)) {
            pieces.append(reply.read(arrived));
            found->granted -= arrived;
        }
        // A finished reply with bytes beyond the grant has not ended for the receiver: the ending
        // waits for the grant that empties it.
        if (!reply.isFinished() || reply.bytesAvailable() > 0) {
            if (!pieces.isEmpty())
                hand(id, pieces, End::Not);
            return;
        }
        end(id, pieces, reply.error() == QNetworkReply::NoError ? End::Done : End::Failed);
    }

    void end(quint64 id, const QByteArrayList& pieces, End how)
    {
        // The entry goes first, so that a later signal for this id finds nothing and the ending is
        // handed over once.
        cancel(id);
        hand(id, pieces, how);
    }

    void hand(quint64 id, const QByteArrayList& pieces, End how)
    {
        // Carries its own copy of the callback, so a call already posted does not need this object
        // any more.
        QMetaObject::invokeMethod(mReceiver, [arrived = mArrived, id, pieces, how] { arrived(id, pieces, how); });
    }

    QObject* mReceiver;
    Arrived mArrived;
    qint64 mAnswerLimit;
    uiNetworkClient* mAccess = nullptr;
    QHash<quint64, Transfer> mTransfers;
};

scpRemotePictureNetwork::scpRemotePictureNetwork(QObject* receiver, Arrived arrived, qint64 answerLimit)
    : mTransfers(new Transfers(receiver, std::move(arrived), answerLimit))
{
    mThread.setObjectName(QStringLiteral("remote pictures"));
    // Moved before the thread starts, and without a parent, which Qt requires of an object that
    // changes threads.
    mTransfers->moveToThread(&mThread);
    mThread.start();
}

scpRemotePictureNetwork::~scpRemotePictureNetwork()
{
    // Its replies go with it, on its own thread.
    QMetaObject::invokeMethod(
        mTransfers, [transfers = mTransfers] { delete transfers; }, Qt::BlockingQueuedConnection);
    // Only now may the event loop stop: the blocking call above needs it running to be answered.
    mThread.quit();
    mThread.wait();
}

void scpRemotePictureNetwork::get(quint64 id, const QNetworkRequest& request, qint64 bytes)
{
    QMetaObject::invokeMethod(mTransfers,
                              [transfers = mTransfers, id, request, bytes] { transfers->get(id, request, bytes); });
}

void scpRemotePictureNetwork::grant(quint64 id, qint64 bytes)
{
    QMetaObject::invokeMethod(mTransfers, [transfers = mTransfers, id, bytes] { transfers->grant(id, bytes); });
}

void scpRemotePictureNetwork::cancel(quint64 id)
{
    QMetaObject::invokeMethod(mTransfers, [transfers = mTransfers, id] { transfers->cancel(id); });
}
