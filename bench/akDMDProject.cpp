// Saving and opening a project that holds a mesh of a million triangles,
// against writing and reading the same arrays with fwrite and fread. Both
// sides save durably as a user's program would: into a temporary file in
// the same folder, flushed to disk, then renamed over the project. Prints
// our time over the baseline's, and what an open touches: its page faults,
// and, measured once after the timings, the peak of the resident memory it
// adds per triangle beside the arrays' own 18 bytes a triangle (freed memory
// is handed back to the system first, so that it counts when the open takes
// it again).

#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/alg/akDMADefaultMaterial.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/Classes/akDMDMeshClass.h"
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"
#include "Framework/DataModel/defn/PacketFile/akDMDPacketFile.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/History/PacketFile/akHSTPacketFile.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "akBenchServices.h"
#include "vxBenchPeakMemory.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A grid of 1,000 by 500 squares, two triangles each.
constexpr int kColumns = 1000;
constexpr int kRows = 500;
constexpr int kVertices = (kColumns + 1) * (kRows + 1);
constexpr int kTriangles = 2 * kColumns * kRows;

vx::Reference<vxGeom::CompactMesh> grid()
{
    vx::Reference<vxGeom::CompactMesh> mesh = new vxGeom::CompactMesh;
    mesh->resizeVertexArray(kVertices);
    float* xyz = mesh->getVerticesRaw();
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column) {
            float* p = xyz + 3 * (row * (kColumns + 1) + column);
            p[0] = float(column);
            p[1] = float(row);
            p[2] = float((row * 7 + column * 3) % 11) * 0.125f;
        }
    mesh->resizeTriangleArray(kTriangles);
    int* triangle = mesh->getTrianglesRaw();
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int a = row * (kColumns + 1) + column;
            const int b = a + 1, c = a + kColumns + 1, d = c + 1;
            const int square[6] = {a, b, d, a, d, c};
            for (int k = 0; k < 6; ++k)
                *triangle++ = square[k];
        }
    return mesh;
}

/// The application's services for one document: the benchmarks' document
/// services with the standard classes and the image service.
struct Application : akBench::Services {
    Application()
    {
        table.add<akRES::ImageIO>(&imageIO);
        akDMD::initializeClasses();
        akDMD::initializePacketFile();
        akHST::initializePacketFile();
        registerClasses();
    }

    akImageIO imageIO;
};

/// A new project with its default materials and the grid.
struct Project {
    explicit Project(Application& app) : mesh(grid())
    {
        app.txn.startTransaction();
        document = akDMD::Document::create(app.txn);
        app.table.add(document);
        akDMA::createDefaultMaterial();
        akDMD::Mesh* meshes = akDMD::createMesh();
        akDMD::TypedMod<akDMD::Mesh> mod(meshes);
        meshes->addSubMesh(mesh);
        mod.send();
        document->addObject(meshes->owner());
        app.txn.commitTransaction();
        vx::Reference<vxImage::ImageRGBA> preview = new vxImage::ImageRGBA;
        preview->resize(64, 64);
        header.initializeWithMetadata(preview, nullptr, false);
    }

    vx::Reference<vxGeom::CompactMesh> mesh;
    akDMD::Document* document;
    akPF::Header header;
};

std::string scratch(const char* name)
{
    return std::string(vxOS::getTempDirectory().fullname().asUTF8()) + "/akDMDProject_bench_" + name;
}

vxString::IString text(const std::string& path)
{
    return vxString::IString(path.c_str(), vxString::UTF8);
}

void writeBaseline(const std::string& path, const vxGeom::CompactMesh& mesh)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    const std::int32_t counts[2] = {mesh.getNumVertices(), mesh.getNumTriangles()};
    std::fwrite(counts, sizeof counts, 1, file);
    std::fwrite(mesh.getVerticesRaw(), sizeof(float), 3 * std::size_t(counts[0]), file);
    std::fwrite(mesh.getTrianglesRaw(), sizeof(int), 3 * std::size_t(counts[1]), file);
    std::fflush(file);
    ::fsync(fileno(file));
    std::fclose(file);
    std::rename(temporary.c_str(), path.c_str());
}

std::size_t readBaseline(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::int32_t counts[2] = {0, 0};
    std::fread(counts, sizeof counts, 1, file);
    // Left uninitialised, as the mesh's own arrays are: fread fills them.
    const std::size_t numVertexValues = 3 * std::size_t(counts[0]);
    const std::size_t numTriangleValues = 3 * std::size_t(counts[1]);
    std::unique_ptr<float[]> vertices(new float[numVertexValues]);
    std::unique_ptr<int[]> triangles(new int[numTriangleValues]);
    std::fread(vertices.get(), sizeof(float), numVertexValues, file);
    std::fread(triangles.get(), sizeof(int), numTriangleValues, file);
    std::fclose(file);
    benchmark::DoNotOptimize(vertices.get());
    benchmark::DoNotOptimize(triangles.get());
    return numVertexValues + numTriangleValues;
}

Project* gProject = nullptr;

long pageFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// Counts the page faults of the timed calls, with the timing paused.
class FaultCount {
public:
    void start() { mStart = pageFaults(); }
    void stop() { mTotal += pageFaults() - mStart; }
    void report(benchmark::State& state) const
    {
        state.counters["page faults"] = benchmark::Counter(double(mTotal), benchmark::Counter::kAvgIterations);
    }

private:
    long mStart = 0;
    long mTotal = 0;
};

/// The peak of the resident memory `call` adds, in bytes per triangle.
template <class Call>
double peakBytesPerTriangle(Call call)
{
    vxBench::PeakMemory memory;
    memory.start();
    call();
    return memory.peak() * 1048576.0 / kTriangles;
}

void SaveOurs(benchmark::State& state)
{
    const vxString::IString path = text(scratch("ours.kpf"));
    for (auto _ : state)
        if (!akDMD::save(gProject->document, gProject->header, path))
            state.SkipWithError("save failed");
}

void SaveBaseline(benchmark::State& state)
{
    const std::string path = scratch("baseline.bin");
    for (auto _ : state)
        writeBaseline(path, *gProject->mesh);
}

/// A project opened from a path; no document when it cannot be read.
struct Opened {
    explicit Opened(const vxString::IString& path)
    {
        akPF::Header header;
        if (!akDMD::restore(manager, document, header, path))
            document = nullptr;
    }
    void close()
    {
        if (document)
            document->destroy();
        delete manager;
    }

    akTXN::Manager* manager = nullptr;
    akDMD::Document* document = nullptr;
};

void OpenOurs(benchmark::State& state)
{
    const vxString::IString path = text(scratch("ours.kpf"));
    akDMD::save(gProject->document, gProject->header, path);
    FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        faults.start();
        state.ResumeTiming();
        Opened opened(path);
        state.PauseTiming();
        faults.stop();
        opened.close();
        state.ResumeTiming();
        if (!opened.document) {
            state.SkipWithError("restore failed");
            break;
        }
    }
    faults.report(state);
}

void OpenBaseline(benchmark::State& state)
{
    const std::string path = scratch("baseline.bin");
    writeBaseline(path, *gProject->mesh);
    FaultCount faults;
    for (auto _ : state) {
        state.PauseTiming();
        faults.start();
        state.ResumeTiming();
        benchmark::DoNotOptimize(readBaseline(path));
        state.PauseTiming();
        faults.stop();
        state.ResumeTiming();
    }
    faults.report(state);
}

BENCHMARK(SaveOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    Application app;
    Project project(app);
    gProject = &project;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / fwrite and fread, %d triangles (real time; below 1 is faster; goal: at most 2)\n",
                kTriangles);
    for (const std::string name : {"Save", "Open"})
        vxBench::printRatio(name, reporter.time(name + "Ours"), reporter.time(name + "Baseline"));

    // One more open each, for the memory it takes, of files saved afresh
    // whichever timings ran.
    akDMD::save(project.document, project.header, text(scratch("ours.kpf")));
    writeBaseline(scratch("baseline.bin"), *project.mesh);
    const double ours = peakBytesPerTriangle([] { Opened(text(scratch("ours.kpf"))).close(); });
    const double theirs = peakBytesPerTriangle([] { benchmark::DoNotOptimize(readBaseline(scratch("baseline.bin"))); });
    std::printf("\npeak resident memory an open adds, bytes per triangle (the arrays: 18; goal: ours at most 27)\n");
    std::printf("%-40s %7.1f\n%-40s %7.1f\n", "ours", ours, "fread", theirs);
    std::remove(scratch("ours.kpf").c_str());
    std::remove(scratch("baseline.bin").c_str());
    app.txn.startTransaction();
    project.document->destroy();
    app.txn.commitTransaction();
    akSupport::setCallInfoFunc({});
    vxKRCache::setCacheManagerFunc(nullptr);
    return 0;
}
