/*
 * Starts the kernel: fills the binomial tables, sets the global tolerances, registers the object
 * classes and installs the stdio hooks. Until zq_init has run, the tolerances are 0 and the
 * ZQ_binom rows are NULL, so code that uses them must come after it. Binomials exist in two forms:
 * the ZQ_binom triangle for direct lookup, and zq_binom, which recurses with a memo of its own.
 * The workspace log is separate from this and simply keeps release routines in the order they were
 * added.
 */
#include "Components/ZQ/src/zq_init.h"

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"

#include <cmath>
#include <cstdio>
#include <numbers>

double ZQ_tol_mach;
double ZQ_tol_mach2;
double ZQ_tol_mach10;
double ZQ_tol_machsqrt;
double ZQ_tol_dist;
double ZQ_tol_dist2;
double ZQ_tol_dist10;
double ZQ_tol_knot;
double ZQ_tol_knot2;
double ZQ_tol_ortho;
double ZQ_tol_ortho2;
double ZQ_tol_parall;

double* ZQ_binom[ZQ_BINOM_ROWS];

namespace {

bool started;

// Packed triangle: row i has i + 1 entries and starts at i(i + 1)/2, so 66 rows take 66 * 67 / 2 =
// 2211 doubles.
double ZQ_binom_table[ZQ_BINOM_ROWS * (ZQ_BINOM_ROWS + 1) / 2];

// Row r holds n = 7 + 2r, column c holds k = 3 + c; 0 means not computed.
double binom_ws[23][23];

struct ws_node {
    int (*routine)();
    ws_node* next;
};
ws_node* ws_head;
ws_node* ws_tail;

void fill_binom_table()
{
    // Each inner entry is the sum of two neighbours in the row above, as in C(4, 2) = 3 + 3 = 6,
    // so the rows must be filled in ascending order.
    double* row = ZQ_binom_table;
    for (int i = 0; i < ZQ_BINOM_ROWS; ++i) {
        ZQ_binom[i] = row;
        row[0] = 1.0;
        row[i] = 1.0;
        for (int j = 1; j < i; ++j)
            row[j] = ZQ_binom[i - 1][j - 1] + ZQ_binom[i - 1][j];
        row += i + 1;
    }
}

void set_tolerances()
{
    ZQ_tol_mach = std::ldexp(1.0, -52);
    ZQ_tol_mach2 = std::ldexp(1.0, -104);
    ZQ_tol_mach10 = 10.0 * ZQ_tol_mach;
    ZQ_tol_machsqrt = std::ldexp(1.0, -26);
    ZQ_tol_dist = 1e-6;
    ZQ_tol_dist2 = 1e-12;
    // The products as computed in doubles, not the literals 1e-5 and 1e-20.
    ZQ_tol_dist10 = 10.0 * ZQ_tol_dist;
    ZQ_tol_knot = 1e-10;
    ZQ_tol_knot2 = ZQ_tol_knot * ZQ_tol_knot;
    // Half a degree in radians. Its sine is about 0.0087 and its cosine about 0.99996, which are
    // the bounds for the |cos| of an angle between two directions.
    double half_degree = 0.5 * std::numbers::pi / 180.0;
    ZQ_tol_ortho = std::sin(half_degree);
    ZQ_tol_ortho2 = ZQ_tol_ortho * ZQ_tol_ortho;
    ZQ_tol_parall = std::cos(half_degree);
}

int fread_stdio(void* buffer, int size, int count, FILE* file)
{
    // A negative value would turn into a huge size_t in the cast below.
    if (size <= 0 || count <= 0)
        return 0;
    return (int)fread(buffer, (size_t)size, (size_t)count, file);
}

int fwrite_stdio(const void* buffer, int size, int count, FILE* file)
{
    if (size <= 0 || count <= 0)
        return 0;
    return (int)fwrite(buffer, (size_t)size, (size_t)count, file);
}

}  // namespace

int zq_init()
{
    if (started)
        return 0;
    // Set before the work starts, so a call made during start-up returns at once.
    started = true;

    fill_binom_table();
    zq_binom_init();
    set_tolerances();

    zq_registry reg = zq__init_object();
    zq__register_LIST_ID(reg);
    zq__register_POINT_ID(reg);
    zq__register_CP_LIST_ID(reg);
    zq__register_CPL_LIST_ID(reg);
    zq__register_SP_ARRAY_ID(reg);
    zq__register_SPLINE_ID(reg);
    zq__register_CURVE_ID(reg);
    zq__register_CRVS_LIST_ID(reg);
    zq__register_XCC_HEADER_ID(reg);
    zq__register_MESH_ID(reg);
    zq__register_MESHVERTEX_ID(reg);
    zq__register_MESHEDGE_ID(reg);
    zq__register_MESHFACE_ID(reg);
    zq__register_TRIANGLE_ID(reg);
    zq__register_SURFACE_ID(reg);
    zq__register_COMPACT_SURFACE_ID(reg);
    zq__register_COMPACT_SPLINE_ID(reg);
    zq__register_SRFS_LIST_ID(reg);
    zq__register_XCS_HEADER_ID(reg);
    zq__register_XSS_3D_HEADER_ID(reg);
    zq__register_XSS_HEADER_ID(reg);
    zq__register_TEDGE_ID(reg);
    zq__register_BOUNDARY_ID(reg);
    zq__register_FACE_ID(reg);
    zq__register_SHELL_ID(reg);
    zq__register_PART_ID(reg);
    zq__register_ASSEMBLY_ID(reg);
    zq__register_XFF_HEADER_ID(reg);
    zq__register_PLATE_ID(reg);
    zq__register_TSS_MESH_ID(reg);

    zq_init_fread(fread_stdio);
    zq_init_fwrite(fwrite_stdio);
    zq_init_prstr(prstr);
    return 0;
}

double zq_binom(int n, int k)
{
    if (k < 0 || n < k)
        return 0.0;
    // Uses the symmetry C(n, k) = C(n, n - k): C(7, 4) becomes C(7, 3). Afterwards k <= n/2, so
    // any k of 3 or more that gets past the shortcuts has n >= 6, and an odd n is at least 7.
    if (n / 2 < k)
        k = n - k;
    if (k == 0)
        return 1.0;
    if (k == 1)
        return n;
    if (k == 2)
        return (double)n * (n - 1) * 0.5;
    if (n % 2 == 1 && n < 53) {
        // The largest case, n = 51 and k = 25, lands in row 22, column 22, the last cell. C(9, 4)
        // uses row 1, column 1 and is filled from C(8, 3) + C(8, 4) = 56 + 70 = 126. No value
        // stored here is 0, so 0 can mark an empty cell.
        double& memo = binom_ws[(n - 7) / 2][k - 3];
        if (memo == 0.0)
            memo = zq_binom(n - 1, k - 1) + zq_binom(n - 1, k);
        return memo;
    }
    // Even n up to 52 reaches the memo one level down. Larger n branches at each level until it
    // gets there, so the cost rises quickly with n.
    return zq_binom(n - 1, k - 1) + zq_binom(n - 1, k);
}

void zq_binom_init()
{
    for (int k = 0; k <= 51; ++k)
        for (int n = 0; n <= 51; ++n)
            zq_binom(n, k);
}

int zq_ws_log(int (*routine)())
{
    ws_node* node = (ws_node*)zq_al_mem(sizeof(ws_node));
    if (!node)
        return -1;
    node->routine = routine;
    node->next = NULL;
    if (!ws_head) {
        ws_head = node;
    } else {
        // ws_tail is read only when the list is not empty, and both pointers stay unchanged if the
        // allocation fails.
        ws_tail->next = node;
    }
    ws_tail = node;
    return 0;
}

int prstr(const char* text)
{
    // The text is passed as an argument, so percent signs in it are printed as they stand.
    return printf("%s", text);
}
