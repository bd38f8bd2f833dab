// Twin pairings of trim edges travel as one 1-based position per trim edge
// in stream order, 0 for none.
#pragma once

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"

#include <cstdio>

// Reads n positions and, only when every one is in range, never its own and
// named back by its partner, calls pair(i, j) for each trim edge i with its
// twin's index j, -1 for none; a one-sided twin can never arise.
template <class Pair>
bool zq_read_twin_positions(FILE* file, int n, Pair pair)
{
    int* pos = (int*)zq_al_mem(n * (int)sizeof(int));
    bool ok = pos && zq_fread_ints(pos, n, file) == n;
    for (int i = 0; ok && i < n; ++i)
        ok = pos[i] >= 0 && pos[i] <= n && pos[i] != i + 1 && (pos[i] == 0 || pos[pos[i] - 1] == i + 1);
    for (int i = 0; ok && i < n; ++i)
        pair(i, pos[i] - 1);
    if (pos)
        zq_dal(&pos, n * (int)sizeof(int));
    return ok;
}
