// What an answer of the community service costs at the limit of its kind's
// budget: the heap it takes beyond what the program held before it, and the
// longest the main thread goes without turning its event loop meanwhile
// (the goals: under 256 MiB, and under 16 ms of the main thread's own
// work). Each answer is the worst its budget lets through: as many values
// as it allows, of the costliest shape, the rest of its bytes one text.
//
// Ours is the client as the program runs it, over https from a service
// played on this machine: the answer read in a worker, then handed to a
// delegate that lets it go, or the comments threaded by their request, or
// a picture fetched, decoded and put into a view. Beside each, the
// baseline fetches the same bytes with Qt's network client and parses them
// with the same library directly on the main thread (QJsonDocument,
// QImageReader).

#include "vxBenchCommunityService.h"
#include "vxBenchHeld.h"

#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssetComments.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 ceiling = 64 * 1024 * 1024;
constexpr int runLimitMs = 120000;

vxBench::CommunityService* service = nullptr;

// A list of `element` as many times as `values` allows (each copy counting
// `perElement`), then one text to fill `bytes`.
QByteArray atLimit(qint64 bytes, qint64 values, const QByteArray& first, const QByteArray& element, int perElement)
{
    QByteArray list = "[" + first;
    // The list, its first element and the text.
    for (qint64 count = 3; count + perElement <= values && list.size() + element.size() + 8 < bytes;
         count += perElement)
        list += "," + element;
    list += ",\"";
    list += QByteArray(std::max<qint64>(0, bytes - list.size() - 2), 'x');
    return list + "\"]";
}

// The costliest values to parse and hold: empty maps.
QByteArray mapsAtLimit(vxMarketplaceRequestKind kind)
{
    const vxMarketplaceAnswerBudget budget = vxMarketplaceAnswerBudget::forKind(kind, ceiling);
    return atLimit(budget.bytes, budget.values, "{}", "{}", 1);
}

// A chain of replies, each comment answering the one before.
QByteArray commentsAtLimit()
{
    const vxMarketplaceAnswerBudget budget =
        vxMarketplaceAnswerBudget::forKind(vxMarketplaceRequestKind::GetAssetComments, ceiling);
    QByteArray page = R"({"COMMENTINFO":[{"COMMENTID":0})";
    qint64 values = 3 + 3;
    for (int id = 1; values + 7 <= budget.values - 2; ++id, values += 7)
        page += R"(,{"COMMENTID":)" + QByteArray::number(id) + R"(,"INREPLYTO":{"COMMENTID":)" +
                QByteArray::number(id - 1) + "}}";
    page += ",\"";
    page += QByteArray(std::max<qint64>(0, budget.bytes - page.size() - 3), 'x');
    return page + "\"]}";
}

// A project file as large as the ceiling lets through; text up to its last
// byte, so telling it from an error page reads all of it.
QByteArray downloadAtLimit()
{
    QByteArray file(ceiling, 'a');
    file[file.size() - 1] = '\xff';
    return file;
}

// The largest picture a view takes: 4096 x 4096 pixels.
QByteArray pictureAtLimit()
{
    QImage picture(4096, 4096, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// Hears the end of a request and lets its answer go.
class Delegate : public vxMarketplaceDelegate {
public:
    std::function<void()> finished;
    void marketplaceDidFinishRequest(vxMarketplace&) override
    {
        if (finished)
            finished();
    }
};

// One run after another, `run` calling its argument when its answer has
// been taken. Each iteration's time is the run's; the counters are the
// longest of the case: the main thread's hold and its own work in it, and
// the heap beyond what was held before the run.
void measure(benchmark::State& state, const QByteArray& body, const std::function<void(std::function<void()>)>& run)
{
    service->serve(body);
    const auto once = [&run] {
        QEventLoop loop;
        run([&loop] { loop.quit(); });
        loop.exec();
    };
    // The first exchange meets the service and its certificates.
    once();
    vxBench::HeldThread held;
    double longest = 0, longestWork = 0, peak = 0;
    for (auto _ : state) {
        QEventLoop loop;
        vxBench::Heap::start();
        held.start();
        QElapsedTimer clock;
        clock.start();
        run([&loop] { loop.quit(); });
        // An answer that never comes fails the case rather than the program.
        QTimer::singleShot(runLimitMs, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        longestWork = std::max(longestWork, held.longestWork());
        peak = std::max(peak, vxBench::Heap::peak() / 1048576.0);
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = longestWork;
    state.counters["peak_MiB"] = peak;
    state.counters["answer_MiB"] = body.size() / 1048576.0;
}

// The client's own way: `start` sends one request of the kind.
void ours(benchmark::State& state, const QByteArray& body, const std::function<void(vxMarketplace&)>& start)
{
    auto delegate = std::make_shared<Delegate>();
    vxMarketplace& client = vxMarketplace::sharedInstance();
    client.setDelegate(delegate);
    measure(state, body, [&](std::function<void()> done) {
        delegate->finished = done;
        QTimer::singleShot(0, [&client, &start] { start(client); });
    });
    client.setDelegate(nullptr);
}

// Fetched with Qt's client, then `take` on the main thread.
void baseline(benchmark::State& state, const QByteArray& body, const std::function<void(const QByteArray&)>& take)
{
    const QString caBundle = QString::fromStdString(vxBench::communityFixture("ca.pem"));
    const QUrl address(QStringLiteral("https://%1/API/v1/Member").arg(service->host()));
    measure(state, body, [&](std::function<void()> done) {
        QNetworkRequest request(address);
        uiTrustOnly(request, caBundle);
        QNetworkReply* reply = uiNetworkAccess().get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &take, done] {
            reply->deleteLater();
            take(reply->readAll());
            done();
        });
    });
}

void parse(const QByteArray& body)
{
    benchmark::DoNotOptimize(QJsonDocument::fromJson(body).toVariant());
}

struct Kind {
    const char* name;
    vxMarketplaceRequestKind kind;
    std::function<void(vxMarketplace&)> start;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"record", vxMarketplaceRequestKind::GetUser, [](vxMarketplace& c) { c.getUser(); }},
        {"page", vxMarketplaceRequestKind::GetMemberAssets, [](vxMarketplace& c) { c.getMemberAssets({}); }},
        {"members", vxMarketplaceRequestKind::GetMemberFollowers, [](vxMarketplace& c) { c.getMemberFollowers(); }},
    };
    return all;
}

// Each run takes seconds at the largest budgets: a few runs a repetition.
void registerCase(const std::string& name, std::function<void(benchmark::State&)> run)
{
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
}

void registerCases()
{
    for (const Kind& kind : kinds()) {
        const QByteArray body = mapsAtLimit(kind.kind);
        registerCase(std::string(kind.name) + "/ours",
                     [body, start = kind.start](benchmark::State& state) { ours(state, body, start); });
        registerCase(std::string(kind.name) + "/baseline",
                     [body](benchmark::State& state) { baseline(state, body, parse); });
    }

    const QByteArray comments = commentsAtLimit();
    registerCase("comments/ours", [comments](benchmark::State& state) {
        measure(state, comments, [](std::function<void()> done) {
            scpMarketplaceGetAssetComments::getAssetCommentsWithAssetId(
                6, 1,
                [done](const scpCommentNodes& roots, qint64, const scpMarketplaceRequest::Error&) {
                    benchmark::DoNotOptimize(roots.size());
                    QTimer::singleShot(0, done);
                })
                ->startAsGuest(false);
        });
    });
    registerCase("comments/baseline", [comments](benchmark::State& state) { baseline(state, comments, parse); });

    const QByteArray file = downloadAtLimit();
    registerCase("download/ours", [file](benchmark::State& state) {
        ours(state, file, [](vxMarketplace& c) { c.downloadFile(1, 2, c.domain(), false); });
    });
    registerCase("download/baseline", [file](benchmark::State& state) {
        baseline(state, file, [](const QByteArray& bytes) { benchmark::DoNotOptimize(bytes.size()); });
    });

    const QByteArray picture = pictureAtLimit();
    registerCase("picture/ours", [picture](benchmark::State& state) {
        const QString address = QStringLiteral("https://%1/Preview/p.png").arg(service->host());
        const QString caBundle = QString::fromStdString(vxBench::communityFixture("ca.pem"));
        measure(state, picture, [&](std::function<void()> done) {
            auto* view = new QLabel;
            scpAppDelegate::appDelegate()->getImageAsynchronouslyFromURL(
                address, view, {},
                [view, done](const QImage&, const std::function<void()>& put) {
                    put();
                    delete view;
                    done();
                },
                caBundle);
        });
    });
    registerCase("picture/baseline", [picture](benchmark::State& state) {
        baseline(state, picture, [](const QByteArray& bytes) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QLabel view;
            view.setPixmap(QPixmap::fromImage(QImageReader(&buffer).read()));
        });
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // The delegate keeps its settings and folders in a place of its own.
    QTemporaryDir home;
    vxBench::keepHomeIn(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Only its picture fetches serve here: it starts no module.
    scpAppDelegate delegate([] {}, false);
    vxBench::CommunityService played;
    service = &played;
    vxMarketplace& client = vxMarketplace::sharedInstance();
    played.connectClient(client);
    client.setSessionID(QStringLiteral("m-1"));
    client.setUserID(QStringLiteral("42"));
    client.setAnswerLimit(ceiling);

    registerCases();
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nanswers at their budgets' limits (medians)       answer      taken     heap peak   main thread held"
                "   of its own work\n");
    for (const char* kind : {"record", "comments", "page", "members", "download", "picture"})
        for (const char* side : {"ours", "baseline"}) {
            const std::string name = std::string(kind) + '/' + side;
            std::printf("%-10s %-10s %27.1f MiB %7.1f ms %9.1f MiB %14.1f ms %14.1f ms\n", kind, side,
                        reporter.counter(name, "answer_MiB"), reporter.time(name) * 1e3,
                        reporter.counter(name, "peak_MiB"), reporter.held(name), reporter.counter(name, "work_ms"));
        }
    std::printf("goals: heap under 256 MiB, main thread's own work under 16 ms\n");
    benchmark::Shutdown();
    return 0;
}
