// scpRemotePictures, the remote pictures of both services: fetched, decoded
// at the size they are drawn and held within one memory budget while they
// are in view.
#pragma once

#include "Apps/Plasmor/Qt/scpRemotePictureDecode.h"
#include "Apps/Plasmor/Qt/scpRemotePictureNetwork.h"

#include <QByteArrayList>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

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
/// kept as it arrives (32 MiB at most) and put together, weighed from its
/// header and decoded on four workers.
///
/// A picture is fetched and held only for a view in view: some of it inside
/// the viewport of a visible window, its parents shown. A view asked for
/// while out of view waits until it is drawn in view; a view whose picture
/// has been let go shows again what it showed when it asked (keeping its
/// place) and asks again once it is drawn in view. A request that names its
/// own box (for no view, or one that only holds a picture drawn elsewhere)
/// is served and held as if in view.
///
/// Everything it holds counts against one budget: the answers' bytes as
/// they arrive, putting them together and weighing them, each decode by
/// what it will hold at once (see scpRemotePictureDecode::cost), admitted in
/// turn as room allows, and the pictures it keeps. Room is made by letting
/// go of pictures out of view; what waits for room still held by pictures
/// in view is looked at again as they go. A picture whose decode alone
/// costs more than the budget, or whose bytes are no PNG or JPEG that
/// decodes, comes to nobody, and the log says why; so does one asked for a
/// view that has gone or been asked for another picture since. The same
/// picture drawn at the same size is fetched and decoded once while it is
/// held, and every view shows that one picture; pictures no view in view
/// shows are let go, the most recent of them kept while they take no more
/// than 16 MiB. Main thread only.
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

    /// Shows in `view` the picture of `bytes`, which the caller holds (a
    /// picture inside an answer it read), as fetch does with an answer.
    void show(const QByteArray& bytes, QLabel* view, Background background = {});

    /// What is held now, in bytes: pictures kept, answers read, weighings
    /// and decodes running.
    qint64 charged() const { return mCharged; }
    /// The most held at once so far.
    qint64 peakCharged() const { return mPeak; }
    /// Whether a request is still waiting, being fetched or decoded; one
    /// waiting for its view to come into view is not.
    bool busy() const { return !mWaiting.empty() || !mJobs.empty() || mDelivering > 0; }

protected:
    /// A view waiting to come into view asks again when it is drawn there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Request {
        quint64 id = 0;
        QString url, caBundle;
        // The caller's bytes of a picture it holds: nothing is fetched.
        QByteArray bytes;
        QPointer<QLabel> view;
        bool hasView = false;
        std::optional<scpPictureBox> box;
        Background background;
        MainThread mainThread;
        // What the view showed when asked, shown again when its picture
        // is let go.
        QPixmap placeholder;
    };
    struct Decode;
    // One source (an address, or bytes in hand) being fetched, weighed and
    // decoded, with the requests it serves.
    struct Job {
        QString source, caBundle;
        // Its transfer while it runs, on the network's thread.
        quint64 transfer = 0;
        // The answer as it came, then put together.
        QByteArrayList pieces;
        QByteArray bytes;
        // What its bytes are charged: nothing for bytes in hand; and what it
        // may read on, charged before it comes.
        qint64 answerBytes = 0, granted = 0;
        std::vector<Request> requests;
        // Once weighed, its requests wait in these.
        std::vector<std::weak_ptr<Decode>> decodes;
        // The answer has ended; reading it or weighing it waits for room;
        // it is being weighed; the job is over.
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
    // A view showing a kept picture, and the request it came by.
    struct Showing {
        QPointer<QLabel> view;
        Request request;
    };
    struct Kept {
        QImage picture;
        QPixmap pixmap;
        // Bytes in hand named by where they lie: held while the picture is,
        // so that no other bytes come to lie there meanwhile.
        QByteArray source;
        std::vector<Showing> views;
        quint64 lastUse = 0;
    };

    void request(Request request);
    // Each event's handler ends with settle(): decodes admitted as room
    // allows, answers waiting for room read on, waiting requests fetched.
    void settle();
    void pump();
    bool attach(Request& request);
    void start(Request request);
    void arrived(quint64 transfer, const QByteArrayList& pieces, scpRemotePictureNetwork::End end);
    /// Lets the job's answer read on as room allows, and weighs it once it
    /// has ended.
    void readOn(const std::shared_ptr<Job>& job);
    void weighAnswer(const std::shared_ptr<Job>& job);
    void weighed(const std::shared_ptr<Job>& job, const std::optional<scpRemotePictureDecode>& header);
    void admit();
    void decoded(const std::shared_ptr<Decode>& decode, const QImage& picture);
    void finishDecode(const std::shared_ptr<Job>& job);
    void endJob(const std::shared_ptr<Job>& job);
    void resume();

    bool live(const Request& request) const;
    /// Whether the request's view is in view, or it has none or a box of its
    /// own: one drawn elsewhere.
    bool wanted(const Request& request) const;
    /// Keeps a live request until its view is drawn in view.
    void park(Request request);
    QString sourceOf(const Request& request) const;
    QString keyOf(const Request& request) const;
    scpPictureBox boxOf(const Request& request) const;
    qreal ratioOf(const Request& request, bool stretched) const;
    void deliver(const Request& request, const QImage& picture, const QString& key);
    void deliverLater(const Request& request, const QString& key);
    void refuse(const QString& source, const char* why) const;

    bool charge(qint64 bytes);
    void release(qint64 bytes);
    /// Charges `bytes` for the job's answer, making room by letting go of
    /// pictures out of view when nothing else frees any; false when the job
    /// must wait: it is paused, and read on when room comes back.
    bool chargeOrPause(const std::shared_ptr<Job>& job, qint64 bytes);
    /// Whether a decode or weighing runs, whose end gives room back.
    bool freeing() const { return mDecoding > 0 || mWeighing > 0; }
    /// Lets go of pictures out of view beyond the small cache, all of them
    /// when `all`.
    void sweep(bool all = false);
    void letGo(const QString& key);
    /// Sweeps and settles on the next turn of the event loop, once however
    /// often asked meanwhile.
    void settleSoon();

    qint64 mBudget;
    qint64 mCharged = 0;
    qint64 mPeak = 0;
    quint64 mNextRequest = 1;
    quint64 mNextTransfer = 1;
    quint64 mUses = 0;
    int mDecoding = 0;
    int mWeighing = 0;
    // Pictures held when asked for, on their way to their views.
    int mDelivering = 0;
    bool mSettlePosted = false;
    std::deque<Request> mWaiting;
    // Requests whose views wait to come into view.
    std::vector<Request> mParked;
    std::deque<std::shared_ptr<Decode>> mAdmissions;
    std::vector<std::shared_ptr<Job>> mJobs;
    QHash<QString, Kept> mKept;
    // While something waits for room that only pictures going out of view
    // can make: a look now and then.
    QTimer mRoomCheck;
    // Last, so that they end first: no transfer or worker outlives what it
    // reports to.
    std::unique_ptr<scpRemotePictureNetwork> mNetwork;
    QThreadPool mWorkers;
};
