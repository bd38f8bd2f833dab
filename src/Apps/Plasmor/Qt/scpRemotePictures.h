// scpRemotePictures, the remote pictures of both services: fetched, decoded
// at the size they are drawn and held within one memory budget.
#pragma once

#include "Apps/Plasmor/Qt/scpRemotePictureDecode.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QNetworkReply;

/// Where a picture is drawn when no view says: a box in points, the picture
/// stretched to it or fitted inside it with its aspect kept.
struct scpPictureBox {
    QSizeF points;
    bool stretched = false;
};

/// Fetches pictures for views and hands them over decoded at the size the
/// view draws them: its contents in points (stretched to them when it scales
/// its contents, else fitted inside them, never enlarged) at the device
/// pixels a point takes where it is shown, read when the picture's bytes
/// have come. At most four addresses are fetched at a time, each answer
/// read into a buffer of its own as it arrives (32 MiB at most), weighed
/// from its header and decoded on four workers.
///
/// Everything it holds counts against one budget: the answers' bytes as
/// they arrive, each decode by what it will hold at once (see
/// scpRemotePictureDecode::cost), admitted in turn as room allows, and the
/// pictures it keeps. A picture that cannot fit, even when nothing else is
/// being decoded and no picture unseen is left to let go, comes to nobody,
/// and so does one asked for a view that has gone or been asked for
/// another picture since. The same address drawn at the same size is
/// fetched and decoded once while its picture is held, and every view
/// shows that one picture; a picture no view shows any more is let go,
/// the most recent of them kept while they take no more than 16 MiB.
/// Main thread only.
class scpRemotePictures : public QObject {
public:
    using Background = std::function<QImage(const QImage&)>;
    using MainThread = std::function<void(const QImage&, const std::function<void()>& put)>;

    static constexpr qint64 defaultBudget = qint64(128) << 20;
    static constexpr qint64 answerLimit = qint64(32) << 20;

    explicit scpRemotePictures(qint64 budget = defaultBudget);
    ~scpRemotePictures() override;

    /// Fetches `url` (http or https only, trusting only the authorities of
    /// the PEM file `caBundle` when one is given) for `view`, drawn in `box`
    /// when given, else as the view draws it. The picture is passed through
    /// `background` on a worker when given (such a picture is the caller's:
    /// neither shared nor kept), then on the main thread handed to
    /// `mainThread` with a callback that puts it into the view, or put
    /// there directly. A failure of any kind leaves the view as it was.
    void fetch(const QString& url, QLabel* view, const std::optional<scpPictureBox>& box, Background background,
               MainThread mainThread, const QString& caBundle);

    /// What is held now, in bytes: pictures kept, answers read, decodes
    /// running.
    qint64 charged() const { return mCharged; }
    /// The most held at once so far.
    qint64 peakCharged() const { return mPeak; }
    /// Whether a request is still waiting, being fetched or decoded.
    bool busy() const { return !mWaiting.empty() || !mJobs.empty() || mDelivering > 0; }

private:
    struct Request {
        quint64 id = 0;
        QString url, caBundle;
        QPointer<QLabel> view;
        bool hasView = false;
        std::optional<scpPictureBox> box;
        Background background;
        MainThread mainThread;
    };
    struct Decode;
    // One address being fetched, weighed and decoded, with the requests it
    // serves.
    struct Job {
        QString url, caBundle;
        QPointer<QNetworkReply> reply;
        QByteArray bytes;
        std::vector<Request> requests;
        // Once weighed, its requests wait in these.
        std::vector<std::weak_ptr<Decode>> decodes;
        // The answer has ended; reading it waits for room; its header is
        // being weighed; the job is over.
        bool ended = false, paused = false, weighing = false, done = false;
        int decodesLeft = 0;
    };
    // The requests of a job that take one picture at one size.
    struct Decode {
        std::shared_ptr<Job> job;
        QString key;
        std::vector<Request> requests;
        scpRemotePictureDecode header;
        scpRemotePictureDecode::Drawn drawn;
        qint64 cost = 0;
        bool ended = false;
    };
    struct Kept {
        QImage picture;
        QPixmap pixmap;
        std::vector<QPointer<QLabel>> views;
        quint64 lastUse = 0;
    };

    // Each event's handler ends with settle(): decodes admitted as room
    // allows, paused answers read on, waiting requests fetched.
    void settle();
    void pump();
    bool attach(Request& request);
    void start(Request request);
    void readArrived(const std::shared_ptr<Job>& job);
    void fetched(const std::shared_ptr<Job>& job);
    void weighAnswer(const std::shared_ptr<Job>& job);
    void weighed(const std::shared_ptr<Job>& job, const std::optional<scpRemotePictureDecode>& header);
    void admit();
    void decoded(const std::shared_ptr<Decode>& decode, const QImage& picture);
    void finishDecode(const std::shared_ptr<Job>& job);
    void endJob(const std::shared_ptr<Job>& job);
    void resume();

    bool live(const Request& request) const;
    QString keyOf(const Request& request) const;
    scpPictureBox boxOf(const Request& request) const;
    qreal ratioOf(const Request& request, bool stretched) const;
    void deliver(const Request& request, const QImage& picture, const QString& key);
    void deliverLater(const Request& request, const QString& key);

    bool charge(qint64 bytes);
    void release(qint64 bytes);
    /// Lets go of pictures no view shows beyond the small cache, all of
    /// them when `all`.
    void sweep(bool all = false);
    /// Sweeps and settles on the next turn of the event loop, once however
    /// often asked meanwhile.
    void settleSoon();

    qint64 mBudget;
    qint64 mCharged = 0;
    qint64 mPeak = 0;
    quint64 mNextRequest = 1;
    quint64 mUses = 0;
    int mDecoding = 0;
    // Pictures held when asked for, on their way to their views.
    int mDelivering = 0;
    bool mSettlePosted = false;
    std::deque<Request> mWaiting;
    std::deque<std::shared_ptr<Decode>> mAdmissions;
    std::vector<std::shared_ptr<Job>> mJobs;
    QHash<QString, Kept> mKept;
    // Last, so that it ends first: no worker outlives what it reports to.
    QThreadPool mWorkers;
};
