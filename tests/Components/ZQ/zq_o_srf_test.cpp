#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_srf.h"
#include "Components/ZQ/src/zq_srf.h"

#include <cstring>
#include <vector>

namespace {

using ZqSrfClass = ZqTest;

// Control point (i, j) of the node grid, first coordinates then weight.
double coord(int i, int j, int k)
{
    const double base[3] = {i + 0.1 * j * j, j + 0.05 * i * i, 0.3 * i * j - 0.2 * i};
    return k < 3 ? base[k] : 1.0 + 0.1 * (i + j);
}

// A surface with simple knots and distinct control points; weights on
// when rat is not 0 (homogeneous ones stored multiplied through).
zq_surface* o_srf_make_srf(int dim, int mu, int mv, int nu, int nv, int rat, int stype = 0)
{
    zq_surface* s = zq_bld_srf(dim, stype, mu, mv, nu, nv, rat, rat, 0, 0);
    zq_set_srf_sim_knu(s);
    zq_set_srf_sim_knv(s);
    int j = 0;
    for (zq_snode* r = s->node0; r; r = r->vnext, ++j) {
        int i = 0;
        for (zq_snode* n = r; n; n = n->unext, ++i) {
            double w = coord(i, j, 3);
            for (int k = 0; k < dim; ++k)
                n->Pw[k] = coord(i, j, k % 3) + k / 3 * 0.5;
            if (rat) {
                n->Pw[dim] = w;
                if (rat == -1)
                    for (int k = 0; k < dim; ++k)
                        n->Pw[k] *= w;
            }
        }
    }
    return s;
}

// Valid: 0; the tangent-continuity test knows 3-D surfaces only and
// fails every other dimension.
void expect_valid(zq_surface* s)
{
    EXPECT_EQ(zq_check((zq_ob*)s), s->dim == 3 ? 0 : 55);
}

// The class's own write into a memory stream: its result and the bytes.
int body_write(zq_surface* s, std::string* bytes)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    int r = zq_get_class_record(ZQ_SURFACE_ID)->write((zq_ob*)s, f);
    fclose(f);
    *bytes = std::string(buf, len);
    free(buf);
    return r;
}

int run_length(zq_snode* n)
{
    int k = 1;
    while (n->unext && n->unext->u == n->u) {
        n = n->unext;
        ++k;
    }
    return k;
}

TEST_F(ZqSrfClass, WrittenSurfacesReadBackEqual)
{
    struct Case {
        int dim, mu, mv, nu, nv, rat;
    } cases[] = {{3, 3, 3, 2, 3, 0}, {3, 3, 2, 1, 1, 1}, {3, 2, 3, 3, 2, -1}, {2, 1, 1, 1, 1, 0}, {4, 1, 2, 3, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mu * 10 + c.mv);
        zq_surface* s = o_srf_make_srf(c.dim, c.mu, c.mv, c.nu, c.nv, c.rat);
        s->poleu = 1;
        s->box = zq_bld_mmbox(c.dim);  // an empty box is written as it stands
        expect_valid(s);
        zq_surface* back = (zq_surface*)zq_test_read(zq_test_write((zq_ob*)s));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(zq_compare((zq_ob*)s, (zq_ob*)back), 0);
        EXPECT_EQ(back->node, back->node0);
        EXPECT_EQ(back->poleu, 1);
        zq_snode* corner = back->node0;
        for (int k = 1; k < c.mu; ++k)
            corner = corner->uprev;
        EXPECT_EQ(run_length(corner), c.mu);  // the clamped end keeps one shared value
        expect_valid(back);
        EXPECT_EQ(zq_test_write((zq_ob*)back), zq_test_write((zq_ob*)s));
        EXPECT_EQ(zq_size((zq_ob*)back), zq_size((zq_ob*)s));
        zq_delete_var(&back);
        zq_delete_var(&s);
    }
}

TEST_F(ZqSrfClass, CopyComparesEqual)
{
    zq_surface* s = o_srf_make_srf(3, 3, 2, 2, 2, 1);
    zq_ob* c = zq_copy((zq_ob*)s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)s, c), 0);
    c->id = ZQ_SURFACE_ID;
    ((zq_surface*)c)->node0->Pw[1] += 1e-3;
    EXPECT_EQ(zq_compare((zq_ob*)s, c), 518);
    zq_delete(&c);
    zq_delete_var(&s);
}

TEST_F(ZqSrfClass, CheckFindsBrokenSurfaces)
{
    zq_surface* other = o_srf_make_srf(3, 3, 3, 1, 1, 0);

    zq_surface* s = o_srf_make_srf(3, 3, 3, 2, 2, 0);
    s->node = other->node0;
    EXPECT_EQ(zq_check((zq_ob*)s), 58);
    s->node = s->node0;

    s->stype = ZQ_POWER;
    EXPECT_EQ(zq_check((zq_ob*)s), 54);
    s->stype = 10;
    expect_valid(s);  // a bicubic may be C2_CUBIC
    s->stype = 0;

    // Neighbouring knots on distinct pointers closer than the knot tolerance.
    zq_snode* k1 = s->node0->unext;
    *k1->unext->u = *k1->u + 1e-11;
    EXPECT_EQ(zq_check((zq_ob*)s), 30);
    *k1->unext->u = 2.0;

    double* P = s->node0->unext->vnext->Pw;
    double saved[3];
    memcpy(saved, P, sizeof saved);
    memcpy(P, s->node0->unext->unext->vnext->Pw, sizeof saved);
    EXPECT_EQ(zq_check((zq_ob*)s), 51);
    memcpy(P, saved, sizeof saved);

    zq_snode* left = s->node0->vnext->uprev;
    left->Pw = zq_al_dbl(3);
    EXPECT_EQ(zq_check((zq_ob*)s), 56);
    zq_dal_dbl(&left->Pw, 3);

    double* keep = s->node0->vnext->Pw;
    s->node0->vnext->Pw = NULL;
    EXPECT_EQ(zq_check((zq_ob*)s), 49);
    s->node0->vnext->Pw = keep;

    s->nu = 3;  // the rows hold one node too few
    EXPECT_EQ(zq_check((zq_ob*)s), 27);
    s->nu = 1;  // and two too many
    EXPECT_EQ(zq_check((zq_ob*)s), 28);
    s->nu = 2;
    expect_valid(s);
    zq_delete_var(&s);

    zq_surface* q = o_srf_make_srf(3, 2, 3, 1, 1, 0, 10);
    EXPECT_EQ(zq_check((zq_ob*)q), 53);
    zq_delete_var(&q);

    zq_surface* empty = (zq_surface*)zq_create(ZQ_SURFACE_ID);
    empty->stype = ZQ_POWER01;
    EXPECT_EQ(zq_check((zq_ob*)empty), 54);
    empty->stype = 0;
    EXPECT_EQ(zq_check((zq_ob*)empty), 2);
    zq_delete_var(&empty);
    zq_delete_var(&other);
}

TEST_F(ZqSrfClass, BuiltPatchesCheckClean)
{
    for (int rat : {0, 1, -1}) {
        zq_surface* s = o_srf_make_srf(3, 3, 2, 1, 1, rat, 0);
        EXPECT_EQ(zq_check((zq_ob*)s), 0) << rat;
        s->stype = ZQ_BEZIER;
        EXPECT_EQ(zq_check((zq_ob*)s), 0) << rat;
        zq_delete_var(&s);
    }
}

TEST_F(ZqSrfClass, CheckDebugPrintsEveryFailure)
{
    zq_surface* s = o_srf_make_srf(3, 3, 3, 2, 2, 0);
    s->ratu = 5;
    s->poleu = 7;
    testing::internal::CaptureStdout();
    int r = zq_get_class_record(ZQ_SURFACE_ID)->check_debug((zq_ob*)s, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 100);
    EXPECT_NE(out.find("9: ->ratu"), std::string::npos);
    EXPECT_NE(out.find("14: ->poleu"), std::string::npos);
    zq_delete_var(&s);
}

// The writer refuses before writing a byte what the reader would reject.
TEST_F(ZqSrfClass, WriteRefusesWhatReadRejects)
{
    std::string bytes;
    const std::vector<void (*)(zq_surface*)> breaks = {
        [](zq_surface* s) { s->formu = -2; }, [](zq_surface* s) { s->formv = -1; }, [](zq_surface* s) { s->polev = 4; },
        [](zq_surface* s) { s->ratv = 2; },   [](zq_surface* s) { s->dim = 0; },
    };
    for (size_t k = 0; k < breaks.size(); ++k) {
        SCOPED_TRACE(k);
        zq_surface* s = o_srf_make_srf(3, 2, 2, 1, 1, 0);
        breaks[k](s);
        EXPECT_EQ(body_write(s, &bytes), -1);
        EXPECT_TRUE(bytes.empty());
        zq_delete_var(&s);
    }
    // A degree the reader refuses; the grid is fine.
    zq_surface* high = o_srf_make_srf(1, ZQ_BINOM_ROWS, 1, 1, 1, 0);
    EXPECT_EQ(body_write(high, &bytes), -1);
    EXPECT_TRUE(bytes.empty());
    zq_delete_var(&high);
    // A knot run longer than the degree.
    zq_surface* s = o_srf_make_srf(3, 2, 2, 2, 1, 0);
    zq_snode* col = s->node0->unext;
    double* own = col->u;
    for (zq_snode* n = col; n; n = n->vnext)
        n->u = s->node0->u;
    EXPECT_EQ(body_write(s, &bytes), -1);
    EXPECT_TRUE(bytes.empty());
    for (zq_snode* n = col; n; n = n->vnext)
        n->u = own;
    zq_delete_var(&s);
}

size_t write_budget = 0;
int o_srf_limited_write(const void* buf, int size, int count, FILE* f)
{
    size_t want = (size_t)size * count;
    if (want > write_budget)
        return 0;
    write_budget -= want;
    return (int)fwrite(buf, size, count, f);
}

TEST_F(ZqSrfClass, FailedBoxWriteFailsTheWrite)
{
    zq_surface* s = o_srf_make_srf(3, 2, 2, 1, 1, 0);
    s->box = zq_bld_mmbox(3);
    std::string bytes;
    ASSERT_EQ(body_write(s, &bytes), 0);
    write_budget = bytes.size() - 8;  // the box's last coordinate does not fit
    zq_fwrite_fn saved = zq_init_fwrite(o_srf_limited_write);
    EXPECT_EQ(body_write(s, &bytes), -1);
    zq_init_fwrite(saved);
    zq_delete_var(&s);
}

// Big-endian ints and doubles as the stream holds them.
void o_srf_put_int(std::string& b, int v)
{
    for (int k = 3; k >= 0; --k)
        b += (char)((unsigned)v >> (8 * k));
}
void put_dbl(std::string& b, double d)
{
    unsigned long long u;
    memcpy(&u, &d, 8);
    for (int k = 7; k >= 0; --k)
        b += (char)(u >> (8 * k));
}
std::string header(std::vector<int> h)
{
    std::string b = std::string("ZQ_SURFACE") + '\0';
    for (int v : h)
        o_srf_put_int(b, v);
    return b;
}

TEST_F(ZqSrfClass, ReadRejectsBadStreams)
{
    zq_surface* s = o_srf_make_srf(3, 3, 2, 2, 1, 1);
    s->box = zq_bld_mmbox(3);
    const std::string good = zq_test_write((zq_ob*)s);
    zq_delete_var(&s);
    // Every truncation fails and frees what it built (the leak checker
    // watches).
    for (size_t len = 0; len < good.size(); ++len)
        EXPECT_EQ(zq_test_read(good.substr(0, len)), nullptr) << len;

    // Multiplicities adding up to more than the u nodes (1 + 2 - 1 = 2).
    std::string b = header({1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0});
    o_srf_put_int(b, 1);
    put_dbl(b, 0.0);
    o_srf_put_int(b, 1);
    put_dbl(b, 1.0);
    std::string over = b.substr(0, b.size() - 12);
    o_srf_put_int(over, 1);
    put_dbl(over, 1.0);
    EXPECT_EQ(zq_test_read(over + std::string(200, '\0')), nullptr);
    // Huge counts in a short stream fail at its end, without sizing a grid.
    std::string huge = header({3, 0, 0, 0, 1, 1, 1 << 29, 1 << 29, 0, 0, 0, 0});
    EXPECT_EQ(zq_test_read(huge), nullptr);
    // Every knot present, no control points: fails before a grid is built.
    std::string wide = header({3, 0, 0, 0, 1, 1, 2000, 2000, 0, 0, 0, 0});
    for (int k = 0; k < 2 * 2001; ++k) {
        o_srf_put_int(wide, 1);
        put_dbl(wide, k % 2001);
    }
    EXPECT_EQ(zq_test_read(wide), nullptr);
    // Degrees, forms and flags out of range.
    const std::vector<std::vector<int>> bad = {
        {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},  {3, -1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
        {3, 0, 3, 0, 1, 1, 1, 1, 0, 0, 0, 0},  {3, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0},
        {3, 0, 0, 0, 66, 1, 1, 1, 0, 0, 0, 0}, {3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0},
        {3, 0, 0, 0, 1, 1, 1, 1, 2, 0, 0, 0},  {3, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 4},
    };
    for (const auto& h : bad)
        EXPECT_EQ(zq_test_read(header(h) + std::string(400, '\0')), nullptr);
}

TEST_F(ZqSrfClass, ReadRejectsABoxOfAnotherDimension)
{
    zq_surface* s = o_srf_make_srf(2, 1, 1, 1, 1, 0);
    std::string bytes = zq_test_write((zq_ob*)s);
    zq_delete_var(&s);
    bytes.resize(bytes.size() - 4);  // drop "no box"
    o_srf_put_int(bytes, 3);
    for (int k = 0; k < 6; ++k)
        put_dbl(bytes, k);
    EXPECT_EQ(zq_test_read(bytes), nullptr);
}

TEST_F(ZqSrfClass, PrintShowsKnotRuns)
{
    zq_surface* s = o_srf_make_srf(3, 3, 3, 1, 1, 0);
    PrintCapture cap;
    EXPECT_EQ(zq_print((zq_ob*)s, 2), 0);
    const std::string& out = PrintCapture::text();
    EXPECT_NE(out.find("u knot vector (multiplicity) value\n(3) 0   (3) 1   \n"), std::string::npos) << out;
    EXPECT_NE(out.find("->ratu  0  (not rational)\n"), std::string::npos);
    EXPECT_NE(out.find("->poleu 0  (umin and umax edges nonsingular)\n"), std::string::npos);
    EXPECT_EQ(out.find("Control points"), std::string::npos);
    EXPECT_EQ(zq_print((zq_ob*)s, 3), 0);
    EXPECT_NE(out.find("(  3,  3 )  \n"), std::string::npos);
    zq_delete_var(&s);
}

TEST_F(ZqSrfClass, MemsizeCountsNodesKnotsAndPoints)
{
    // 4 x 2 nodes, 3 x 2 rational points; a double for each node whose
    // lower or left neighbour holds another knot: 2 in u, 4 in v.
    zq_surface* s = o_srf_make_srf(3, 2, 1, 1, 1, 1);
    int expected = sizeof(zq_surface) + 8 * sizeof(zq_snode) + 6 * sizeof(double) + 6 * 4 * sizeof(double);
    EXPECT_EQ(zq_size((zq_ob*)s), expected);
    zq_delete_var(&s);
}

TEST_F(ZqSrfClass, DISABLED_WriteTheFuzzSeeds)
{
    zq_surface* s = o_srf_make_srf(3, 3, 3, 2, 2, 0);
    zq_test_write_seed("seed-surface", (zq_ob*)s);
    zq_delete_var(&s);
    zq_surface* r = o_srf_make_srf(3, 2, 2, 2, 1, -1);
    zq_test_write_seed("seed-surface-rational", (zq_ob*)r);
    zq_delete_var(&r);
}

}  // namespace
