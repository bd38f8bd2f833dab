/*
 * Puts pictures, asked for by address or given as bytes, on labels within one budget of bytes. A
 * request waits in mWaiting until pump joins it to a job or starts one; the job's answer is read
 * in granted slices, weighed on a worker and split into decodes by size, which admit sends to the
 * workers as room allows. Finished pictures are kept under a key and delivered to their views.
 * Worker results and network arrivals end in settle, which moves on whatever waits. A request out
 * of view is parked until its label is painted in view.
 */
#include "Apps/Plasmor/Qt/scpRemotePictures.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Components/Qt/Utilities/uiShownWindow.h"
#include "Framework/Platform/Bridge/akLogging.h"
#include "Framework/Platform/Window/akLetterboxView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QUrl>

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace {

// The most jobs open at once, and also the number of worker threads that weigh and decode.
constexpr int parallelFetches = 4;
// Pictures out of view, kept for a view that comes back to them.
constexpr qint64 unseenCacheBytes = qint64(16) << 20;
// Requests waiting for a fetch; past it the oldest goes, the likeliest to
// belong to a row scrolled away.
constexpr std::size_t waitingLimit = 4096;
// What an answer may read at a time: room for it is charged before.
constexpr qint64 readSlice = qint64(256) << 10;
// A decode that held more hands its memory back to the system.
constexpr qint64 trimAfterBytes = qint64(8) << 20;
// How often what waits for room held by pictures in view looks again.
constexpr int roomCheckMilliseconds = 200;
// The request a view waits for: an earlier one for it comes to nobody.
constexpr char requestProperty[] = "scpRemotePictureRequest";

// Some of the view lies inside the viewport of a visible window: the view
// and its parents shown, and within each parent's rectangle.
bool inView(QLabel& view)
{
    if (!view.isVisible())
        return false;
    const QWidget& window = uiShownWindow(view);
    if (!window.isVisible() || window.isMinimized())
        return false;
    QRect rect = view.rect();
    for (const QWidget* widget = &view; !widget->isWindow(); widget = widget->parentWidget()) {
        // Moves the rectangle into the parent's coordinates and cuts it there. A 100x100 label at
        // y = -60 keeps its lower 40 rows; one scrolled out altogether becomes empty and ends the
        // walk.
        rect = rect.translated(widget->pos()) & widget->parentWidget()->rect();
        if (rect.isEmpty())
            return false;
    }
    return !rect.isEmpty();
}

}  // namespace

scpRemotePictures::scpRemotePictures(qint64 budget) : mBudget(budget)
{
    mWorkers.setMaxThreadCount(parallelFetches);
    mNetwork = std::make_unique<scpRemotePictureNetwork>(
        this,
        [this](quint64 transfer, const QByteArrayList& pieces, scpRemotePictureNetwork::End end) {
            arrived(transfer, pieces, end);
        },
        answerLimit);
    mRoomCheck.setSingleShot(true);
    mRoomCheck.setInterval(roomCheckMilliseconds);
    connect(&mRoomCheck, &QTimer::timeout, this, &scpRemotePictures::settleSoon);
}

scpRemotePictures::~scpRemotePictures()
{
    // The network goes first, so that no transfer reports any more. Work not yet begun is then
    // dropped, and running work waited for, since its closures use this object.
    mNetwork.reset();
    mWorkers.clear();
    mWorkers.waitForDone();
}

void scpRemotePictures::fetch(const QString& url, QLabel* view, const std::optional<scpPictureBox>& box,
                              Background background, MainThread mainThread, const QString& caBundle)
{
    // An address from outside may name a local file or any other scheme
    // the client reads.
    const QUrl address(url);
    // QUrl gives the scheme in lower case, so an address written with HTTPS passes too.
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        return;
    Request asked;
    asked.url = url;
    asked.caBundle = caBundle;
    asked.box = box;
    asked.background = std::move(background);
    asked.mainThread = std::move(mainThread);
    asked.view = view;
    request(std::move(asked));
}

void scpRemotePictures::show(const QByteArray& bytes, QLabel* view, Background background)
{
    // Besides there being nothing to show, sourceOf tells a request with bytes from one with an
    // address by whether its bytes are null.
    if (bytes.isEmpty())
        return;
    Request asked;
    asked.bytes = bytes;
    asked.background = std::move(background);
    asked.view = view;
    request(std::move(asked));
}

void scpRemotePictures::request(Request request)
{
    request.id = mNextRequest++;
    // The view's pointer turns null when the label is destroyed, so whether there ever was one is
    // remembered apart. Without it, a request whose view has died would look like one made without
    // a view, and be carried out.
    request.hasView = request.view != nullptr;
    // The view most likely shows something else from now on, and the
    // fetches start on the next turn of the event loop, outside the work of
    // the screen that asks.
    if (request.view) {
        // Outdates the earlier requests for this view: live compares this number with theirs, and
        // they are dropped wherever they are met.
        request.view->setProperty(requestProperty, request.id);
        // A picture of ours it shows is no placeholder: kept for the view, it
        // would outlive its place in the budget.
        const qint64 shown = request.view->pixmap().cacheKey();
        if (std::none_of(mKept.begin(), mKept.end(),
                         [shown](const Kept& kept) { return kept.pixmap.cacheKey() == shown; }))
            request.placeholder = request.view->pixmap();
    }
    settleSoon();
    // A caller's background step makes a picture that the key does not describe, so such a request
    // never takes a kept one.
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
    // Decodes come first, as finishing them gives back the room of their answers; then the answers
    // already begun read on, and only after them do new requests start.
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
            // The picture may have been kept since the request was queued. It is looked for before
            // asking whether the view is in view, because showing it costs no fetch.
            const QString key = keyOf(next);
            if (mKept.contains(key)) {
                deliverLater(next, key);
                mWaiting.pop_front();
                continue;
            }
        }
        if (!wanted(next)) {
            // Live and not wanted together mean that the request has a label and that it still
            // exists, which park relies on.
            park(std::move(next));
            mWaiting.pop_front();
            continue;
        }
        // Joining a job under way takes no new slot, so it is tried before the limit on jobs is
        // looked at.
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
    const QString source = sourceOf(request);
    for (const std::shared_ptr<Job>& job : mJobs) {
        // Jobs with different certificate bundles stay apart, even for one address: an answer
        // accepted under one is not handed to a request that named another.
        if (job->done || job->source != source || job->caBundle != request.caBundle)
            continue;
        // Until the answer is weighed, a request of whatever size can join, since decodes are
        // split by size only then.
        if (job->decodes.empty()) {
            job->requests.push_back(std::move(request));
            return true;
        }
        // Weighed already: only a decode at the same size can still take it.
        if (request.background)
            continue;
        const QString key = keyOf(request);
        // The job holds its decodes weakly, so one that is gone is skipped; one that has ended has
        // already delivered and would leave a late request unanswered.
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
    job->source = sourceOf(request);
    job->caBundle = request.caBundle;
    mJobs.push_back(job);
    // Bytes already at hand need no transfer: the job begins as ended and goes straight to
    // weighing. They are the caller's, so nothing is charged for them as an answer.
    if (!request.bytes.isNull()) {
        job->bytes = request.bytes;
        job->ended = true;
        job->requests.push_back(std::move(request));
        weighAnswer(job);
        return;
    }
    job->requests.push_back(std::move(request));
    QNetworkRequest get{QUrl(job->source)};
    uiTrustOnly(get, job->caBundle);
    // The session's cookies, as the application's client would send them.
    if (const QList<QNetworkCookie> cookies = uiNetworkAccess().cookieJar()->cookiesForUrl(get.url());
        !cookies.isEmpty())
        get.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    job->transfer = mNextTransfer++;
    const bool charged = chargeOrPause(job, readSlice);
    // The failed charge may have ended the job and queued its requests again; a transfer started
    // now would belong to no job.
    if (job->done)
        return;
    // Without room the transfer starts all the same, with a grant of 0: the request goes out, but
    // its bytes stay in the network's buffer until readOn grants a slice.
    job->granted = charged ? readSlice : 0;
    mNetwork->get(job->transfer, get, job->granted);
}

void scpRemotePictures::arrived(quint64 transfer, const QByteArrayList& pieces, scpRemotePictureNetwork::End end)
{
    const auto found = std::find_if(mJobs.begin(), mJobs.end(),
                                    [transfer](const std::shared_ptr<Job>& job) { return job->transfer == transfer; });
    // Pieces posted before a job ended may still arrive after it; their room has been given back
    // by endJob.
    if (found == mJobs.end())
        return;
    const std::shared_ptr<Job> job = *found;
    for (const QByteArray& piece : pieces) {
        job->pieces.append(piece);
        // Bytes pass from granted to answerBytes, so their sum stays what the job has charged.
        // From a slice of 262144, a piece of 100000 leaves 162144 granted and 100000 held.
        job->granted -= piece.size();
        job->answerBytes += piece.size();
    }
    // The network refuses only an announced size; the count of bytes received catches an answer
    // that told none or a smaller one.
    if (end == scpRemotePictureNetwork::End::TooLarge || job->answerBytes > answerLimit) {
        refuse(job->source, "its answer is larger than a picture's may be");
        endJob(job);
    } else if (end == scpRemotePictureNetwork::End::Failed) {
        endJob(job);
    } else if (end == scpRemotePictureNetwork::End::Done) {
        // The transfer is over, so endJob must find no number to cancel.
        job->transfer = 0;
        job->ended = true;
        readOn(job);
    } else if (job->granted == 0) {
        // A new slice is asked for only once the last is wholly used; until then the network reads
        // on by itself.
        readOn(job);
    }
    settle();
}

void scpRemotePictures::readOn(const std::shared_ptr<Job>& job)
{
    if (job->done)
        return;
    // Cleared first, because weighAnswer turns a paused job away; a charge that fails again sets
    // it anew.
    job->paused = false;
    if (job->ended) {
        // What was granted and not used is given back.
        release(std::exchange(job->granted, 0));
        weighAnswer(job);
    } else if (job->granted == 0 && chargeOrPause(job, readSlice)) {
        job->granted = readSlice;
        mNetwork->grant(job->transfer, readSlice);
    }
}

void scpRemotePictures::weighAnswer(const std::shared_ptr<Job>& job)
{
    if (!job->ended || job->paused || job->weighing || job->done)
        return;
    if (job->pieces.isEmpty() && job->bytes.isEmpty()) {
        endJob(job);
        return;
    }
    // Put together, the answer is held twice until its pieces go.
    const qint64 joining = job->pieces.size() > 1 ? job->answerBytes : 0;
    const qint64 cost = joining + scpRemotePictureDecode::weighingBytes;
    if (!chargeOrPause(job, cost))
        return;
    job->weighing = true;
    ++mWeighing;
    // Held weakly, so that a job which ends meanwhile is not kept alive by its worker.
    const std::weak_ptr<Job> weak = job;
    mWorkers.start([this, weak, cost, pieces = std::move(job->pieces), bytes = job->bytes]() mutable {
        if (!pieces.isEmpty())
            bytes = uiJoined(std::exchange(pieces, {}));
        const std::optional<scpRemotePictureDecode> header = scpRemotePictureDecode::weigh(bytes);
        QMetaObject::invokeMethod(this, [this, weak, cost, header, bytes] {
            // Given back whether or not the job still exists, since the charge was made for the
            // work and not for the job.
            --mWeighing;
            release(cost);
            if (const auto job = weak.lock(); job && !job->done) {
                job->weighing = false;
                job->bytes = bytes;
                weighed(job, header);
            }
            settle();
        });
    });
    // A container that was moved from has no certain content, so it is emptied explicitly.
    job->pieces.clear();
}

void scpRemotePictures::weighed(const std::shared_ptr<Job>& job, const std::optional<scpRemotePictureDecode>& header)
{
    if (!header) {
        refuse(job->source, "it is no PNG or JPEG picture, or its header is damaged or larger than it can hold");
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
        // Another job may have kept the same picture since. An empty key matches nothing, as
        // decoded keeps no picture without one.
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
    // Counts the decodes still to finish; the job, and with it the answer's bytes and their
    // charge, lasts until finishDecode brings it to 0.
    job->decodesLeft = int(decodes.size());
    if (decodes.empty())
        endJob(job);
    mAdmissions.insert(mAdmissions.end(), decodes.begin(), decodes.end());
}

void scpRemotePictures::admit()
{
    while (!mAdmissions.empty()) {
        // Strictly first come, first served: when the front one finds no room the loop returns and
        // leaves it there, so that smaller decodes behind it cannot keep a large one waiting.
        const std::shared_ptr<Decode> decode = mAdmissions.front();
        // A request whose view has gone out of view asks again when it
        // comes back: decoding it now would hold room for nobody.
        std::vector<Request> waiting;
        for (Request& request : decode->requests) {
            if (!live(request))
                continue;
            if (wanted(request))
                waiting.push_back(std::move(request));
            else
                park(std::move(request));
        }
        decode->requests = std::move(waiting);
        bool admitted = !decode->requests.empty() && charge(decode->cost);
        if (!admitted && !decode->requests.empty()) {
            // Waiting would never help here, as even an empty budget could not hold it.
            if (decode->cost > mBudget) {
                refuse(decode->job->source, "its decode alone takes more than all pictures may");
            } else {
                // Room comes back when a decode or weighing ends; with none
                // running, from pictures out of view, or as those in view go.
                if (freeing())
                    return;
                sweep(true);
                admitted = charge(decode->cost);
                if (!admitted) {
                    mRoomCheck.start();
                    return;
                }
            }
        }
        mAdmissions.pop_front();
        if (!admitted) {
            // Tells attach to add no more requests to this decode, which will not run.
            decode->ended = true;
            finishDecode(decode->job);
            continue;
        }
        ++mDecoding;
        // The front request's step can stand for the whole decode: requests with a step have an
        // empty key and share with nobody. The closure holds the decode itself, and through it the
        // job.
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
    // Released before the picture is charged, so that the result can take the room its own decode
    // held.
    release(decode->cost);
    if (picture.isNull())
        refuse(decode->job->source, "its pixels do not decode whole, or tell another picture than its header");
    if (!picture.isNull()) {
        QImage shown = picture;
        if (!decode->key.isEmpty()) {
            // When the same picture was kept in the meantime, that one is shown and the new copy
            // dropped, so one key is charged once.
            if (mKept.contains(decode->key)) {
                // With no room to keep it the picture is still delivered; it is then decoded again
                // for the next request.
                shown = mKept.value(decode->key).picture;
            } else if (charge(picture.sizeInBytes())) {
                // The entry holds the request's bytes as well. The source of such a picture is
                // named by their address, which could be given to other bytes if these were freed
                // while the key is in use.
                const Request& first = decode->requests.front();
                mKept.insert(decode->key,
                             {picture, QPixmap::fromImage(picture, Qt::NoOpaqueDetection), first.bytes, {}, ++mUses});
            }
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
    // Lets several paths end a job, while its charge is given back only once.
    if (job->done)
        return;
    job->done = true;
    release(job->answerBytes + job->granted);
    job->answerBytes = job->granted = 0;
    job->pieces.clear();
    job->bytes.clear();
    if (job->transfer)
        mNetwork->cancel(job->transfer);
    // Callers pass a pointer of their own and not an element of mJobs, which this would shift or
    // destroy under them.
    std::erase(mJobs, job);
}

void scpRemotePictures::resume()
{
    // A copy, because readOn may end a job and so take it out of mJobs during the loop.
    const std::vector<std::shared_ptr<Job>> jobs = mJobs;
    for (const std::shared_ptr<Job>& job : jobs)
        if (job->paused)
            readOn(job);
}

// Tries to charge for the job, and otherwise marks it paused. On false the job may also have been
// ended, so a caller that goes on with it must look at done.
bool scpRemotePictures::chargeOrPause(const std::shared_ptr<Job>& job, qint64 bytes)
{
    if (charge(bytes))
        return true;
    job->paused = true;
    // Running work will give room back and call settle, which resumes the job; kept pictures need
    // not go for it.
    if (freeing())
        return false;
    sweep(true);
    if (charge(bytes)) {
        job->paused = false;
        return true;
    }
    // Answers waiting side by side may hold all the room between them: one
    // goes to the end of the queue, its requests asked again after the
    // others, so that the others read on.
    const bool othersWait = std::any_of(mJobs.begin(), mJobs.end(), [&job](const std::shared_ptr<Job>& other) {
        return other != job && other->paused;
    });
    if (othersWait && job->decodes.empty()) {
        std::move(job->requests.begin(), job->requests.end(), std::back_inserter(mWaiting));
        job->requests.clear();
        endJob(job);
        return false;
    }
    mRoomCheck.start();
    return false;
}

bool scpRemotePictures::live(const Request& request) const
{
    // A request made without a view stays live; one with a view lives until the label is destroyed
    // or asks for something newer.
    return !request.hasView || (request.view && request.view->property(requestProperty).toULongLong() == request.id);
}

bool scpRemotePictures::wanted(const Request& request) const
{
    // A request with a box of its own does not wait for its view to be seen, nor does one without
    // a view.
    return !request.hasView || request.box || (request.view && inView(*request.view));
}

void scpRemotePictures::park(Request request)
{
    QLabel* view = request.view;
    // One parked request a view is enough, the newest; those of destroyed views are cleared on the
    // way. The view must not be null here.
    std::erase_if(mParked, [view](const Request& parked) { return !parked.view || parked.view == view; });
    view->installEventFilter(this);
    mParked.push_back(std::move(request));
}

bool scpRemotePictures::eventFilter(QObject* watched, QEvent* event)
{
    // A paint event is the sign that a label may have come into view. It is never consumed, so the
    // label draws as usual.
    if (event->type() != QEvent::Paint)
        return false;
    const auto parked = std::find_if(mParked.begin(), mParked.end(),
                                     [watched](const Request& request) { return request.view == watched; });
    if (parked == mParked.end()) {
        watched->removeEventFilter(this);
        return false;
    }
    // Painted but still outside the viewport or in a hidden window: the filter stays for the next
    // paint.
    if (!inView(*parked->view))
        return false;
    watched->removeEventFilter(this);
    Request request = std::move(*parked);
    mParked.erase(parked);
    if (live(request)) {
        mWaiting.push_back(std::move(request));
        settleSoon();
    }
    return false;
}

scpPictureBox scpRemotePictures::boxOf(const Request& request) const
{
    // The caller's box goes before the label's. With neither, an empty box stands for the picture
    // at its own size.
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

QString scpRemotePictures::sourceOf(const Request& request) const
{
    if (request.bytes.isNull())
        return request.url;
    return QStringLiteral("bytes at %1, %2 long").arg(quintptr(request.bytes.constData())).arg(request.bytes.size());
}

// Size, ratio and scaling are read from the view at each call, so a request's key can change while
// it waits, for instance when its label is laid out.
QString scpRemotePictures::keyOf(const Request& request) const
{
    const scpPictureBox box = boxOf(request);
    return QStringLiteral("%1 %2x%3@%4%5")
        .arg(sourceOf(request))
        .arg(box.points.width())
        .arg(box.points.height())
        .arg(ratioOf(request, box.stretched))
        .arg(box.stretched ? QLatin1Char('s') : QLatin1Char('f'));
}

void scpRemotePictures::deliver(const Request& request, const QImage& picture, const QString& key)
{
    if (!live(request))
        return;
    // The caller's step may run this later, when the service, the view or the request's turn is
    // gone, so each is checked again.
    const auto put = [self = QPointer<scpRemotePictures>(this), request, picture, key] {
        QLabel* view = request.view;
        if (!view || view->property(requestProperty).toULongLong() != request.id)
            return;
        if (self)
            if (const auto kept = self->mKept.find(key); kept != self->mKept.end()) {
                // Views share the kept pixmap, and its cache key is how sweep later tells that a
                // view still shows it.
                view->setPixmap(kept->pixmap);
                std::erase_if(kept->views, [view](const Showing& showing) { return showing.view == view; });
                kept->views.push_back({view, request});
                kept->lastUse = ++self->mUses;
                // A destroyed view may leave the picture unseen, so a sweep is due; the connection
                // is made once a view, however often it is delivered to.
                connect(view, &QObject::destroyed, self, &scpRemotePictures::settleSoon, Qt::UniqueConnection);
                return;
            }
        // Not kept, or let go of since: the view gets a pixmap of its own, which the budget does
        // not count. Detection is left out because inPixmapFormat has already settled the alpha.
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

void scpRemotePictures::refuse(const QString& source, const char* why) const
{
    qCWarning(akLogApp).noquote() << "The picture" << source.left(200) << "is not shown:" << why;
}

bool scpRemotePictures::charge(qint64 bytes)
{
    // Filling the budget exactly is allowed; a charge that fails changes nothing.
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
        // Forgets views that are destroyed or were given another pixmap since, so that they do not
        // hold the picture.
        std::erase_if(kept->views, [shown](const Showing& showing) {
            return !showing.view || showing.view->pixmap().cacheKey() != shown;
        });
        // True for a picture without views too, which therefore counts as unseen.
        if (std::none_of(kept->views.begin(), kept->views.end(),
                         [this](const Showing& showing) { return wanted(showing.request); })) {
            unseen += kept->picture.sizeInBytes();
            unseenKeys.emplace_back(kept->lastUse, kept.key());
        }
    }
    // Sorted by last use, oldest first. With 6, 5 and 9 MiB unseen in that order, 20 MiB are over
    // the limit of 16; the first goes, and the 14 left may stay. The keys were gathered beforehand
    // because letGo changes mKept.
    std::sort(unseenKeys.begin(), unseenKeys.end());
    for (const auto& [use, key] : unseenKeys) {
        if (!all && unseen <= unseenCacheBytes)
            break;
        unseen -= mKept.value(key).picture.sizeInBytes();
        letGo(key);
    }
}

void scpRemotePictures::letGo(const QString& key)
{
    // Taken out before its views are touched, so the entry can no longer be found while they are
    // set back.
    const Kept kept = mKept.take(key);
    release(kept.picture.sizeInBytes());
    // Its views show what they showed before, in the same place, and ask
    // again once they are drawn in view.
    for (const Showing& showing : kept.views) {
        if (!live(showing.request))
            continue;
        // Setting the placeholder also makes a visible label repaint, and that paint is what the
        // parked request waits for.
        showing.view->setPixmap(showing.request.placeholder);
        park(showing.request);
    }
}

void scpRemotePictures::settleSoon()
{
    // Many requests in one turn of the event loop, such as a screen filling its rows, share one
    // sweep and settle.
    if (mSettlePosted)
        return;
    mSettlePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a call made during it posts another turn and is not
            // lost.
            mSettlePosted = false;
            sweep();
            settle();
        },
        Qt::QueuedConnection);
}
