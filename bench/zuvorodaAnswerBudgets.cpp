// What each kind of the print service's answers costs the application at
// its limit, taken in as the client takes it, from a server on this machine:
// the longest the main thread goes without turning its event loop, the
// processor time it spends in that stretch, and the most memory held beyond
// what the program held before (the goal at every limit: under 16 ms of the
// main thread's own work and under 256 MiB). Beside each, the baseline reads
// the same bytes with the same library directly on the main thread.
//
// The kinds: a design list (the most designs in the most bytes, and the most
// bytes of tiny elements, refused), a design's information (the most
// operations and materials), the designer list, a record (a price, a save,
// a sign-in: the default limit), an SVM mesh at every limit of the decoder
// (its texture the costliest decode the textures' budget admits, every
// material a texture, and textures past what is left, refused, from their
// header or once those before them are decoded), and a server render of
// 4096 x 4096. The scripts' answers are
// zuvorodaScriptAnswer's.

#include "Components/Qt/Utilities/uiAnswerReading.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/ZuvorodaMeshDownload.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignLookups.h"
#include "Zuvoroda/Designs/Designer.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "Zuvoroda/Viewer/MViewTexture.h"
#include "vxBenchHeld.h"
#include "vxBenchHttpServer.h"
#include "vxBenchPeakMemory.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

vxBench::HttpServer& server()
{
    static vxBench::HttpServer running;
    return running;
}

// Items joined by commas until the next would pass `bytes` in all.
std::string within(qint64 bytes, const std::string& before, const std::string& after,
                   const std::function<std::string(int)>& item, int most = 1 << 30)
{
    std::string text = before;
    for (int i = 0; i < most; ++i) {
        const std::string next = (i ? "," : "") + item(i);
        if (qint64(text.size() + next.size() + after.size()) > bytes)
            break;
        text += next;
    }
    return text + after;
}

// The most designs, each as long as the bytes allow: a description to
// flatten, pictures, a source and an operation.
std::string designList()
{
    const qsizetype each = DesignLookup::answerLimit / Design::MaxListDesigns - 24;
    return within(DesignLookup::answerLimit, R"({"body":[)", "]}", [&](int i) {
        const std::string head = R"({"name":"Design )" + std::to_string(i) + R"(","uuid":"u)" + std::to_string(i) +
                                 R"(","src":{"uuid":"r)" + std::to_string(i) +
                                 R"(","image":"/i.png"},"picture":["/a.png","/b.png"],"designer":)" +
                                 std::to_string(i) + R"(,"oplist":[{"class":"ScriptOperation","temp_id":1}],)" +
                                 R"("description":"<p>)";
        return head + std::string(std::size_t(each) - head.size() - 6, 'w') + R"(</p>"})";
    });
}

std::string tinyElements()
{
    return within(DesignLookup::answerLimit, R"({"body":[)", "]}", [](int) { return std::string("0"); });
}

// The most operations, each with its script, and the most materials.
std::string designInformation()
{
    const std::string materials = within(64 << 10, R"("materials":[)", "],", [](int i) {
        return R"({"id":)" + std::to_string(i) + R"(,"name":"Material","max_x":10,"max_y":10,"max_z":10})";
    }, int(Design::MaxMaterials));
    const qsizetype each = (DesignExtend::answerLimit - qint64(materials.size()) - 200) / Design::MaxOperations;
    return within(DesignExtend::answerLimit, R"({"name":"Configurable",)" + materials + R"("oplist":[)", "]}",
                  [&](int i) {
                      const std::string head = R"({"class":"ScriptOperation","temp_id":)" + std::to_string(i) +
                                               R"(,"script":"var a = 0;)";
                      return head + std::string(std::size_t(each) - head.size() - 3, ' ') + R"("})";
                  },
                  int(Design::MaxOperations));
}

std::string designers()
{
    return within(DesignerLookup::answerLimit, "{", "}", [](int i) {
        return "\"" + std::to_string(i) + R"(":{"name":"Designer","description":")" + std::string(200, 'd') +
               R"(","picture":"/d.png"})";
    }, int(Designer::MaxDesigners));
}

// A record at the default limit in the shape Qt's reader is slowest on.
std::string record()
{
    return within(ZuvorodaRequestConventions::answerLimit, R"({"body":[)", "]}",
                  [](int) { return std::string(R"({"a":[0]})"); });
}

// A progressive JPEG of `side` x `side`, colour or ink, of the tests' picture
// or of one flat shade.
std::string progressiveJPEG(int side, J_COLOR_SPACE colour, bool flat = false, int quality = 90)
{
    akImageIOTest::Encoding encoding;
    encoding.input = colour;
    encoding.quality = quality;
    encoding.progressive = true;
    const int components = akImageIOTest::componentsOf(colour);
    const std::vector<unsigned char> samples =
        flat ? std::vector<unsigned char>(std::size_t(side) * side * components, 128)
             : akImageIOTest::picture(side, side, components);
    const std::vector<unsigned char> bytes = akImageIOTest::writeJPEG(side, side, samples, encoding);
    return std::string(bytes.begin(), bytes.end());
}

// SVM content, most significant bit first.
struct Bits {
    std::string data;
    int used = 8;
    void put(std::uint32_t value, int count)
    {
        for (int i = count; i-- > 0;) {
            if (used == 8) {
                data.push_back(0);
                used = 0;
            }
            data.back() = char(data.back() | (((value >> i) & 1) << (7 - used)));
            ++used;
        }
    }
    void u32(std::uint32_t value) { put(value, 32); }
    void align() { used = 8; }
    void bytes(const std::string& more)
    {
        align();
        data += more;
    }
};

// A mesh at every limit of the decoder: the most triangles, in strips of the
// connectivity code, the most vertices, and a texture material of each file.
std::string meshAtTheLimits(const std::vector<std::string>& textures)
{
    const std::uint32_t faces = ZuvorodaMesh::MaxTriangles - 2;
    Bits strips;
    for (std::uint32_t t = 2; t < faces; ++t)
        strips.put(0b101, 3);
    strips.put(0b111, 3);
    Bits w;
    for (std::uint32_t word : {0x53564D3Du, 2u, 0x007u, 0u})
        w.u32(word);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f}) {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        w.u32(word);
    }
    w.u32(std::uint32_t(8 + strips.data.size()));
    w.u32(faces);
    w.u32(0);
    w.bytes(strips.data);
    // The section's size, which the decoder does not read, and the records.
    w.u32(0);
    w.u32(0);
    w.u32(std::uint32_t(textures.size()));
    for (const std::string& file : textures) {
        w.u32(std::uint32_t(12 + file.size()));
        w.u32(0x4D415430);
        w.u32(2);
        w.u32(0);
        w.bytes(file);
    }
    // Every face on the first material, no coordinates.
    w.u32(0);
    w.bytes(std::string(4 * std::size_t(faces), '\0'));
    w.u32(0);
    w.u32(0);
    w.u32(ZuvorodaMesh::MaxVertices);
    w.u32(1);
    w.bytes(std::string(ZuvorodaMesh::MaxVertices, '\0'));
    return w.data;
}

// A texture whose decode costs the most the budget admits: all the pixels,
// decoded and copied, and its coefficients on the way.
std::string meshWithTheCostliestTexture()
{
    return meshAtTheLimits({progressiveJPEG(int(ZuvorodaMesh::MaxTextureSide), JCS_RGB)});
}

// The most materials, every one a texture, of all the pixels together:
// 65,536 PNG files of 16 x 16, small enough for the content.
std::string meshOfTextures()
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 100, 50, 255));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return meshAtTheLimits(std::vector<std::string>(ZuvorodaMesh::MaxMaterials, file.toStdString()));
}

// Two textures each of all the pixels, progressive ink: weighed only once
// decoded, the second is decoded while the first is held; weighed from its
// header, the first is refused.
std::string meshOfTexturesPastTheBudget()
{
    const std::string file = progressiveJPEG(int(ZuvorodaMesh::MaxTextureSide), JCS_CMYK, true);
    return meshAtTheLimits({file, file});
}

// Ink textures of 2048 x 2048 of the tests' picture: four are held within
// the budget, the fifth is refused, after the four were decoded.
std::string meshOfInkTextures(std::size_t count)
{
    return meshAtTheLimits(std::vector<std::string>(count, progressiveJPEG(2048, JCS_CMYK, false, 40)));
}

std::string renderPicture()
{
    return progressiveJPEG(4096, JCS_RGB);
}

// The answers' sizes by path, once they are served.
std::map<std::string, std::size_t>& answerSizes()
{
    static std::map<std::string, std::size_t> sizes;
    return sizes;
}

// The answers, made once and served at their paths.
void serveAnswers()
{
    const std::pair<const char*, std::function<std::string()>> answers[] = {
        {"/list", designList},
        {"/tiny", tinyElements},
        {"/information", designInformation},
        {"/designers", designers},
        {"/record", record},
        {"/mesh", meshWithTheCostliestTexture},
        {"/textures", meshOfTextures},
        {"/past", meshOfTexturesPastTheBudget},
        {"/four", [] { return meshOfInkTextures(4); }},
        {"/eight", [] { return meshOfInkTextures(8); }},
        {"/render", renderPicture},
    };
    for (const auto& [path, make] : answers) {
        std::string body = make();
        answerSizes()[path] = body.size();
        server().set(path, std::move(body));
    }
}

QUrl at(const char* path)
{
    return QUrl(QString::fromStdString(server().address(path)));
}

// Each iteration starts one taking-in on the event loop, and ends when it
// calls its argument: its time, and over all of them the longest hold, the
// most work in it and the highest memory. What the last one made is dropped
// first (`drop`), outside of them: the client keeps what it takes in.
void measure(benchmark::State& state, const std::function<void(std::function<void()> taken)>& start,
             const std::function<void()>& drop = {})
{
    vxBench::HeldThread held;
    vxBench::PeakMemory memory;
    double longest = 0, work = 0, peak = 0;
    for (auto _ : state) {
        if (drop)
            drop();
        QEventLoop loop;
        memory.start();
        held.start();
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, [&] { start([&] { loop.quit(); }); });
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        work = std::max(work, held.longestWork());
        peak = std::max(peak, memory.peak());
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = work;
    state.counters["peak_MiB"] = peak;
}

// A request of the service for `path` with the kind's limit, whose end
// `taken` hears once `use` has taken the answer in.
class Fetch : public uiHTTPRequestDelegate {
public:
    Fetch(const char* path, qint64 limit, std::function<void(uiHTTPRequest&)> use, std::function<void()> taken)
        : mRequest(at(path)), mUse(std::move(use)), mTaken(std::move(taken))
    {
        mRequest.setMaximumLength(limit);
        mRequest.setDelegate(this);
    }
    VevodavoDUZODuzirid& request() { return mRequest; }
    void start() { mRequest.startAsynchronous(); }
    void requestFinished(uiHTTPRequest& request) override
    {
        mUse(request);
        mTaken();
    }
    void requestFailed(uiHTTPRequest&) override { mTaken(); }

private:
    VevodavoDUZODuzirid mRequest;
    std::function<void(uiHTTPRequest&)> mUse;
    std::function<void()> mTaken;
};

// Fetches `path` with the kind's `limit`, then `use`s the answer.
void fetched(benchmark::State& state, const char* path, qint64 limit, std::function<void(uiHTTPRequest&)> use)
{
    std::unique_ptr<Fetch> fetch;
    measure(
        state,
        [&](std::function<void()> taken) {
            fetch = std::make_unique<Fetch>(path, limit, use, taken);
            fetch->start();
        },
        [&] { fetch.reset(); });
}

// The same bytes read on the main thread by the library alone.
void direct(benchmark::State& state, const char* path, std::function<void(const QByteArray&)> read)
{
    QByteArray bytes;
    {
        QEventLoop loop;
        Fetch fetch(path, qint64(64) << 20, [&](uiHTTPRequest& r) { bytes = r.responseData(); },
                    [&] { loop.quit(); });
        fetch.start();
        loop.exec();
    }
    measure(state, [&](std::function<void()> taken) {
        read(bytes);
        taken();
    });
}

void parseJSON(const QByteArray& bytes)
{
    benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}

// The kinds, as the client takes them in.

void listOurs(benchmark::State& state, const char* path)
{
    std::unique_ptr<DesignLookup> lookup;
    QList<vx::Reference<Design>> kept;
    measure(
        state,
        [&](std::function<void()> taken) {
            lookup = std::make_unique<DesignLookup>();
            lookup->completionBlock = [&kept, taken](const QList<vx::Reference<Design>>& designs) {
                kept = designs;
                taken();
            };
            lookup->errorBlock = taken;
            lookup->startRequest(at(path));
        },
        [&] {
            lookup.reset();
            kept.clear();
        });
}

// As a design's information lookup takes it: read and made ready away from
// the main thread, applied on it.
void informationOurs(benchmark::State& state)
{
    vx::Reference<Design> design;
    std::unique_ptr<Fetch> fetch;
    measure(
        state,
        [&](std::function<void()> taken) {
            auto information = std::make_shared<uiAnswerReading<DesignInformation>>();
            fetch = std::make_unique<Fetch>(
                "/information", DesignExtend::answerLimit,
                [&design, information](uiHTTPRequest&) {
                    design->setExtendedInformation(information->take(), std::nullopt);
                },
                taken);
            information->start(fetch->request(), Design::information);
            fetch->start();
        },
        [&] {
            fetch.reset();
            design = new Design;
        });
}

// As the designer lookup takes its answer: made away from the main thread.
void designersOurs(benchmark::State& state)
{
    std::unique_ptr<Fetch> fetch;
    QList<vx::Reference<Designer>> kept;
    measure(
        state,
        [&](std::function<void()> taken) {
            auto designers = std::make_shared<uiAnswerReading<QList<vx::Reference<Designer>>>>();
            fetch = std::make_unique<Fetch>(
                "/designers", DesignerLookup::answerLimit,
                [&kept, designers](uiHTTPRequest&) { kept = designers->take().value_or(kept); }, taken);
            designers->start(fetch->request(), Designer::fromJSON);
            fetch->start();
        },
        [&] {
            fetch.reset();
            kept.clear();
        });
}

void recordOurs(benchmark::State& state)
{
    fetched(state, "/record", ZuvorodaRequestConventions::answerLimit,
            [](uiHTTPRequest& request) { parseJSON(request.responseData()); });
}

struct MeshTaken : ZuvorodaMeshDelegate {
    std::function<void()> taken;
    void zuvorodaMeshReady(ZuvorodaMesh&) override { taken(); }
    void zuvorodaMeshError(ZuvorodaMesh&, const std::string& message) override
    {
        std::fprintf(stderr, "mesh refused: %s\n", message.c_str());
        taken();
    }
};

void meshOurs(benchmark::State& state, const char* path)
{
    MeshTaken told;
    vx::Reference<ZuvorodaMesh> mesh;
    measure(
        state,
        [&](std::function<void()> taken) {
            told.taken = taken;
            mesh = ZuvorodaMeshFromURL(QString::fromStdString(server().address(path)), &told);
        },
        [&] { mesh.reset(); });
}

void meshDirect(benchmark::State& state, const char* path)
{
    direct(state, path, [](const QByteArray& bytes) {
        ZuvorodaBinaryInputStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ZuvorodaMesh mesh;
        std::string error;
        benchmark::DoNotOptimize(mesh.decodeSVM(stream, error));
    });
}

// As the viewer takes a server render: decoded and made a texture as it
// arrives, away from the main thread.
void renderOurs(benchmark::State& state)
{
    std::unique_ptr<Fetch> fetch;
    measure(
        state,
        [&](std::function<void()> taken) {
            auto texture = std::make_shared<uiAnswerReading<_texture_*>>();
            fetch = std::make_unique<Fetch>(
                "/render", qint64(16) << 20,
                [texture](uiHTTPRequest&) { texture_delete(texture->take().value_or(nullptr)); }, taken);
            texture->start(fetch->request(), [](const QByteArray& body) {
                return MViewTexture::potTexture(MViewTexture::readPicture(body, 4096));
            });
            fetch->start();
        },
        [&] { fetch.reset(); });
}

struct Kind {
    const char* label;
    const char* name;
    const char* path;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    serveAnswers();
    const auto add = [](const char* name, std::function<void(benchmark::State&)> run) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    };
    add("list/ours", [](benchmark::State& s) { listOurs(s, "/list"); });
    add("list/direct", [](benchmark::State& s) { direct(s, "/list", parseJSON); });
    add("tiny_list/ours", [](benchmark::State& s) { listOurs(s, "/tiny"); });
    add("tiny_list/direct", [](benchmark::State& s) { direct(s, "/tiny", parseJSON); });
    add("information/ours", informationOurs);
    add("information/direct", [](benchmark::State& s) { direct(s, "/information", parseJSON); });
    add("designers/ours", designersOurs);
    add("designers/direct", [](benchmark::State& s) { direct(s, "/designers", parseJSON); });
    add("record/ours", recordOurs);
    add("record/direct", [](benchmark::State& s) { direct(s, "/record", parseJSON); });
    for (const auto& [name, path] :
         {std::pair{"mesh", "/mesh"}, std::pair{"textures", "/textures"}, std::pair{"past", "/past"},
          std::pair{"four", "/four"}, std::pair{"eight", "/eight"}}) {
        add((std::string(name) + "/ours").c_str(), [path = path](benchmark::State& s) { meshOurs(s, path); });
        add((std::string(name) + "/direct").c_str(), [path = path](benchmark::State& s) { meshDirect(s, path); });
    }
    add("render/ours", renderOurs);
    add("render/direct", [](benchmark::State& s) {
        direct(s, "/render", [](const QByteArray& bytes) { benchmark::DoNotOptimize(QImage::fromData(bytes)); });
    });
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nanswers at their limits (medians)               bytes    taken in  main held  its work  peak memory\n");
    const Kind kinds[] = {
        {"design list, 1000 designs", "list", "/list"},         {"design list, tiny elements", "tiny_list", "/tiny"},
        {"design information", "information", "/information"},  {"designer list", "designers", "/designers"},
        {"record (the default limit)", "record", "/record"},    {"SVM mesh, costliest texture", "mesh", "/mesh"},
        {"SVM mesh, 65,536 textures", "textures", "/textures"}, {"SVM textures past, refused", "past", "/past"},
        {"SVM, four ink 2048 textures", "four", "/four"},       {"SVM, eight, the fifth refused", "eight", "/eight"},
        {"server render, 4096 x 4096", "render", "/render"},
    };
    for (const Kind& kind : kinds)
        for (const char* side : {"ours", "direct"}) {
            const std::string name = std::string(kind.name) + "/" + side;
            std::printf("%-28s %-7s %9.2f MiB %8.1f ms %7.1f ms %7.1f ms %8.1f MiB\n", kind.label, side,
                        answerSizes()[kind.path] / 1048576.0, reporter.time(name) * 1e3, reporter.held(name),
                        reporter.counter(name, "work_ms"), reporter.counter(name, "peak_MiB"));
        }
    std::printf("goal: at most 16 ms of the main thread's own work, and 256 MiB, at every limit\n");
    benchmark::Shutdown();
    return 0;
}
