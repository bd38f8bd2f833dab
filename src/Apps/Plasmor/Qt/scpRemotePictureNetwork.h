// scpRemotePictureNetwork, the remote pictures' transfers on a thread of
// their own.
#pragma once

#include <QByteArrayList>
#include <QNetworkRequest>
#include <QThread>

#include <functional>

class QObject;

/// The transfers of the remote pictures, on a thread of their own, so that
/// the main thread never handles an answer's bytes as they come: an answer
/// is read there only as far as its reader has granted, and handed over in
/// the pieces it came in. Transfers end after 30 s of silence or 10 minutes
/// in all; redirects are followed only to the same scheme, host and port;
/// answers are cached on disk under $XDG_CACHE_HOME/Plasmor/pictures; an
/// answer's cookies are not kept, a request carrying those its caller gives
/// it. Main thread only.
class scpRemotePictureNetwork {
public:
    /// How a transfer has ended, if it has.
    enum class End { Not, Done, Failed, TooLarge };
    /// Pieces of transfer `id`'s answer as they came, and, with the last,
    /// how it ended: failed on a transport error or an error status, too
    /// large when it announced more than the limit.
    using Arrived = std::function<void(quint64 id, const QByteArrayList& pieces, End end)>;

    /// `arrived` is called on the main thread, through `receiver`, which
    /// outlives this.
    scpRemotePictureNetwork(QObject* receiver, Arrived arrived, qint64 answerLimit);
    /// Ends every transfer and waits for the thread.
    ~scpRemotePictureNetwork();
    scpRemotePictureNetwork(const scpRemotePictureNetwork&) = delete;
    scpRemotePictureNetwork& operator=(const scpRemotePictureNetwork&) = delete;

    /// Starts transfer `id`, which may read `bytes` of its answer.
    void get(quint64 id, const QNetworkRequest& request, qint64 bytes);
    /// Lets transfer `id` read `bytes` more.
    void grant(quint64 id, qint64 bytes);
    /// Ends transfer `id`; nothing more comes of it.
    void cancel(quint64 id);

private:
    class Transfers;
    QThread mThread;
    Transfers* mTransfers;
};
