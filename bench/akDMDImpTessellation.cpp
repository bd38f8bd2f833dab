// The interactive body of the starting figure (grid spacing 0.3, iso 0.8):
// computed from an empty cache, and a drag step that moves the arm's free
// joint by less than a grid step and computes again, which rebuilds that
// limb's field alone. Beside it, the same summed field (both halves, the
// same segment kernel in closed form) evaluated with numpy over the grid of
// the same half box x >= 0, then meshed by scikit-image's marching cubes of
// the topologically correct kind (method 'lewiner', Debian's python3-skimage)
// at the same iso. numpy evaluates each segment only over its own box, adds
// a segment lying on the plane once, doubled, instead of adding its mirror
// image, and in a drag keeps the sum of the unmoved segments and re-evaluates
// the moved one alone, as a careful user would.
//
// Ours runs once on the calling thread alone and once on a worker pool of
// one thread per processor the process may use, as the application installs
// it. Their side runs in one python process, started before the timing;
// only the field evaluation and the marching_cubes call are timed, inside
// python, and their sum is handed back as the iteration's time. Each side
// reports its triangle count; the largest difference between the two fields
// over the box is printed as a check of the baseline. Without
// /usr/bin/python3 and skimage, only ours runs.

#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpSkelConvert.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"
#include "Modules/Implicit/geom/akIMPFieldConstruct.h"
#include "Modules/Implicit/geom/akIMPFieldUnion.h"
#include "akBenchFigure.h"
#include "vxBenchPython.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float Iso = akIMP::DefaultFieldIso;
constexpr float Res = akIMP::DefaultFieldRes;
// Less than a grid step, as one mouse move of a drag.
constexpr double Step = 0.2;

using Segments = vx::vector<akIMP::Segment>;

/// The starting figure with the body's own tessellation suppressed, so that
/// only the states under test mesh, and its arm's free joint.
struct Figure : akBench::Figure {
    Figure() : akBench::Figure(true)
    {
        vx::vector<akDMD::Skeleton::Vertex*> vertices;
        skeleton->vertices(vertices);
        for (akDMD::Skeleton::Vertex* v : vertices)
            if (!skeleton->isReflection(v) && skeleton->position(v).mX > 9.0)
                arm = v;
        rest = skeleton->position(arm);
    }

    /// Puts the arm's joint at its starting place, or Step above it, as one
    /// step of a drag.
    void placeArm(bool raised)
    {
        vxLinear::Point p = rest;
        if (raised)
            p.mZ += Step;
        akDMD::SkeletonMod mod(skeleton, false);
        skeleton->setPosition(arm, p);
        mod.send();
        armRaised = raised;
    }

    Segments half() const
    {
        Segments segments;
        akDMD::impSkelConvertHalf(skeleton, segments);
        return segments;
    }

    akDMD::Skeleton::Vertex* arm = nullptr;
    vxLinear::Point rest;
    bool armRaised = false;
};

Figure* gFigure = nullptr;

void oursFull(benchmark::State& state, int threads)
{
    akBench::Workers workers(threads);
    if (gFigure->armRaised)
        gFigure->placeArm(false);
    akDMD::ImpTessState tess(Iso, Res);
    for (auto _ : state) {
        state.PauseTiming();
        tess.resetState(gFigure->skeleton);
        state.ResumeTiming();
        if (tess.compute()) {
            state.SkipWithError("the mesh hit the vertex cap");
            break;
        }
    }
    state.counters["triangles"] = tess.mesh() ? tess.mesh()->getNumTriangles() : 0;
}

void oursDrag(benchmark::State& state, int threads)
{
    akBench::Workers workers(threads);
    akDMD::ImpTessState tess(Iso, Res);
    tess.resetState(gFigure->skeleton);
    tess.compute();
    // The first step after a full computation also sums the unmoved fields;
    // from the second on, a step builds the arm's field alone.
    for (int warm = 0; warm < 2; ++warm) {
        gFigure->placeArm(!gFigure->armRaised);
        tess.updateState(gFigure->skeleton);
        tess.compute();
    }
    int triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gFigure->placeArm(!gFigure->armRaised);
        state.ResumeTiming();
        tess.updateState(gFigure->skeleton);
        if (tess.compute()) {
            state.SkipWithError("the mesh hit the vertex cap");
            break;
        }
        if (gFigure->armRaised && tess.mesh())
            triangles = tess.mesh()->getNumTriangles();
    }
    // Of the raised arm, as theirs.
    state.counters["triangles"] = triangles;
}

/// Grid indices of the half box x >= 0 that ours meshes: [0, x) by
/// [yLo, yHi) by [zLo, zHi).
struct Box {
    int x = 0, yLo = INT_MAX, yHi = INT_MIN, zLo = INT_MAX, zHi = INT_MIN;

    std::size_t samples() const { return std::size_t(x) * (yHi - yLo) * (zHi - zLo); }
};

// As the mirrored sum makes its box: the segments' boxes united, then with
// their mirror images; bisected, the mesher starts on the plane.
void include(Box& box, const Segments& segments)
{
    for (const akIMP::Segment& s : segments) {
        const akIMP::Field f(double(Res), s.boundingCylinder().range());
        box.x = std::max({box.x, f.xRange.hi, 1 - f.xRange.lo});
        box.yLo = std::min(box.yLo, f.yRange.lo);
        box.yHi = std::max(box.yHi, f.yRange.hi);
        box.zLo = std::min(box.zLo, f.zRange.lo);
        box.zHi = std::max(box.zHi, f.zRange.hi);
    }
}

std::string text(const Segments& segments)
{
    std::string out;
    char number[32];
    for (const akIMP::Segment& s : segments) {
        const vxLinear::Point& p = s.line.mOrigin;
        const vxLinear::Vector& v = s.line.mDirection;
        for (double d : {p.mX, p.mY, p.mZ, v.mX, v.mY, v.mZ, double(s.strength1), double(s.strength2)}) {
            std::snprintf(number, sizeof number, "%.17g ", d);
            out += number;
        }
    }
    return out;
}

bool same(const akIMP::Segment& a, const akIMP::Segment& b)
{
    const akDMD::ImpSegmentLess less;
    return !less(a, b) && !less(b, a);
}

/// The figure's segments, split into those a drag leaves alone and the arm
/// at its two places, and the box both places fit.
struct Drag {
    Segments unmoved, arm[2];
    Box box;
};

Drag drag()
{
    Drag d;
    gFigure->placeArm(false);
    const Segments down = gFigure->half();
    gFigure->placeArm(true);
    const Segments up = gFigure->half();
    gFigure->placeArm(false);
    for (const akIMP::Segment& s : down) {
        const bool moved = std::none_of(up.begin(), up.end(), [&](const akIMP::Segment& u) { return same(s, u); });
        (moved ? d.arm[0] : d.unmoved).push_back(s);
    }
    for (const akIMP::Segment& s : up)
        if (std::none_of(down.begin(), down.end(), [&](const akIMP::Segment& u) { return same(s, u); }))
            d.arm[1].push_back(s);
    include(d.box, down);
    include(d.box, up);
    return d;
}

/// A python process holding the figure: "full" evaluates the whole field
/// and meshes it, "drag up" and "drag down" evaluate the arm at that place
/// over the kept sum of the others and mesh; each answers the seconds of the
/// evaluation and of the meshing and the triangle count. "dump <path>"
/// writes the field of the starting figure, x slowest, z fastest.
class Baseline {
public:
    static bool available() { return vxBench::PythonChild::available("skimage.measure"); }

    explicit Baseline(const Drag& d) : mPython(script, arguments(d)) {}

    bool ok() const { return mPython.ok(); }

    struct Times {
        double field = 0, mesh = 0;
        int triangles = 0;
    };

    // False when python did not answer.
    bool run(const char* command, Times& times)
    {
        mPython.send(command);
        return std::fscanf(mPython.answers(), "%lf %lf %d", &times.field, &times.mesh, &times.triangles) == 3;
    }

    // The starting figure's field over the box; empty when python did not answer.
    std::vector<float> field(const Box& box)
    {
        const char* tmp = std::getenv("TMPDIR");
        const std::string path =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/akDMDImpTessellation." + std::to_string(getpid()) + ".f32";
        mPython.send("dump " + path);
        std::vector<float> values(box.samples());
        if (!mPython.answered("done") ||
            !std::ifstream(path, std::ios::binary)
                 .read(reinterpret_cast<char*>(values.data()), std::streamsize(values.size() * sizeof(float))))
            values.clear();
        std::remove(path.c_str());
        return values;
    }

private:
    static constexpr char script[] = R"(import sys, time
import numpy as np
from skimage.measure import marching_cubes

h, iso = float(sys.argv[1]), float(sys.argv[2])
nx, ylo, yhi, zlo, zhi = (int(a) for a in sys.argv[3:8])
def segments(text):
    return [(s[0:3], s[3:6], s[6], s[7]) for s in np.array(text.split(), dtype=float).reshape(-1, 8)]
unmoved, arms = segments(sys.argv[8]), segments(sys.argv[9])
lo, shape = np.array([0, ylo, zlo]), (nx, yhi - ylo, zhi - zlo)
flip = np.array([-1.0, 1.0, 1.0])

def add(volume, p0, v, s1, s2, weight):
    # The kernel integral over the chord of the segment within reach r of
    # each grid point, in closed form, over the grid points of the segment's box.
    reach = max(s1, s2) * 1.002
    first = np.maximum(np.floor((np.minimum(p0, p0 + v) - reach) / h).astype(int) - lo, 0)
    last = np.minimum(np.floor((np.maximum(p0, p0 + v) + reach) / h).astype(int) + 1 - lo, shape)
    if np.any(last <= first):
        return
    x, y, z = (((np.arange(first[a], last[a]) + lo[a]) * h - p0[a]).reshape([-1 if b == a else 1 for b in range(3)])
               for a in range(3))
    l2 = v @ v
    dv = x * v[0] + y * v[1] + z * v[2]
    dd = x * x + y * y + z * z
    t = np.clip(dv / l2, 0, 1)
    t = t * t * (3 - 2 * t)
    r2 = (t * s2 + s1 * (1 - t)) ** 2
    k = -2 * dv
    disc = k * k - 4 * l2 * (dd - r2)
    root = np.sqrt(np.maximum(disc, 0))
    u0 = np.clip((-k - root) * (0.5 / l2), 0, 1)
    du = np.clip((root - k) * (0.5 / l2), 0, 1) - u0
    A = du * du * l2 / r2
    B = du * (dv - u0 * l2) / r2
    C = 1 - (dd - 2 * u0 * dv + u0 * u0 * l2) / r2
    D = -(B * B + A * C)
    inside = (disc > 0) & (du >= 1e-12) & (D <= 0)
    A = np.where(inside, A, 1)
    E = C + 2 * B - A
    I, En, Cn = 1.0, 1.0, 1.0
    for n in range(1, 5):
        En, Cn = En * E, Cn * C
        I = ((B - A) * En - B * Cn + 2 * n * D * I) / (-(2 * n + 1) * A)
    volume[first[0]:last[0], first[1]:last[1], first[2]:last[2]] += np.where(inside, weight * du * np.sqrt(l2) * I, 0)

def addBoth(volume, segment):
    p0, v, s1, s2 = segment
    if p0[0] == 0 and v[0] == 0:
        add(volume, p0, v, s1, s2, 2.0)
    else:
        add(volume, p0, v, s1, s2, 1.0)
        add(volume, p0 * flip, v * flip, s1, s2, 1.0)

def evaluate(segments):
    volume = np.zeros(shape)
    for s in segments:
        addBoth(volume, s)
    return volume

kept = evaluate(unmoved)
print('ready', flush=True)
for line in sys.stdin:
    words = line.split()
    start = time.perf_counter()
    if words[0] == 'dump':
        evaluate(unmoved + arms[:1]).astype('<f4').tofile(words[1])
        print('done', flush=True)
        continue
    if words[0] == 'full':
        volume = evaluate(unmoved + arms[:1])
    else:
        volume = kept.copy()
        addBoth(volume, arms[int(words[1] == 'up')])
    middle = time.perf_counter()
    verts, faces, normals, values = marching_cubes(volume, level=iso, method='lewiner')
    print(middle - start, time.perf_counter() - middle, len(faces), flush=True)
)";

    static std::vector<std::string> arguments(const Drag& d)
    {
        return {
            format(double(Res)),       format(double(Iso)),       std::to_string(d.box.x),
            std::to_string(d.box.yLo), std::to_string(d.box.yHi), std::to_string(d.box.zLo),
            std::to_string(d.box.zHi), text(d.unmoved),           text(d.arm[0]) + text(d.arm[1]),
        };
    }

    static std::string format(double d)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", d);
        return number;
    }

    vxBench::PythonChild mPython;
};

Baseline* gBaseline = nullptr;

// The largest difference between python's field and our mirrored sum of the
// segments' fields of the starting figure, over the half box; negative when
// python gave none.
double fieldDifference(const Box& box)
{
    gFigure->placeArm(false);
    const std::vector<float> theirs = gBaseline->field(box);
    if (theirs.empty())
        return -1;
    vx::vector<vx::Reference<akIMP::Field>> fields;
    for (const akIMP::Segment& s : gFigure->half())
        fields.push_back(akIMP::constructField(s, double(Res)));
    const vx::Reference<akIMP::Field> sum = akIMP::addMirrored(fields);
    std::vector<float> ours(theirs.size(), 0.0f);
    const int ny = box.yHi - box.yLo, nz = box.zHi - box.zLo;
    for (const akIMP::Rail& rail : sum->rails)
        for (int k = 0; k < rail.count; ++k)
            if (rail.x >= 0 && rail.x < box.x)
                ours[(std::size_t(rail.x) * ny + (rail.y - box.yLo)) * nz + (rail.zStart + k - box.zLo)] =
                    sum->values[rail.offset + k];
    double largest = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        largest = std::max(largest, double(std::abs(ours[i] - theirs[i])));
    return largest;
}

// A drag alternates the arm's places as ours does, and reports the triangles
// of the raised one.
void theirs(benchmark::State& state, bool dragging)
{
    bool raised = false;
    int triangles = 0;
    Baseline::Times times;
    auto run = [&] {
        raised = dragging && !raised;
        const bool ok = gBaseline->run(!dragging ? "full" : raised ? "drag up" : "drag down", times);
        if (!dragging || raised)
            triangles = times.triangles;
        return ok;
    };
    // The first call pays for loading skimage's compiled parts.
    if (!run()) {
        state.SkipWithError("python3 with skimage stopped answering");
        return;
    }
    double field = 0, mesh = 0;
    for (auto _ : state) {
        if (!run()) {
            state.SkipWithError("python3 with skimage stopped answering");
            break;
        }
        state.SetIterationTime(times.field + times.mesh);
        field += times.field;
        mesh += times.mesh;
    }
    state.counters["triangles"] = triangles;
    state.counters["field ms"] = benchmark::Counter(1e3 * field, benchmark::Counter::kAvgIterations);
    state.counters["mesh ms"] = benchmark::Counter(1e3 * mesh, benchmark::Counter::kAvgIterations);
}

std::string name(const std::string& step, const std::string& side)
{
    return "body/" + step + "/" + side;
}

}  // namespace

int main(int argc, char** argv)
{
    const int processors = vxBench::usableProcessors();
    const std::string pooled = "ours " + std::to_string(processors) + " threads";
    Figure figure;
    gFigure = &figure;
    const Drag d = drag();
    std::unique_ptr<Baseline> baseline;
    if (Baseline::available())
        baseline = std::make_unique<Baseline>(d);
    if (!baseline || !baseline->ok()) {
        std::printf("/usr/bin/python3 with skimage is missing: no baseline\n");
        baseline.reset();
    }
    gBaseline = baseline.get();
    const double difference = baseline ? fieldDifference(d.box) : -1;
    for (const char* step : {"full", "drag"}) {
        const auto ours = std::string(step) == "full" ? oursFull : oursDrag;
        benchmark::RegisterBenchmark(name(step, "ours 1 thread").c_str(), ours, 1)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(name(step, pooled).c_str(), ours, processors)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        if (baseline) {
            benchmark::RegisterBenchmark(name(step, "numpy+skimage").c_str(), theirs, std::string(step) == "drag")
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        }
    }
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nhalf box %d x %d x %d samples at spacing %g", d.box.x, d.box.yHi - d.box.yLo, d.box.zHi - d.box.zLo,
                double(Res));
    if (difference >= 0)
        std::printf(", largest field difference %.2g", difference);
    std::printf("\nours / numpy+skimage (real time; theirs: evaluation and marching_cubes; below 1 is faster)\n");
    for (const char* step : {"full", "drag"}) {
        const double them = reporter.time(name(step, "numpy+skimage"));
        vxBench::printRatio(std::string(step) + ", 1 thread", reporter.time(name(step, "ours 1 thread")), them);
        vxBench::printRatio(std::string(step) + ", " + pooled.substr(5), reporter.time(name(step, pooled)), them);
    }
    gBaseline = nullptr;
    baseline.reset();
    benchmark::Shutdown();
    return 0;
}
