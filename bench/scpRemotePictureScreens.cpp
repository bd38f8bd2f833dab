// What the screens that show the services' remote pictures cost at their
// limits and when the pictures lie: the community card's comments at the
// budget of a page, pulled for a second page, each page scrolled to its end,
// every author's picture the costliest the pictures' budget lets through;
// the print service's design page with its most pictures, 64, paged through
// its strip, each picture of one kind: the costliest (a flat interlaced PNG
// of 4096 x 4096, the largest CMYK progressive JPEG the budget holds), one
// whose header lies (a GIF whose one frame is a pixel on a screen of 5792²,
// an icon whose directory says 16² over a PNG of 5792², a 16² PNG with eight
// zTXt chunks of a megabyte each, a 16² JPEG with 31 MiB of comments), a
// 2800² PNG of noise (30 MiB), or an ordinary 1024 x 768 picture, that one
// too at a device pixel ratio of 2; a design form whose operations keep
// their pictures in "__image__" (one, then five, each 8000 x 8000 pixels in
// 250 KB); and the featured list of 1000 designs, each with its ordinary
// picture, scrolled through at ratios 1 and 2.
//
// Ours is the screen as the application builds it, its pictures fetched by
// the application's delegate from services played on this machine, the
// pictures' service in a process of its own. The baseline shows the same
// screen with its pictures taken as the loader took them before: their size
// from Qt's reader's header, each charged what that header says against a
// budget of 128 MiB and held while its view lives, a decode that does not
// fit refused, decoded by Qt's readers on four workers (shrunk as they
// decode where Qt's JPEG and PNG readers do), each answer read whole on the
// main thread; and the form's pictures decoded on the main thread and made
// a pixmap there, as the rows did. It stops decoding once the process has
// grown by 1 GiB, so as not to take the machine down: its figures are then
// at least that. And the comments and the design page once more with
// answers that name no picture: what the screen costs itself.
//
// The figures, medians of three runs: the process's resident peak beyond
// what it held when the screen was asked for, and the main thread's
// longest stretch of its own work (the goals: under 256 MiB and 16 ms);
// beside them the time until the pictures have come, and how many came: in
// view as each page or row was scrolled to (ours), or in the end (the
// baseline).

#include "vornBenchCommentsPanel.h"
#include "vxBenchCommunityService.h"
#include "vxBenchHeld.h"
#include "vxBenchPeakMemory.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplaceAnswerBudget.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "Framework/Platform/Window/akLetterboxView.h"
#include "WebServer/akTestPNG.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDescription.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemImageField.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPictureScroll.h"
#include "Zuvoroda/Classes/UI/Forms/SectionTableViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 ceiling = 64 * 1024 * 1024;
constexpr double baselineCapMiB = 1024;
constexpr int screenLimitMs = 600000;
// The design page's most pictures.
constexpr int designPictures = 64;
constexpr int featuredDesigns = 1000;
// The form's pictures in "__image__": 8000 x 8000, within the 256 MB the
// rows read.
constexpr int operationSide = 8000;

using vxBench::communityFixture;
using Designs = QList<vx::Reference<Design>>;

std::string fileOf(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

QByteArray bytesOf(const std::string& file)
{
    return QByteArray::fromStdString(file);
}

// The largest flat CMYK progressive JPEG, its sides a multiple of 16, whose
// decode into `box` the pictures' budget admits beside what the screen
// holds meanwhile: `others` pictures drawn in the same box, and the bytes
// of the other answers being fetched. Weighed from the header of a small
// picture claiming every side, comments making its bytes enough for the
// pixels it claims; then made at the side found.
std::pair<std::string, int> costliestJPEG(const QSizeF& box, bool stretched, int others)
{
    const auto write = [](int side) {
        return akImageIOTest::writeJPEG(side, side, std::vector<unsigned char>(std::size_t(side) * side * 4, 60),
                                        {JCS_CMYK, JCS_UNKNOWN, 90, true, true});
    };
    std::vector<unsigned char> header = write(16);
    for (int marker = 0; marker < 256; ++marker) {
        const unsigned char comment[] = {0xff, 0xfe, 0xff, 0xff};
        header.insert(header.begin() + 2, 65533, 'c');
        header.insert(header.begin() + 2, comment, comment + 4);
    }
    const auto claiming = [&header](int side) {
        for (std::size_t i = 2; i + 9 < header.size(); ++i)
            if (header[i] == 0xff && header[i + 1] == 0xc2) {
                for (const std::size_t at : {i + 5, i + 7}) {
                    header[at] = (unsigned char)(side >> 8);
                    header[at + 1] = (unsigned char)side;
                }
                break;
            }
        return QByteArray(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
    };
    // Three other answers of a flat picture's few hundred kilobytes, and the
    // answer itself.
    constexpr qint64 answers = qint64(4) << 20;
    for (int side = 4096; side > 16; side -= 16) {
        const auto weighed = scpRemotePictureDecode::weigh(claiming(side));
        if (!weighed)
            continue;
        const QSize drawn = weighed->drawnAt(box, 1, stretched).pixels;
        const qint64 held = qint64(others) * drawn.width() * drawn.height() * 4;
        if (weighed->cost(drawn) + held + answers <= scpRemotePictures::defaultBudget)
            return {fileOf(write(side)), side};
    }
    return {};
}

// A 16 x 16 JPEG after 31 MiB of comment markers.
std::string commentedJPEG()
{
    std::vector<unsigned char> file = akImageIOTest::writeJPEG(16, 16, akImageIOTest::picture(16, 16, 3), {});
    std::vector<unsigned char> comments;
    for (int marker = 0; marker < 31 * 16; ++marker) {
        comments.insert(comments.end(), {0xff, 0xfe, 0xff, 0xff});
        comments.insert(comments.end(), 65533, 'c');
    }
    file.insert(file.begin() + 2, comments.begin(), comments.end());
    return fileOf(file);
}

// RGBA noise of `side` x `side`, which deflate cannot shrink.
std::string noisePNG(int side)
{
    std::mt19937 random(7);
    std::vector<std::vector<unsigned char>> rows(std::size_t(side), std::vector<unsigned char>(std::size_t(side) * 4));
    for (auto& row : rows)
        for (unsigned char& sample : row)
            sample = (unsigned char)random();
    return fileOf(akImageIOTest::encodeWithLibpng(png_uint_32(side), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, rows));
}

// An ordinary picture of 1024 x 768: gradients, as a photograph's colours
// change.
std::string ordinaryPNG()
{
    std::vector<std::vector<unsigned char>> rows(768, std::vector<unsigned char>(1024 * 3));
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            unsigned char* pixel = rows[std::size_t(y)].data() + std::size_t(x) * 3;
            pixel[0] = (unsigned char)(x / 4);
            pixel[1] = (unsigned char)(y / 3);
            pixel[2] = (unsigned char)((x + y) / 8);
        }
    return fileOf(akImageIOTest::encodeWithLibpng(1024, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, rows));
}

// The pictures' service: a process of its own, so that its copies of the
// answers are not the program's memory, answering /<kind>/... with the
// file of that kind over https and plain http. Made before the program
// starts any thread.
class PictureService {
public:
    explicit PictureService(std::map<std::string, std::string> files)
    {
        int ports[2];
        if (pipe(ports) != 0)
            std::abort();
        mChild = fork();
        if (mChild == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const auto answer = [&files](const httplib::Request& request, httplib::Response& response) {
                const std::string kind = request.path.substr(1, request.path.find('/', 1) - 1);
                const auto found = files.find(kind);
                if (found == files.end())
                    response.status = 404;
                else
                    response.set_content(found->second, "image/png");
            };
            vxBench::PlayedService secure(true, answer), plain(false, answer);
            const int served[2] = {secure.port(), plain.port()};
            if (write(ports[1], served, sizeof served) != sizeof served)
                _exit(1);
            pause();
            _exit(0);
        }
        int served[2];
        if (read(ports[0], served, sizeof served) != sizeof served)
            std::abort();
        mSecurePort = served[0];
        mPlainPort = served[1];
        close(ports[0]);
        close(ports[1]);
    }
    ~PictureService()
    {
        kill(mChild, SIGKILL);
        waitpid(mChild, nullptr, 0);
    }
    PictureService(const PictureService&) = delete;
    PictureService& operator=(const PictureService&) = delete;

    // Each run names pictures of its own: none is held or cached from an
    // earlier one.
    QString address(bool secure, const std::string& kind, int run, int picture) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/%3/%4/%5.png")
            .arg(secure ? "https" : "http")
            .arg(secure ? mSecurePort : mPlainPort)
            .arg(QString::fromStdString(kind))
            .arg(run)
            .arg(picture);
    }

private:
    pid_t mChild = 0;
    int mSecurePort = 0, mPlainPort = 0;
};

PictureService* pictures = nullptr;
// The form's pictures, each its own, as their operations keep them: PNG
// bytes in base64 text; and the operations as the service's answer parsed
// gives them, made before the form is asked for.
std::vector<QString> operationTexts;
std::vector<QJsonObject> operations;
vxBench::CommunityService* community = nullptr;
// What a letterbox that draws it at twice its points shows: made once, as
// the program makes its own, the pages coming and going in it.
QWidget* doubledWindow = nullptr;
int runs = 0;

// A page of comments at the budget of its kind: as many as its values and
// bytes allow, each by an author of its own, under `pictureKey`.
QByteArray commentsPage(const char* pictureKey, const std::string& kind, int run, int* count = nullptr)
{
    const vxMarketplaceAnswerBudget budget =
        vxMarketplaceAnswerBudget::forKind(vxMarketplaceRequestKind::GetAssetComments, ceiling);
    QByteArray page = R"({"COMMENTINFO":[)";
    // The page's map, its key and list; each comment a map of three keys.
    qint64 values = 3;
    int comments = 0;
    for (; values + 7 <= budget.values; values += 7, ++comments) {
        const QByteArray comment = (comments ? "," : "") + QStringLiteral(R"({"COMMENTID":%1,"%2":"%3","BODY":"c"})")
                                                               .arg(comments)
                                                               .arg(QLatin1String(pictureKey))
                                                               .arg(pictures->address(false, kind, run, comments))
                                                               .toUtf8();
        if (page.size() + comment.size() + 2 > budget.bytes)
            break;
        page += comment;
    }
    if (count)
        *count = comments;
    return page + "]}";
}

// Pictures as the loader took them before (see the top of the file): a
// picture stays charged while its view shows it.
class PicturesBefore : public QObject {
public:
    explicit PicturesBefore(const vxBench::PeakMemory& memory) : mMemory(memory) { mWorkers.setMaxThreadCount(4); }
    ~PicturesBefore() override
    {
        mStopped = true;
        for (QNetworkReply* reply : std::as_const(mReplies))
            uiDiscardReply(reply, this);
        mWorkers.clear();
        mWorkers.waitForDone();
    }
    void show(const QString& url, QLabel* view, const QString& caBundle = {})
    {
        // The picture the view showed is let go.
        mCharged -= mHeldBy.take(view);
        ++mWaiting;
        QNetworkRequest request{QUrl(url)};
        uiTrustOnly(request, caBundle);
        QNetworkReply* reply = uiNetworkAccess().get(request);
        mReplies.append(reply);
        const qreal ratio =
            akLetterboxView::pixelRatio(*view) > 0 ? akLetterboxView::pixelRatio(*view) : view->devicePixelRatioF();
        const QSizeF box = QSizeF(view->contentsRect().size()) * ratio;
        connect(reply, &QNetworkReply::finished, this, [this, reply, box, view = QPointer<QLabel>(view)] {
            mReplies.removeOne(reply);
            reply->deleteLater();
            mWorkers.start([this, data = reply->readAll(), box, view] {
                QImage picture = decode(data, box);
                QMetaObject::invokeMethod(this, [this, view, picture] {
                    --mWaiting;
                    if (picture.isNull())
                        return;
                    if (!view) {
                        mCharged -= picture.sizeInBytes();
                        return;
                    }
                    mHeldBy.insert(view, picture.sizeInBytes());
                    view->setPixmap(QPixmap::fromImage(picture, Qt::NoOpaqueDetection));
                });
            });
        });
    }
    bool stopped() const { return mStopped; }
    bool done() const { return mWaiting == 0; }

private:
    QImage decode(const QByteArray& data, const QSizeF& box)
    {
        if (!mStopped && mMemory.peak() > baselineCapMiB)
            mStopped = true;
        if (mStopped)
            return {};
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize whole = reader.size();
        if (!whole.isValid() || qint64(whole.width()) * whole.height() > 4096 * 4096)
            return {};
        const QSize drawn = whole.scaled(box.toSize().boundedTo(whole), Qt::KeepAspectRatio);
        const bool shrinks = reader.format() == "jpeg" || reader.format() == "png";
        const qint64 charged =
            qint64(drawn.width()) * drawn.height() * 12 + (shrinks ? 0 : qint64(whole.width()) * whole.height() * 8);
        qint64 held = mCharged.load();
        do {
            if (held + charged > scpRemotePictures::defaultBudget)
                return {};
        } while (!mCharged.compare_exchange_weak(held, held + charged));
        if (shrinks)
            reader.setScaledSize(drawn);
        QImage picture = reader.read();
        if (!picture.isNull() && picture.size() != drawn)
            picture = picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture = scpRemotePictureDecode::inPixmapFormat(std::move(picture));
        // The picture stays charged while its view shows it.
        mCharged -= charged - qint64(drawn.width()) * drawn.height() * 4;
        return picture;
    }

    const vxBench::PeakMemory& mMemory;
    std::atomic<bool> mStopped = false;
    std::atomic<qint64> mCharged = 0;
    QHash<QLabel*, qint64> mHeldBy;
    int mWaiting = 0;
    QList<QPointer<QNetworkReply>> mReplies;
    QThreadPool mWorkers;
};

// Runs the event loop until `done`; false after the screen's time limit.
bool waitUntil(const std::function<bool()>& done, int limitMs = screenLimitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

const scpRemotePictures& loader()
{
    return scpAppDelegate::appDelegate()->remotePictures();
}

bool picturesSettled()
{
    return waitUntil([] { return !loader().busy(); });
}

bool showsPicture(const QLabel* view)
{
    const qint64 placeholder = Zuvoroda::singleton().placeholderImage().cacheKey();
    return view && !view->pixmap().isNull() && view->pixmap().cacheKey() != placeholder;
}

// Drawn where it is, the view asks for its picture: it has come, or the
// pictures have settled without it. Through a letterbox the view is drawn
// on a later turn: it is given a few.
bool cameInView(QWidget& drawn, const QLabel* view)
{
    drawn.repaint();
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return showsPicture(view) || (!loader().busy() && clock.elapsed() > 100); });
    return showsPicture(view);
}

// What one run of a screen reports: whether it came to its end, and how
// many pictures it shows.
struct Shown {
    bool ended = false;
    int pictures = 0;
};

// Each iteration shows the screen once: its time, and over all of them the
// most memory, the longest hold, the most work in it. The screen goes
// before the next, outside of the figures, once the pictures it asked for
// have settled.
void measure(benchmark::State& state, const std::function<Shown(const vxBench::PeakMemory&)>& show)
{
    vxBench::HeldThread held;
    vxBench::PeakMemory memory;
    double longest = 0, work = 0, peak = 0;
    int pictures = 0;
    for (auto _ : state) {
        memory.start();
        held.start();
        QElapsedTimer clock;
        clock.start();
        const Shown shown = show(memory);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        work = std::max(work, held.longestWork());
        peak = std::max(peak, memory.peak());
        pictures = shown.pictures;
        if (!shown.ended || !picturesSettled()) {
            state.SkipWithError("the screen never settled");
            break;
        }
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = work;
    state.counters["peak_MiB"] = peak;
    state.counters["pictures"] = pictures;
}

// The rows the list has made, in their order. The cell declares no class of
// its own to Qt's meta-objects: it is known by its name.
std::vector<CommentsViewCell*> commentRows(DetailsCommentsViewController& panel)
{
    std::vector<CommentsViewCell*> rows;
    for (QWidget* row : panel.commentsViewCommentsTable()->widget()->findChildren<QWidget*>(
             QLatin1String(CommentsViewCell::identifier)))
        if (auto* cell = dynamic_cast<CommentsViewCell*>(row))
            rows.push_back(cell);
    return rows;
}

// Every row the list shows has its author's picture.
bool rowsInViewShown(DetailsCommentsViewController& panel, int* pictures)
{
    QWidget* viewport = panel.commentsViewCommentsTable()->viewport();
    int inView = 0, shown = 0;
    for (CommentsViewCell* row : commentRows(panel))
        if (row->isVisible() && QRect(row->mapTo(viewport, QPoint()), row->size()).intersects(viewport->rect())) {
            ++inView;
            shown += !row->commentsAuthorImage()->pixmap().isNull();
        }
    *pictures = shown;
    return inView > 0 && shown == inView;
}

// The comments of the card: the first page, then the next pulled for, each
// laid out, scrolled to its end and drawn there until the rows in view show
// their authors' pictures. With `before`, they come as before (until it
// stops); with no kind, the page names none.
Shown showComments(vxBench::PanelOnCard& on, int comments, const std::string& kind, int run, PicturesBefore* before)
{
    Shown shown;
    on.showPanel();
    const std::unique_ptr<DetailsCommentsViewController> panel(on.panel);
    int askedBefore = 0;
    const auto askBefore = [&] {
        for (CommentsViewCell* row : commentRows(*panel))
            if (QLabel* view = row->commentsAuthorImage(); !view->property("asked").toBool()) {
                view->setProperty("asked", true);
                before->show(pictures->address(false, kind, run, askedBefore++ % comments), view);
            }
    };
    for (const int page : {1, 2}) {
        if (page == 2)
            panel->refreshTableBottom();
        bool scrolled = false;
        const bool ended = waitUntil([&] {
            if (panel->numberOfRowsLaidOut() < page * comments)
                return false;
            if (!scrolled) {
                QScrollBar& bar = *on.list().verticalScrollBar();
                bar.setValue(bar.maximum());
                on.list().viewport()->repaint();
                scrolled = true;
            }
            if (kind.empty())
                return true;
            if (before)
                askBefore();
            return rowsInViewShown(*panel, &shown.pictures) || (before && (before->stopped() || before->done()));
        });
        if (!ended)
            return shown;
        if (before && before->stopped())
            break;
    }
    shown.ended = true;
    return shown;
}

// The page in the window, or in the letterbox, until it goes.
struct Shelf {
    Shelf(QWidget* page, bool doubled)
    {
        QWidget& window = doubled ? *doubledWindow : vxBench::window();
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        holder.reset(page);
    }
    std::unique_ptr<QWidget> holder;
};

// The design page's picture rows: its description with the first picture,
// and the strip of all of them paged through. Ours: each page waited on in
// view. With `before`, every view asks as before once made, and the page
// waits for them all.
Shown showDesign(const vx::Reference<Design>& design, bool doubled, const std::string& kind, int run,
                 PicturesBefore* before)
{
    Shown shown;
    auto* page = new SectionTableViewController;
    page->sections.push_back(std::make_unique<Section>(
        std::nullopt, 0, std::initializer_list<SectionItem*>{new SectionItemDescription(*design, nullptr)}));
    auto* strip = new SectionItemPictureScroll(*design);
    page->sections.push_back(
        std::make_unique<Section>(QStringLiteral("Pictures"), 1, std::initializer_list<SectionItem*>{strip}));
    page->resize(768, 1024);
    const Shelf shelf(page, doubled);
    auto* first = uiViewWithTag<QLabel>(page->tableView(), 100);
    uiHelpPageControl* indicator = strip->pageControl();
    QScrollArea* scroller = uiViewWithTag<QScrollArea>(strip->cell(), 3);
    const auto pages = [&] { return scroller->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly); };
    if (!before && !kind.empty())
        shown.pictures += cameInView(*page->tableView()->viewport(), first);
    // The strip's page in view: the one whose picture is nearest the
    // middle.
    const auto pageInView = [&]() -> QLabel* {
        const QPoint middle = scroller->viewport()->rect().center();
        for (QLabel* view : pages())
            if (QRect(view->mapTo(scroller->viewport(), QPoint()), view->size()).contains(middle))
                return view;
        return nullptr;
    };
    for (int at = 0;; ++at) {
        if (!before && !kind.empty())
            shown.pictures += cameInView(*scroller->viewport(), pageInView());
        if (indicator->currentPage() + 1 >= indicator->numberOfPages())
            break;
        indicator->setCurrentPage(indicator->currentPage() + 1);
        strip->changePage();
        QCoreApplication::processEvents();
    }
    if (before) {
        const QString caBundle = QString::fromStdString(communityFixture("ca.pem"));
        before->show(pictures->address(true, kind, run, 0), first, caBundle);
        const QList<QLabel*> made = pages();
        for (int picture = 0; picture < made.size(); ++picture)
            before->show(pictures->address(true, kind, run, picture), made[picture], caBundle);
        shown.ended = waitUntil([&] { return before->done(); });
        shown.pictures = showsPicture(first);
        for (QLabel* view : made)
            shown.pictures += showsPicture(view);
        return shown;
    }
    shown.ended = true;
    return shown;
}

// The featured list of 1000 designs, each with a picture, scrolled through
// a screen at a time, the rows in view waited on at each; with `before`,
// their views ask as before.
Shown showFeatured(bool doubled, const std::string& kind, int run, PicturesBefore* before)
{
    class ListOf : public ZuvorodaFeaturedViewControllerDelegate {
    public:
        bool zuvorodaFeaturedViewControllerDidBuyDesign(QWidget&, Design&) override { return true; }
        std::optional<Designs> zuvorodaFeaturedViewControllerDesignListForSection(QWidget&, std::int32_t) override
        {
            return designs;
        }
        std::optional<std::int32_t> zuvorodaFeaturedViewControllerDesignListStateForSection(QWidget&,
                                                                                            std::int32_t) override
        {
            return std::nullopt;
        }
        Designs designs;
    } list;
    for (int i = 0; i < featuredDesigns; ++i) {
        vx::Reference<Design> design(new Design);
        design->name = QStringLiteral("Design %1").arg(i);
        design->descr = QStringLiteral("A design.");
        design->imageUrls =
            QStringList{before || kind.empty() ? QStringLiteral("file://none") : pictures->address(true, kind, run, i)};
        list.designs.append(design);
    }
    Shown shown;
    auto* screen = ZuvorodaFeaturedViewController::zuvorodaFeaturedViewController();
    screen->resize(768, 1024);
    screen->delegate = &list;
    const Shelf shelf(screen, doubled);
    uiTableView& table = *screen->tableView();
    table.reloadData();
    QCoreApplication::processEvents();
    const auto pictureOf = [&](int row) -> QLabel* {
        uiTableViewCell* cell = table.cellForRowAtIndexPath({0, row});
        return cell ? uiViewWithTag<QLabel>(cell, ZuvorodaFeaturedViewController::pictureTag) : nullptr;
    };
    const auto inView = [&](int row) {
        const QLabel* view = pictureOf(row);
        return view &&
               QRect(view->mapTo(table.viewport(), QPoint()), view->size()).intersects(table.viewport()->rect());
    };
    const QString caBundle = QString::fromStdString(communityFixture("ca.pem"));
    for (int row = 0; row < featuredDesigns;) {
        table.scrollToRowAtIndexPath({0, row}, uiTableViewScrollPosition::Top, false);
        QCoreApplication::processEvents();
        int last = row;
        while (last + 1 < featuredDesigns && inView(last + 1))
            ++last;
        if (before) {
            for (int shownRow = row; shownRow <= last; ++shownRow)
                if (QLabel* view = pictureOf(shownRow))
                    before->show(pictures->address(true, kind, run, shownRow), view, caBundle);
            waitUntil([&] { return before->done(); });
        }
        for (int shownRow = row; shownRow <= last && !kind.empty(); ++shownRow)
            shown.pictures +=
                before ? showsPicture(pictureOf(shownRow)) : cameInView(*table.viewport(), pictureOf(shownRow));
        row = last + 1;
    }
    shown.ended = true;
    return shown;
}

// A design form of `count` rows whose operations keep their pictures in
// "__image__", each its own. Ours: the rows as the form makes them. The
// baseline: their pictures decoded on the main thread and made a pixmap
// there, as the rows did.
Shown showOperations(int count, bool before)
{
    class Form : public SectionTableViewController, public SectionItemDelegate {
    public:
        void didModifyOperation(std::int32_t, const QJsonObject&, SectionItem&) override {}
    };
    auto* form = new Form;
    std::vector<QLabel*> views;
    std::vector<SectionItemImageField*> rows;
    auto* section = new Section(QStringLiteral("Logos"), 0);
    for (int i = 0; i < count; ++i) {
        QJsonObject parameter = operations[std::size_t(i)];
        if (before)
            parameter.remove("__image__");
        auto* row = new SectionItemImageField(parameter, i, form);
        rows.push_back(row);
        section->addItem(row);
        if (before) {
            QByteArray file = QByteArray::fromBase64(operationTexts[std::size_t(i)].toLatin1());
            QBuffer buffer(&file);
            QImageReader reader(&buffer, "PNG");
            reader.setAllocationLimit(SectionItemImageField::allocationLimitMB);
            const QImage picture = reader.read();
            auto* view = new QLabel(form);
            view->setGeometry(8, 8 + 72 * i, 64, 64);
            view->setPixmap(
                QPixmap::fromImage(picture).scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            views.push_back(view);
        }
    }
    form->sections.push_back(std::unique_ptr<Section>(section));
    form->resize(768, 1024);
    const Shelf shelf(form, false);
    form->tableView()->reloadData();
    Shown shown;
    if (!before) {
        shown.ended = waitUntil([&] {
            return std::all_of(rows.begin(), rows.end(), [](SectionItemImageField* row) {
                return row->imageView() && !row->imageView()->pixmap().isNull();
            });
        });
        for (SectionItemImageField* row : rows)
            shown.pictures += !row->imageView()->pixmap().isNull();
        return shown;
    }
    for (QLabel* view : views)
        shown.pictures += !view->pixmap().isNull();
    shown.ended = true;
    return shown;
}

void registerCase(const std::string& name, std::function<void(benchmark::State&)> run)
{
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3);
}

void registerPair(const std::string& name, const std::function<Shown(PicturesBefore*)>& show)
{
    registerCase(name + "/ours", [show](benchmark::State& state) {
        measure(state, [&](const vxBench::PeakMemory&) { return show(nullptr); });
    });
    registerCase(name + "/baseline", [show](benchmark::State& state) {
        measure(state, [&](const vxBench::PeakMemory& memory) {
            PicturesBefore before(memory);
            return show(&before);
        });
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // The pictures, made and served before the program starts a thread.
    const auto commentsJPEG = costliestJPEG({36, 36}, true, 16);
    const auto designJPEG = costliestJPEG({600, 470}, false, 0);
    const auto hostile = [](const char* name) { return fileOf(akImageIOTest::hostilePicture(name)); };
    PictureService served({
        {"png", webtest::solidPNG(4096, 4096, 0x4080c0ff, true)},
        {"jpeg-comments", commentsJPEG.first},
        {"jpeg", designJPEG.first},
        {"gif", hostile("lying-screen.gif")},
        {"ico", hostile("png-in-small-icon.ico")},
        {"text", hostile("text-chunks.png")},
        {"markers", commentedJPEG()},
        {"noise", noisePNG(2800)},
        {"ordinary", ordinaryPNG()},
    });
    pictures = &served;
    for (unsigned i = 0; i < 5; ++i) {
        const QByteArray png = bytesOf(webtest::solidPNG(operationSide, operationSide, 0x102030ffu + (i << 8)));
        operationTexts.push_back(QString::fromLatin1(png.toBase64()));
        operations.push_back({{"description_en", QStringLiteral("Logo %1").arg(i)},
                              {"controls", QJsonObject{{"value", QStringLiteral("logo")}}},
                              {"__image__", operationTexts.back()}});
    }

    // The delegate keeps its settings and folders in a place of its own.
    QTemporaryDir home;
    vxBench::keepHomeIn(home);
    QApplication application(argc, argv);
    // Only its pictures serve here: it starts no module.
    scpAppDelegate delegate([] {}, false);
    vxBench::Window window;
    auto* doubledContent = new QWidget;
    doubledContent->resize(768, 1024);
    akLetterboxView letterbox(doubledContent);
    letterbox.resize(1536, 2048);
    letterbox.show();
    doubledWindow = doubledContent;
    vxBench::CommunityService comments;
    community = &comments;
    comments.connectMember(vxMarketplace::sharedInstance(), ceiling);
    Constants::userDefaults().setValue(QStringLiteral("zuvorodaCABundle"),
                                       QString::fromStdString(communityFixture("ca.pem")));

    vxBench::PanelOnCard card;
    int commentCount = 0;
    commentsPage("AUTHORIMAGE", "png", 0, &commentCount);
    vx::Reference<Design> design(new Design);
    design->name = QStringLiteral("Design");
    design->descr = QStringLiteral("A design.");

    // The screens as they are without a picture to fetch: names of none.
    registerCase("comments/none/ours", [&](benchmark::State& state) {
        measure(state, [&](const vxBench::PeakMemory&) {
            const int run = ++runs;
            comments.serve(commentsPage("AUTHORIMAGX", "png", run));
            return showComments(card, commentCount, {}, run, nullptr);
        });
    });
    for (const bool doubled : {false, true})
        registerCase(std::string("design/none") + (doubled ? "@2x" : "") + "/ours",
                     [&, doubled](benchmark::State& state) {
                         measure(state, [&](const vxBench::PeakMemory&) {
                             design->imageUrls = QStringList(designPictures, QStringLiteral("file://none"));
                             return showDesign(design, doubled, {}, ++runs, nullptr);
                         });
                     });
    registerCase("featured/none/ours", [](benchmark::State& state) {
        measure(state, [](const vxBench::PeakMemory&) { return showFeatured(false, {}, ++runs, nullptr); });
    });

    for (const std::string kind : {"png", "jpeg"})
        registerPair("comments/" + kind, [&, kind](PicturesBefore* before) {
            const int run = ++runs;
            const std::string served = kind == "jpeg" ? "jpeg-comments" : kind;
            // The same bytes and values, under a key the panel does not read
            // when the baseline asks for the pictures.
            comments.serve(commentsPage(before ? "AUTHORIMAGX" : "AUTHORIMAGE", served, run));
            return showComments(card, commentCount, served, run, before);
        });
    for (const std::string kind : {"png", "jpeg", "gif", "ico", "text", "markers", "noise", "ordinary"})
        for (const bool doubled : {false, true}) {
            if (doubled && kind != "ordinary")
                continue;
            registerPair("design/" + kind + (doubled ? "@2x" : ""), [&, kind, doubled](PicturesBefore* before) {
                const int run = ++runs;
                QStringList addresses;
                for (int picture = 0; picture < designPictures; ++picture)
                    addresses << (before ? QStringLiteral("file://none") : pictures->address(true, kind, run, picture));
                design->imageUrls = addresses;
                return showDesign(design, doubled, kind, run, before);
            });
        }
    for (const int count : {1, 5})
        registerPair("operations/" + std::to_string(count),
                     [count](PicturesBefore* before) { return showOperations(count, before != nullptr); });
    for (const bool doubled : {false, true})
        registerPair(std::string("featured/ordinary") + (doubled ? "@2x" : ""),
                     [doubled](PicturesBefore* before) { return showFeatured(doubled, "ordinary", ++runs, before); });

    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nscreens at their limits (medians; %d comments a page, %d pictures a design, %d featured "
                "designs; CMYK progressive JPEGs of %d x %d for the comments, %d x %d for the design)\n",
                commentCount, designPictures, featuredDesigns, commentsJPEG.second, commentsJPEG.second,
                designJPEG.second, designJPEG.second);
    std::printf("%-30s %10s %12s %14s %10s\n", "", "time", "memory", "main thread", "pictures");
    const auto row = [&reporter](const std::string& name) {
        std::printf("%-30s %7.0f ms %8.1f MiB %11.1f ms %10.0f\n", name.c_str(), reporter.time(name) * 1e3,
                    reporter.counter(name, "peak_MiB"), reporter.counter(name, "work_ms"),
                    reporter.counter(name, "pictures"));
    };
    row("comments/none/ours");
    for (const char* kind : {"png", "jpeg"})
        for (const char* side : {"ours", "baseline"})
            row(std::string("comments/") + kind + '/' + side);
    row("design/none/ours");
    row("design/none@2x/ours");
    for (const char* kind : {"png", "jpeg", "gif", "ico", "text", "markers", "noise", "ordinary", "ordinary@2x"})
        for (const char* side : {"ours", "baseline"})
            row(std::string("design/") + kind + '/' + side);
    row("featured/none/ours");
    for (const char* screen : {"operations/1", "operations/5", "featured/ordinary", "featured/ordinary@2x"})
        for (const char* side : {"ours", "baseline"})
            row(std::string(screen) + '/' + side);
    std::printf("goals: memory under 256 MiB, main thread's own work under 16 ms; the baseline stops decoding past "
                "%.0f MiB\n",
                baselineCapMiB);
    benchmark::Shutdown();
    return 0;
}
