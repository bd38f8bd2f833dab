// Solving the cotangent Laplacian of a wavy grid mesh of about 1e5 free
// vertices, the kind of system the chart splitting and flattening solve, by
// our conjugate gradient solver and by Eigen's ConjugateGradient, both with
// the diagonal preconditioner, the same tolerance, from x = 0, on one thread.
// The border vertices are pinned to a height field, which gives the
// right-hand side. Eigen stops on |r| ≤ tolerance × |b|, ours on r·z ≤
// tolerance² × the initial r·z; each run reports its steps and its relative
// residual |b − Ax| / |b|, so that the two can be seen to do the same job.
// Neither timing includes assembly. After the run a table gives ours over
// theirs, from the medians.

#include "Components/LinearAlgebra/alg/vxLAConjugateGradient.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "vxBenchRatio.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 317;  // 315 × 315 = 99,225 free vertices inside the pinned border
constexpr double kTolerance = 1e-6;

struct System {
    std::unique_ptr<vxLA::ConjugateGradient> ours;
    Eigen::SparseMatrix<double, Eigen::RowMajor> theirs;
    vxLA::NVector b;
    Eigen::VectorXd eigenB;
};

const System& cotangentSystem()
{
    static const System s = [] {
        const double h = 1.0 / (kSide - 1);
        std::vector<std::array<double, 3>> p(kSide * kSide);
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                const double x = i * h + 0.15 * h * std::sin(37.0 * j * h);
                const double y = j * h + 0.15 * h * std::cos(41.0 * i * h);
                p[j * kSide + i] = {x, y, 0.2 * std::sin(3.0 * x) * std::cos(2.0 * y)};
            }
        }
        auto border = [](int v) {
            const int i = v % kSide, j = v / kSide;
            return i == 0 || j == 0 || i == kSide - 1 || j == kSide - 1;
        };
        std::vector<int> unknown(p.size(), -1);
        int n = 0;
        for (int v = 0; v < int(p.size()); ++v)
            if (!border(v))
                unknown[v] = n++;

        System s{std::make_unique<vxLA::ConjugateGradient>(n), {}, vxLA::NVector(n), {}};
        vxLA::SparseMatrix& A = s.ours->A();
        // Adds w (x_a − x_b)² / 2 to the energy: w on the diagonals, −w off them.
        auto edge = [&](int a, int b, double w) {
            for (auto [u, v] : {std::pair(a, b), std::pair(b, a)}) {
                if (unknown[u] < 0)
                    continue;
                A.addToElement(unknown[u], unknown[u], w);
                if (unknown[v] >= 0)
                    A.addToElement(unknown[u], unknown[v], -w);
                else
                    s.b[unknown[u]] += w * std::sin(5.0 * p[v][0]) * std::cos(4.0 * p[v][1]);
            }
        };
        auto cotangent = [&](int o, int a, int b) {
            const double u[3] = {p[a][0] - p[o][0], p[a][1] - p[o][1], p[a][2] - p[o][2]};
            const double v[3] = {p[b][0] - p[o][0], p[b][1] - p[o][1], p[b][2] - p[o][2]};
            const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            return (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        };
        for (int j = 0; j + 1 < kSide; ++j) {
            for (int i = 0; i + 1 < kSide; ++i) {
                const int v = j * kSide + i;
                const int q[4] = {v, v + 1, v + kSide + 1, v + kSide};
                const bool flip = (i + j) % 2;
                const int tris[2][3] = {{q[0], q[1], q[flip ? 3 : 2]}, {q[flip ? 1 : 0], q[2], q[3]}};
                for (const auto& t : tris)
                    for (int c = 0; c < 3; ++c)
                        edge(t[(c + 1) % 3], t[(c + 2) % 3], 0.5 * cotangent(t[c], t[(c + 1) % 3], t[(c + 2) % 3]));
            }
        }

        std::vector<Eigen::Triplet<double>> entries;
        for (int i = 0; i < n; ++i)
            for (const vxLA::SparseElement& e : A.row(i))
                entries.emplace_back(i, e.mColumn, e.mValue);
        s.theirs.resize(n, n);
        s.theirs.setFromTriplets(entries.begin(), entries.end());
        s.eigenB = Eigen::Map<const Eigen::VectorXd>(s.b.data(), n);
        return s;
    }();
    return s;
}

double relativeResidual(const Eigen::VectorXd& x)
{
    const System& s = cotangentSystem();
    return (s.eigenB - s.theirs * x).norm() / s.eigenB.norm();
}

void ours(benchmark::State& state)
{
    const System& s = cotangentSystem();
    vxLA::ConjugateGradient& cg = *s.ours;
    const vxLA::NVector x0(s.b.size());
    int steps = 0;
    for (auto _ : state) {
        cg.initDiagonalPreconditioner();
        cg.initialize(s.b, x0);
        steps = 0;
        while (!cg.iterate(kTolerance, vxLinear::epsilonTol).isDone())
            ++steps;
        benchmark::DoNotOptimize(cg.x().data());
    }
    state.counters["steps"] = steps;
    state.counters["residual"] = relativeResidual(Eigen::Map<const Eigen::VectorXd>(cg.x().data(), cg.x().size()));
}

void theirs(benchmark::State& state)
{
    const System& s = cotangentSystem();
    Eigen::ConjugateGradient<Eigen::SparseMatrix<double, Eigen::RowMajor>, Eigen::Lower | Eigen::Upper,
                             Eigen::DiagonalPreconditioner<double>>
        cg;
    cg.setTolerance(kTolerance);
    Eigen::VectorXd x;
    for (auto _ : state) {
        cg.compute(s.theirs);
        x = cg.solve(s.eigenB);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["steps"] = double(cg.iterations());
    state.counters["residual"] = relativeResidual(x);
}

}  // namespace

int main(int argc, char** argv)
{
    cotangentSystem();
    benchmark::RegisterBenchmark("cg/ours", ours)->Unit(benchmark::kMillisecond)->MinTime(0.5);
    benchmark::RegisterBenchmark("cg/theirs", theirs)->Unit(benchmark::kMillisecond)->MinTime(0.5);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %d unknowns; below 1 is faster)\n", cotangentSystem().b.size());
    vxBench::printRatio("cg", reporter.time("cg/ours"), reporter.time("cg/theirs"));
    benchmark::Shutdown();
    return 0;
}
