#include "Apps/Plasmor/Qt/scpRemotePictures.h"

#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Framework/Platform/Window/akLetterboxView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int parallelFetches = 4;
// Pictures no view shows, kept for a view that comes back to them.
constexpr qint64 unseenCacheBytes = qint64(16) << 20;
// Requests waiting for a fetch; past it the oldest goes, the likeliest to
// belong to a row scrolled away.
constexpr std::size_t waitingLimit = 4096;
// The network's bytes wait in the reply no more than this before they are
// read, or while reading waits for room.
constexpr qint64 readSlice = qint64(256) << 10;
// A decode that held more hands its memory back to the system.
constexpr qint64 trimAfterBytes = qint64(8) << 20;
// The request a view waits for: an earlier one for it comes to nobody.
constexpr char requestProperty[] = "scpRemotePictureRequest";

}  // namespace

scpRemotePictures::scpRemotePictures(qint64 budget) : mBudget(budget)
{
    mWorkers.setMaxThreadCount(parallelFetches);
}

scpRemotePictures::~scpRemotePictures()
{
    for (const std::shared_ptr<Job>& job : mJobs)
        uiDiscardReply(job->reply, this);
    mWorkers.clear();
    mWorkers.waitForDone();
}

void scpRemotePictures::fetch(const QString& url, QLabel* view, const std::optional<scpPictureBox>& box,
                              Background background, MainThread mainThread, const QString& caBundle)
{
    // An address from outside may name a local file or any other scheme
    // the client reads.
    const QUrl address(url);
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        return;
    Request request{mNextRequest++, url, caBundle, view, view != nullptr, box, std::move(background),
                    std::move(mainThread)};
    // The view most likely shows something else from now on, and the
    // fetches start on the next turn of the event loop, outside the work of
    // the screen that asks.
    if (view)
        view->setProperty(requestProperty, request.id);
    settleSoon();
    if (!request.background) {
        const QString key = keyOf(request);
        if (mKept.contains(key)) {
            deliverLater(request, key);
            return;
        }
    }
    if (mWaiting.size() >= waitingLimit)
        mWaiting.pop_front();
    mWaiting.push_back(std::move(request));
}

void scpRemotePictures::settle()
{
    admit();
    resume();
    pump();
}

void scpRemotePictures::pump()
{
    while (!mWaiting.empty()) {
        Request& next = mWaiting.front();
        if (!live(next)) {
            mWaiting.pop_front();
            continue;
        }
        if (!next.background) {
            const QString key = keyOf(next);
            if (mKept.contains(key)) {
                deliverLater(next, key);
                mWaiting.pop_front();
                continue;
            }
        }
        if (attach(next)) {
            mWaiting.pop_front();
            continue;
        }
        if (int(mJobs.size()) >= parallelFetches)
            return;
        Request request = std::move(next);
        mWaiting.pop_front();
        start(std::move(request));
    }
}

bool scpRemotePictures::attach(Request& request)
{
    for (const std::shared_ptr<Job>& job : mJobs) {
        if (job->done || job->url != request.url || job->caBundle != request.caBundle)
            continue;
        if (job->decodes.empty()) {
            job->requests.push_back(std::move(request));
            return true;
        }
        // Weighed already: only a decode at the same size can still take it.
        if (request.background)
            continue;
        const QString key = keyOf(request);
        for (const std::weak_ptr<Decode>& weak : job->decodes)
            if (const auto decode = weak.lock(); decode && !decode->ended && decode->key == key) {
                decode->requests.push_back(std::move(request));
                return true;
            }
    }
    return false;
}

void scpRemotePictures::start(Request request)
{
    auto job = std::make_shared<Job>();
    job->url = request.url;
    job->caBundle = request.caBundle;
    job->requests.push_back(std::move(request));
    QNetworkRequest get{QUrl(job->url)};
    uiTrustOnly(get, job->caBundle);
    QNetworkReply* reply = uiNetworkAccess().get(get);
    reply->setReadBufferSize(readSlice);
    job->reply = reply;
    mJobs.push_back(job);
    const std::weak_ptr<Job> weak = job;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, weak](qint64, qint64 total) {
        // Outside bytes: an answer announcing more than the limit is not read.
        if (const auto job = weak.lock(); job && total > answerLimit) {
            endJob(job);
            settle();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, weak] {
        if (const auto job = weak.lock()) {
            readArrived(job);
            settle();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, weak] {
        if (const auto job = weak.lock())
            fetched(job);
    });
}

void scpRemotePictures::readArrived(const std::shared_ptr<Job>& job)
{
    if (job->done || !job->reply)
        return;
    job->paused = false;
    while (const qint64 arrived = job->reply->bytesAvailable()) {
        if (job->bytes.size() + arrived > answerLimit) {
            endJob(job);
            return;
        }
        if (!charge(arrived)) {
            // Room comes back when a decode ends; with none running, only
            // pictures no view shows can make it.
            if (mDecoding > 0) {
                job->paused = true;
                return;
            }
            sweep(true);
            if (!charge(arrived)) {
                endJob(job);
                return;
            }
        }
        job->bytes += job->reply->read(arrived);
    }
    weighAnswer(job);
}

void scpRemotePictures::fetched(const std::shared_ptr<Job>& job)
{
    if (job->done)
        return;
    job->ended = true;
    if (job->reply->error() != QNetworkReply::NoError)
        endJob(job);
    else
        readArrived(job);
    settle();
}

void scpRemotePictures::weighAnswer(const std::shared_ptr<Job>& job)
{
    if (!job->ended || job->paused || job->weighing || job->done)
        return;
    job->weighing = true;
    uiDiscardReply(job->reply, this);
    job->reply = nullptr;
    if (job->bytes.isEmpty()) {
        endJob(job);
        return;
    }
    const std::weak_ptr<Job> weak = job;
    mWorkers.start([this, weak, bytes = job->bytes] {
        const std::optional<scpRemotePictureDecode> header = scpRemotePictureDecode::weigh(bytes);
        QMetaObject::invokeMethod(this, [this, weak, header] {
            if (const auto job = weak.lock()) {
                weighed(job, header);
                settle();
            }
        });
    });
}

void scpRemotePictures::weighed(const std::shared_ptr<Job>& job, const std::optional<scpRemotePictureDecode>& header)
{
    if (job->done)
        return;
    if (!header) {
        endJob(job);
        return;
    }
    // Requests for one picture at one size share its decode; a picture
    // passed through a caller's step is that caller's alone.
    std::vector<std::shared_ptr<Decode>> decodes;
    for (Request& request : job->requests) {
        if (!live(request))
            continue;
        const QString key = request.background ? QString() : keyOf(request);
        if (mKept.contains(key)) {
            deliver(request, mKept.value(key).picture, key);
            continue;
        }
        auto shared = std::find_if(decodes.begin(), decodes.end(), [&key](const std::shared_ptr<Decode>& decode) {
            return !key.isEmpty() && decode->key == key;
        });
        if (shared == decodes.end()) {
            auto decode = std::make_shared<Decode>();
            decode->job = job;
            decode->key = key;
            decode->header = *header;
            const scpPictureBox box = boxOf(request);
            decode->drawn = header->drawnAt(box.points, ratioOf(request, box.stretched), box.stretched);
            decode->cost = header->cost(decode->drawn.pixels);
            shared = decodes.insert(decodes.end(), std::move(decode));
        }
        (*shared)->requests.push_back(std::move(request));
    }
    job->requests.clear();
    job->decodes.assign(decodes.begin(), decodes.end());
    job->decodesLeft = int(decodes.size());
    if (decodes.empty())
        endJob(job);
    mAdmissions.insert(mAdmissions.end(), decodes.begin(), decodes.end());
}

void scpRemotePictures::admit()
{
    while (!mAdmissions.empty()) {
        const std::shared_ptr<Decode> decode = mAdmissions.front();
        std::erase_if(decode->requests, [this](const Request& request) { return !live(request); });
        bool admitted = !decode->requests.empty() && charge(decode->cost);
        if (!admitted && !decode->requests.empty()) {
            // Room comes back when a decode ends; with none running, only
            // pictures no view shows can make it, else this one never fits.
            if (mDecoding > 0)
                return;
            sweep(true);
            admitted = charge(decode->cost);
        }
        mAdmissions.pop_front();
        if (!admitted) {
            decode->ended = true;
            finishDecode(decode->job);
            continue;
        }
        ++mDecoding;
        mWorkers.start([this, decode, bytes = decode->job->bytes, background = decode->requests.front().background] {
            QImage picture = decode->header.decode(bytes, decode->drawn);
            if (background && !picture.isNull())
                picture = scpRemotePictureDecode::inPixmapFormat(background(picture));
            // The C library keeps what a thread freed for that thread's
            // next blocks: each worker would keep the memory of its largest
            // decode, beyond the budget.
            if (decode->cost > trimAfterBytes)
                malloc_trim(0);
            QMetaObject::invokeMethod(this, [this, decode, picture] {
                decoded(decode, picture);
                settle();
            });
        });
    }
}

void scpRemotePictures::decoded(const std::shared_ptr<Decode>& decode, const QImage& picture)
{
    --mDecoding;
    decode->ended = true;
    release(decode->cost);
    if (!picture.isNull()) {
        QImage shown = picture;
        if (!decode->key.isEmpty()) {
            if (mKept.contains(decode->key))
                shown = mKept.value(decode->key).picture;
            else if (charge(picture.sizeInBytes()))
                mKept.insert(decode->key, {picture, QPixmap::fromImage(picture, Qt::NoOpaqueDetection), {}, ++mUses});
        }
        for (const Request& request : decode->requests)
            deliver(request, shown, decode->key);
    }
    finishDecode(decode->job);
}

void scpRemotePictures::finishDecode(const std::shared_ptr<Job>& job)
{
    if (--job->decodesLeft <= 0)
        endJob(job);
}

void scpRemotePictures::endJob(const std::shared_ptr<Job>& job)
{
    if (job->done)
        return;
    job->done = true;
    release(job->bytes.size());
    job->bytes.clear();
    uiDiscardReply(job->reply, this);
    job->reply = nullptr;
    std::erase(mJobs, job);
}

void scpRemotePictures::resume()
{
    const std::vector<std::shared_ptr<Job>> jobs = mJobs;
    for (const std::shared_ptr<Job>& job : jobs)
        if (job->paused)
            readArrived(job);
}

bool scpRemotePictures::live(const Request& request) const
{
    return !request.hasView ||
           (request.view && request.view->property(requestProperty).toULongLong() == request.id);
}

scpPictureBox scpRemotePictures::boxOf(const Request& request) const
{
    if (request.box)
        return *request.box;
    if (request.view)
        return {request.view->contentsRect().size(), request.view->hasScaledContents()};
    return {};
}

qreal scpRemotePictures::ratioOf(const Request& request, bool stretched) const
{
    const QLabel* view = request.view;
    if (!view)
        return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // A label that scales its contents draws a copy made at its own ratio,
    // even where a letterbox enlarges it: more pixels would not show.
    if (!stretched)
        if (const double letterbox = akLetterboxView::pixelRatio(*view); letterbox > 0)
            return letterbox;
    return view->devicePixelRatioF();
}

QString scpRemotePictures::keyOf(const Request& request) const
{
    const scpPictureBox box = boxOf(request);
    return QStringLiteral("%1 %2x%3@%4%5")
        .arg(request.url)
        .arg(box.points.width())
        .arg(box.points.height())
        .arg(ratioOf(request, box.stretched))
        .arg(box.stretched ? QLatin1Char('s') : QLatin1Char('f'));
}

void scpRemotePictures::deliver(const Request& request, const QImage& picture, const QString& key)
{
    if (!live(request))
        return;
    const auto put = [self = QPointer<scpRemotePictures>(this), view = request.view, id = request.id, picture, key] {
        if (!view || view->property(requestProperty).toULongLong() != id)
            return;
        if (self)
            if (const auto kept = self->mKept.find(key); kept != self->mKept.end()) {
                view->setPixmap(kept->pixmap);
                if (std::find(kept->views.begin(), kept->views.end(), view) == kept->views.end())
                    kept->views.push_back(view);
                kept->lastUse = ++self->mUses;
                connect(view, &QObject::destroyed, self, &scpRemotePictures::settleSoon, Qt::UniqueConnection);
                return;
            }
        view->setPixmap(QPixmap::fromImage(picture, Qt::NoOpaqueDetection));
    };
    if (request.mainThread)
        request.mainThread(picture, put);
    else
        put();
}

void scpRemotePictures::deliverLater(const Request& request, const QString& key)
{
    ++mDelivering;
    QMetaObject::invokeMethod(
        this,
        [this, request, key] {
            --mDelivering;
            if (mKept.contains(key)) {
                deliver(request, mKept.value(key).picture, key);
                return;
            }
            // Let go of meanwhile: fetched again.
            mWaiting.push_back(request);
            pump();
        },
        Qt::QueuedConnection);
}

bool scpRemotePictures::charge(qint64 bytes)
{
    if (mCharged + bytes > mBudget)
        return false;
    mCharged += bytes;
    mPeak = std::max(mPeak, mCharged);
    return true;
}

void scpRemotePictures::release(qint64 bytes)
{
    mCharged -= bytes;
}

void scpRemotePictures::sweep(bool all)
{
    qint64 unseen = 0;
    std::vector<std::pair<quint64, QString>> unseenKeys;
    for (auto kept = mKept.begin(); kept != mKept.end(); ++kept) {
        const qint64 shown = kept->pixmap.cacheKey();
        std::erase_if(kept->views,
                      [shown](const QPointer<QLabel>& view) { return !view || view->pixmap().cacheKey() != shown; });
        if (kept->views.empty()) {
            unseen += kept->picture.sizeInBytes();
            unseenKeys.emplace_back(kept->lastUse, kept.key());
        }
    }
    std::sort(unseenKeys.begin(), unseenKeys.end());
    for (const auto& [use, key] : unseenKeys) {
        if (!all && unseen <= unseenCacheBytes)
            break;
        const qint64 bytes = mKept.value(key).picture.sizeInBytes();
        mKept.remove(key);
        release(bytes);
        unseen -= bytes;
    }
}

void scpRemotePictures::settleSoon()
{
    if (mSettlePosted)
        return;
    mSettlePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            mSettlePosted = false;
            sweep();
            settle();
        },
        Qt::QueuedConnection);
}
