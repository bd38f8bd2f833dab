// What the surface benchmarks share: one bicubic 3-D surface held twice, as
// a kernel surface and as plain arrays, and the plain tensor-product
// evaluation of point and first partials that the baselines build on.
#pragma once

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zqBench {

constexpr int kDegree = 3;
constexpr int kSpans = 16;
constexpr int kPoints = kSpans + kDegree;

// Textbook knot vector: kDegree + 1 equal knots at each end.
inline std::vector<double> knotVector(double scale, double phase)
{
    std::vector<double> U(kDegree + 1, 0.0);
    double t = 0.0;
    for (int i = 1; i < kSpans; ++i)
        U.push_back(t += 0.5 + 0.37 * std::fabs(std::sin(scale * i + phase)));
    t += 0.8;
    U.insert(U.end(), kDegree + 1, t);
    return U;
}

struct Surface {
    zq_surface* srf = nullptr;
    std::vector<double> U, V;
    std::vector<double> P;  // 3 doubles per control point, v outer

    Surface()
    {
        zq_init();
        U = knotVector(1.3, 0.0);
        V = knotVector(0.9, 0.4);
        for (int j = 0; j < kPoints; ++j)
            for (int i = 0; i < kPoints; ++i) {
                P.push_back(i + 0.3 * std::sin(0.7 * j));
                P.push_back(j + 0.2 * std::cos(1.1 * i));
                P.push_back(std::sin(0.5 * i) * std::cos(0.4 * j));
            }
        srf = zq_bld_srf(3, 0, kDegree, kDegree, kSpans, kSpans, 0, 0, 0, 0);
        setKnots(U, 0);
        setKnots(V, 1);
        zq_snode* row = srf->node0;
        for (int j = 0; j < kPoints; ++j, row = row->vnext) {
            zq_snode* p = row;
            for (int i = 0; i < kPoints; ++i, p = p->unext)
                std::copy_n(&P[3 * (j * kPoints + i)], 3, p->Pw);
        }
    }
    ~Surface() { zq_db_srf(&srf); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

private:
    // The grid keeps the textbook knots without their outermost ones, equal
    // knots sharing one value.
    void setKnots(const std::vector<double>& K, int dir)
    {
        zq_snode* line = srf->node0;
        for (int k = 1; k < kDegree; ++k)
            line = line->uprev->vprev;
        double* shared = nullptr;
        for (size_t x = 1; line; line = dir == 0 ? line->unext : line->vnext, ++x) {
            if (!shared || *shared != K[x]) {
                shared = zq_al_dbl(1);
                *shared = K[x];
            }
            for (zq_snode* p = line; p; p = dir == 0 ? p->vnext : p->unext)
                (dir == 0 ? p->u : p->v) = shared;
        }
    }
};

inline int findSpan(const std::vector<double>& U, double t)
{
    const int last = int(U.size()) - kDegree - 2;
    if (t >= U[last + 1])
        return last;
    return int(std::upper_bound(U.begin() + kDegree, U.begin() + last + 1, t) - U.begin()) - 1;
}

// Values and first derivatives of the kDegree + 1 basis functions at t.
inline void basis(const std::vector<double>& U, int k, double t, double* N, double* dN)
{
    const int p = kDegree;
    double left[p + 1], right[p + 1], ndu[p + 1][p + 1];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[k + 1 - j];
        right[j] = U[k + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int r = 0; r <= p; ++r) {
        N[r] = ndu[r][p];
        double d = 0.0;
        if (r >= 1)
            d += ndu[r - 1][p - 1] / ndu[p][r - 1];
        if (r <= p - 1)
            d -= ndu[r][p - 1] / ndu[p][r];
        dN[r] = p * d;
    }
}

// Point and first partials, a tensor-product sum over the 4 x 4 control
// points of the span.
inline void evaluate(const Surface& s, double u, double v, double* S, double* Su, double* Sv)
{
    const int p = kDegree;
    const int ku = findSpan(s.U, u), kv = findSpan(s.V, v);
    double Nu[p + 1], dNu[p + 1], Nv[p + 1], dNv[p + 1];
    basis(s.U, ku, u, Nu, dNu);
    basis(s.V, kv, v, Nv, dNv);
    for (int x = 0; x < 3; ++x)
        S[x] = Su[x] = Sv[x] = 0.0;
    for (int b = 0; b <= p; ++b) {
        double t[3] = {0, 0, 0}, tu[3] = {0, 0, 0};
        const double* row = &s.P[3 * ((kv - p + b) * kPoints + ku - p)];
        for (int a = 0; a <= p; ++a)
            for (int x = 0; x < 3; ++x) {
                t[x] += Nu[a] * row[3 * a + x];
                tu[x] += dNu[a] * row[3 * a + x];
            }
        for (int x = 0; x < 3; ++x) {
            S[x] += Nv[b] * t[x];
            Su[x] += Nv[b] * tu[x];
            Sv[x] += dNv[b] * t[x];
        }
    }
}

}  // namespace zqBench
