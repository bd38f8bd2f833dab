// What the screens that show the services' remote pictures cost at their
// limits: the community card's comments at the budget of a page, pulled for
// a second page, each page scrolled to its end, every author's picture the
// costliest the pictures' budget lets through; and the print service's design page with its most
// pictures, 64, each the costliest, its strip paged on to its end. A picture is one of two kinds: a flat
// interlaced PNG of 4096 x 4096, which a reader can only decode whole, or
// the largest CMYK progressive JPEG whose coefficients the budget holds.
//
// Ours is the screen as the application builds it, its pictures fetched by
// the application's delegate from services played on this machine. The
// baseline shows the same answers in the same screen with its pictures
// unbudgeted: each fetched with Qt's client, decoded whole on four workers
// and put into its view, which scales its own copy; the comments panel
// makes its rows as they come into view, so both ask only for the pictures
// of the rows made. It stops decoding once the
// process has grown by 1 GiB, so as not to take the machine down: its
// figures are then at least that. And each screen once more with answers
// that name no picture: what it costs itself.
//
// The figures, medians of three runs: the process's resident peak beyond
// what it held when the screen was asked for, and the main thread's
// longest stretch of its own work (the goals: under 256 MiB and 16 ms);
// beside them the time until the pictures in view have come (all of them
// on the design page), and how many pictures came.

#include "vornBenchCommentsPanel.h"
#include "vxBenchCommunityService.h"
#include "vxBenchHeld.h"
#include "vxBenchPeakMemory.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplaceAnswerBudget.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "WebServer/akTestPNG.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDescription.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPictureScroll.h"
#include "Zuvoroda/Classes/UI/Forms/SectionTableViewController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 ceiling = 64 * 1024 * 1024;
constexpr double baselineCapMiB = 1024;
constexpr int screenLimitMs = 600000;
// The design page's most pictures.
constexpr int designPictures = 64;

using vxBench::communityFixture;

// The services on this machine: the community's answers and the print
// service's pictures over https, the community's author pictures over
// plain http, as the service may name them. Every picture's address
// answers with the picture served last.
class Services {
public:
    Services()
        : mDesigns(true, [this](const httplib::Request&, httplib::Response& response) { answerPicture(response); }),
          mAuthors(false, [this](const httplib::Request&, httplib::Response& response) { answerPicture(response); })
    {
    }
    void serve(const std::string& picture, const QByteArray& comments)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mPicture = picture;
        }
        community.serve(comments);
    }
    // Each run names pictures of its own: none is held or cached from an
    // earlier one.
    QString authorPicture(int run, int author) const
    {
        return QStringLiteral("http://%1/authors/%2/%3.png").arg(mAuthors.host()).arg(run).arg(author);
    }
    QString designPicture(int run, int picture) const
    {
        return QStringLiteral("https://%1/designs/%2/%3.png").arg(mDesigns.host()).arg(run).arg(picture);
    }

    vxBench::CommunityService community;

private:
    void answerPicture(httplib::Response& response)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        response.set_content(mPicture, "image/png");
    }

    std::mutex mMutex;
    std::string mPicture;
    vxBench::PlayedService mDesigns, mAuthors;
};

Services* services = nullptr;
int runs = 0;

// A page of comments at the budget of its kind: as many as its values and
// bytes allow, each by an author of its own, under `pictureKey`.
QByteArray commentsPage(const char* pictureKey, int run, int* count = nullptr)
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
                                                               .arg(services->authorPicture(run, comments))
                                                               .toUtf8();
        if (page.size() + comment.size() + 2 > budget.bytes)
            break;
        page += comment;
    }
    if (count)
        *count = comments;
    return page + "]}";
}

QByteArray bytes(const std::vector<unsigned char>& file)
{
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

// A picture's file and its side.
struct Picture {
    std::string file;
    int side = 0;
};

// The largest flat CMYK progressive JPEG, its sides a multiple of 16, whose
// decode into `box` the pictures' budget admits beside what the screen
// holds meanwhile: `others` pictures drawn in the same box, and the bytes
// of the other answers being fetched. Weighed from the header of a picture
// of every side, then made at the side found.
Picture costliestJPEG(const scpPictureBox& box, int others)
{
    const auto write = [](int side) {
        return akImageIOTest::writeJPEG(side, side, std::vector<unsigned char>(std::size_t(side) * side * 4, 60),
                                        {JCS_CMYK, JCS_UNKNOWN, 90, true, true});
    };
    std::vector<unsigned char> header = write(16);
    const auto claiming = [&header](int side) {
        for (std::size_t i = 2; i + 9 < header.size(); ++i)
            if (header[i] == 0xff && header[i + 1] == 0xc2) {
                for (const std::size_t at : {i + 5, i + 7}) {
                    header[at] = (unsigned char)(side >> 8);
                    header[at + 1] = (unsigned char)side;
                }
                break;
            }
        return bytes(header);
    };
    // Three other answers of a flat picture's few hundred kilobytes, and the
    // answer itself.
    constexpr qint64 answers = qint64(4) << 20;
    for (int side = 4096; side > 16; side -= 16) {
        const auto weighed = scpRemotePictureDecode::weigh(claiming(side));
        if (!weighed)
            continue;
        const QSize drawn = weighed->drawnAt(box.points, 1, box.stretched).pixels;
        const qint64 held = qint64(others) * drawn.width() * drawn.height() * 4;
        if (weighed->cost(drawn) + held + answers <= scpRemotePictures::defaultBudget) {
            const std::vector<unsigned char> file = write(side);
            return {std::string(file.begin(), file.end()), side};
        }
    }
    return {};
}

// Pictures unbudgeted: each fetched with Qt's client, checked by its
// header, decoded whole on four workers, put into the pixmap's format and
// into its view. Decoding stops once the process has grown by the cap since
// `memory` started.
class WholePictures : public QObject {
public:
    explicit WholePictures(const vxBench::PeakMemory& memory) : mMemory(memory) { mWorkers.setMaxThreadCount(4); }
    ~WholePictures() override
    {
        mStopped = true;
        for (QNetworkReply* reply : std::as_const(mReplies))
            uiDiscardReply(reply, this);
        mWorkers.clear();
        mWorkers.waitForDone();
    }
    void show(const QString& url, QLabel* view, const QString& caBundle = {})
    {
        ++mWaiting;
        QNetworkRequest request{QUrl(url)};
        uiTrustOnly(request, caBundle);
        QNetworkReply* reply = uiNetworkAccess().get(request);
        mReplies.append(reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, view = QPointer<QLabel>(view)] {
            mReplies.removeOne(reply);
            reply->deleteLater();
            mWorkers.start([this, data = reply->readAll(), view] {
                QImage picture;
                if (!mStopped && mMemory.peak() > baselineCapMiB)
                    mStopped = true;
                if (!mStopped && scpRemotePictureDecode::weigh(data)) {
                    QBuffer buffer;
                    buffer.setData(data);
                    buffer.open(QIODevice::ReadOnly);
                    picture = scpRemotePictureDecode::inPixmapFormat(QImageReader(&buffer).read());
                }
                QMetaObject::invokeMethod(this, [this, view, picture] {
                    --mWaiting;
                    if (view && !picture.isNull())
                        view->setPixmap(QPixmap::fromImage(picture, Qt::NoOpaqueDetection));
                });
            });
        });
    }
    bool stopped() const { return mStopped; }
    bool done() const { return mWaiting == 0; }

private:
    const vxBench::PeakMemory& mMemory;
    std::atomic<bool> mStopped = false;
    int mWaiting = 0;
    QList<QPointer<QNetworkReply>> mReplies;
    QThreadPool mWorkers;
};

// Runs the event loop until `done`; false after the screen's time limit.
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > screenLimitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool picturesSettled()
{
    return waitUntil([] { return !scpAppDelegate::appDelegate()->remotePictures().busy(); });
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
// their authors' pictures. With `whole`, they come unbudgeted (until it
// stops); without `pictures`, the page names none.
Shown showComments(vxBench::PanelOnCard& on, int comments, int run, bool pictures, WholePictures* whole)
{
    Shown shown;
    on.showPanel();
    const std::unique_ptr<DetailsCommentsViewController> panel(on.panel);
    int askedWhole = 0;
    const auto askWhole = [&] {
        for (CommentsViewCell* row : commentRows(*panel))
            if (QLabel* view = row->commentsAuthorImage(); !view->property("asked").toBool()) {
                view->setProperty("asked", true);
                whole->show(services->authorPicture(run, askedWhole++ % comments), view);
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
            if (!pictures)
                return true;
            if (whole)
                askWhole();
            return rowsInViewShown(*panel, &shown.pictures) || (whole && (whole->stopped() || whole->done()));
        });
        if (!ended)
            return shown;
        if (whole && whole->stopped())
            break;
    }
    shown.ended = true;
    return shown;
}

// The design page's picture rows: its description with the first picture,
// and the strip of all of them, paged on to its end a page at each turn of
// the event loop.
Shown showDesign(const vx::Reference<Design>& design, int run, WholePictures* whole)
{
    Shown shown;
    SectionTableViewController page;
    page.sections.push_back(std::make_unique<Section>(
        std::nullopt, 0, std::initializer_list<SectionItem*>{new SectionItemDescription(*design, nullptr)}));
    auto* strip = new SectionItemPictureScroll(*design);
    page.sections.push_back(
        std::make_unique<Section>(QStringLiteral("Pictures"), 1, std::initializer_list<SectionItem*>{strip}));
    page.resize(768, 1024);
    // Its rows are made as it shows, the strip's pages as they come near.
    page.show();
    uiHelpPageControl* indicator = strip->pageControl();
    waitUntil([&] {
        if (indicator->currentPage() + 1 >= indicator->numberOfPages())
            return true;
        indicator->setCurrentPage(indicator->currentPage() + 1);
        strip->changePage();
        return false;
    });
    std::vector<QLabel*> views = {uiViewWithTag<QLabel>(page.tableView(), 100)};
    const QList<QLabel*> pages = uiViewWithTag<QScrollArea>(strip->cell(), 3)
                                     ->widget()
                                     ->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    views.insert(views.end(), pages.begin(), pages.end());
    if (whole) {
        const QString caBundle = QString::fromStdString(communityFixture("ca.pem"));
        whole->show(services->designPicture(run, 0), views.front(), caBundle);
        for (int picture = 0; picture < designPictures; ++picture)
            whole->show(services->designPicture(run, picture), views[std::size_t(picture) + 1], caBundle);
    }
    shown.ended =
        waitUntil([&] { return whole ? whole->done() : !scpAppDelegate::appDelegate()->remotePictures().busy(); });
    const qint64 placeholder = Zuvoroda::singleton().placeholderImage().cacheKey();
    for (QLabel* view : views)
        shown.pictures += !view->pixmap().isNull() && view->pixmap().cacheKey() != placeholder;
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

}  // namespace

int main(int argc, char** argv)
{
    // The delegate keeps its settings and folders in a place of its own.
    QTemporaryDir home;
    vxBench::keepHomeIn(home);
    QApplication application(argc, argv);
    // Only its pictures serve here: it starts no module.
    scpAppDelegate delegate([] {}, false);
    vxBench::Window window;
    Services played;
    services = &played;
    played.community.connectMember(vxMarketplace::sharedInstance(), ceiling);
    Constants::userDefaults().setValue(QStringLiteral("zuvorodaCABundle"),
                                       QString::fromStdString(communityFixture("ca.pem")));

    vxBench::PanelOnCard card;
    int comments = 0;
    commentsPage("AUTHORIMAGE", 0, &comments);
    vx::Reference<Design> design(new Design);
    design->name = QStringLiteral("Design");
    design->descr = QStringLiteral("A design.");

    // The screens as they are without a picture to fetch: names of none.
    registerCase("comments/none/ours", [&](benchmark::State& state) {
        measure(state, [&](const vxBench::PeakMemory&) {
            const int run = ++runs;
            played.serve({}, commentsPage("AUTHORIMAGX", run));
            return showComments(card, comments, run, false, nullptr);
        });
    });
    registerCase("design/none/ours", [&](benchmark::State& state) {
        design->imageUrls = QStringList(designPictures, QStringLiteral("file://none"));
        measure(state, [&](const vxBench::PeakMemory&) { return showDesign(design, ++runs, nullptr); });
    });

    const Picture png{webtest::solidPNG(4096, 4096, 0x4080c0ff, true), 4096};
    const struct {
        const char* kind;
        Picture comments, design;
    } pictures[] = {
        {"png", png, png},
        // The comments' rows in view, the design's every picture.
        {"jpeg", costliestJPEG({{36, 36}, true}, 16), costliestJPEG({{600, 470}, false}, designPictures)},
    };
    for (const auto& picture : pictures) {
        const std::string kind = picture.kind;
        registerCase("comments/" + kind + "/ours", [&, file = picture.comments.file](benchmark::State& state) {
            measure(state, [&](const vxBench::PeakMemory&) {
                const int run = ++runs;
                played.serve(file, commentsPage("AUTHORIMAGE", run));
                return showComments(card, comments, run, true, nullptr);
            });
        });
        registerCase("comments/" + kind + "/baseline", [&, file = picture.comments.file](benchmark::State& state) {
            measure(state, [&](const vxBench::PeakMemory& memory) {
                const int run = ++runs;
                // The same bytes and values, under a key the panel does not
                // read: the baseline asks for the pictures.
                played.serve(file, commentsPage("AUTHORIMAGX", run));
                WholePictures whole(memory);
                return showComments(card, comments, run, true, &whole);
            });
        });
        registerCase("design/" + kind + "/ours", [&, file = picture.design.file](benchmark::State& state) {
            played.serve(file, {});
            measure(state, [&](const vxBench::PeakMemory&) {
                const int run = ++runs;
                QStringList addresses;
                for (int shown = 0; shown < designPictures; ++shown)
                    addresses << played.designPicture(run, shown);
                design->imageUrls = addresses;
                return showDesign(design, run, nullptr);
            });
        });
        registerCase("design/" + kind + "/baseline", [&, file = picture.design.file](benchmark::State& state) {
            played.serve(file, {});
            // Names of no picture: the page asks for none, the baseline for all.
            design->imageUrls = QStringList(designPictures, QStringLiteral("file://none"));
            measure(state, [&](const vxBench::PeakMemory& memory) {
                WholePictures whole(memory);
                return showDesign(design, ++runs, &whole);
            });
        });
    }

    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nscreens at their limits (medians; %d comments a page, %d pictures a design; the pictures 4096 x "
                "4096 interlaced PNGs or CMYK progressive JPEGs of %d x %d for the comments, %d x %d for the design)\n",
                comments, designPictures, pictures[1].comments.side, pictures[1].comments.side, pictures[1].design.side,
                pictures[1].design.side);
    std::printf("%-28s %10s %12s %14s %10s\n", "", "time", "memory", "main thread", "pictures");
    for (const char* screen : {"comments", "design"})
        for (const char* kind : {"none", "png", "jpeg"})
            for (const char* side : {"ours", "baseline"}) {
                const std::string name = std::string(screen) + '/' + kind + '/' + side;
                if (kind == std::string("none") && side == std::string("baseline"))
                    continue;
                std::printf("%-28s %7.0f ms %8.1f MiB %11.1f ms %10.0f\n", name.c_str(), reporter.time(name) * 1e3,
                            reporter.counter(name, "peak_MiB"), reporter.counter(name, "work_ms"),
                            reporter.counter(name, "pictures"));
            }
    std::printf("goals: memory under 256 MiB, main thread's own work under 16 ms; the baseline stops decoding past "
                "%.0f MiB\n",
                baselineCapMiB);
    benchmark::Shutdown();
    return 0;
}
