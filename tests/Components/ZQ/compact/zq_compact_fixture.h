// What the compact copy tests share: random knot vectors for the shapes they
// build, and a copy's printout as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Stored knots of one direction: clamped on [0, n] with jittered interior
// knots, or uniform when periodic. double_knot makes one span empty when
// there is room for it.
inline std::vector<double> random_knots(std::mt19937& rng, bool periodic, int m, int n, bool double_knot = false)
{
    std::vector<double> K;
    if (periodic) {
        for (int k = 1 - m; k <= n + m - 1; ++k)
            K.push_back(k);
        return K;
    }
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    K.assign(m, 0.0);
    for (int k = 1; k < n; ++k)
        K.push_back(k + jitter(rng));
    if (double_knot && n >= 3 && m >= 2)
        K[m + 1] = K[m];
    K.insert(K.end(), m, double(n));
    return K;
}

// What copy.print(FILE*) writes.
template <class Copy>
std::string printed(const Copy& copy)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    copy.print(f);
    fclose(f);
    std::string text(buf, len);
    free(buf);
    return text;
}
