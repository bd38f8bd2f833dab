/*
 * Checks the ZQ point: its builder, its byte stream, its check and compare codes, its motions and
 * its drawing. A point's box has no coordinates of its own; its minimum and maximum are the
 * point's array, which shapes the stream, copy and box tests. Several tests apply calls to one
 * point in sequence, so each expected value depends on the steps before it. The display test sets
 * the global draw_pt callback and has to clear it again.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_o_point.h"

namespace {

using ZqPoint = ZqTest;

zq_point* point3(double x, double y, double z)
{
    // With null as storage the builder supplies a zeroed array of its own.
    zq_point* p = zq_bld_pt(3, nullptr);
    p->array[0] = x, p->array[1] = y, p->array[2] = z;
    return p;
}

TEST_F(ZqPoint, Builder)
{
    zq_point* p = zq_bld_pt(3, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->array[0], 0.0);
    EXPECT_EQ(p->array[2], 0.0);
    EXPECT_EQ(zq_check((zq_ob*)p), 0);
    zq_delete_var(&p);
    double stack[2];
    // No dimension but a storage pointer is refused, whereas a negative dimension without storage
    // is taken as 0 and gives an empty point.
    EXPECT_EQ(zq_bld_pt(0, stack), nullptr);
    p = zq_bld_pt(-2, nullptr);
    EXPECT_EQ(p->dim, 0);
    EXPECT_EQ(p->array, nullptr);
    EXPECT_EQ(zq_check((zq_ob*)p), 0);
    zq_delete_var(&p);
}

TEST_F(ZqPoint, StreamOfFortyOneBytes)
{
    zq_point* p = point3(1, 2, -0.5);
    std::string bytes = zq_test_write((zq_ob*)p);
    // The name with its zero takes 9 bytes, the dimension 4, three doubles 24 and the box flag 4,
    // together 41.
    ASSERT_EQ(bytes.size(), 41u);
    EXPECT_EQ(hex(bytes), hex(std::string("ZQ_POINT\0", 9)) + "00000003"
                                                              "3FF0000000000000"
                                                              "4000000000000000"
                                                              "BFE0000000000000"
                                                              "00000000");
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)p, back), 0);
    EXPECT_EQ(((zq_point*)back)->box, nullptr);
    zq_delete(&back);

    // With a box: it reads back as the degenerate box on the point itself.
    ASSERT_NE(zq_box((zq_ob*)p), nullptr);
    bytes = zq_test_write((zq_ob*)p);
    // The flag sits at offset 9 + 4 + 24 = 37, and nothing follows it: the box's corners are not
    // stored, as they repeat the coordinates.
    EXPECT_EQ(hex(bytes.substr(37)), "00000001");
    zq_point* boxed = (zq_point*)zq_test_read(bytes);
    ASSERT_NE(boxed, nullptr);
    ASSERT_NE(boxed->box, nullptr);
    // These compare addresses, not values: both corners point at the point's own array.
    EXPECT_EQ(boxed->box->min, boxed->array);
    EXPECT_EQ(boxed->box->max, boxed->array);
    EXPECT_EQ(zq_check((zq_ob*)boxed), 0);
    zq_delete_var(&boxed);
    zq_delete_var(&p);
}

TEST_F(ZqPoint, HostileStreams)
{
    std::string name("ZQ_POINT\0", 9);
    // A one-dimensional point at 0 without a box, 25 bytes long. It must read, so that the
    // failures below come down to what each case changes.
    std::string good = name + std::string("\0\0\0\1", 4) + std::string(8, '\0') + std::string(4, '\0');
    zq_ob* ok = zq_test_read(good);
    ASSERT_NE(ok, nullptr);
    zq_delete(&ok);
    std::string cases[] = {
        good.substr(0, 20),                                      // truncated coordinates
        good.substr(0, good.size() - 1),                         // truncated box flag
        name + std::string("\xff\xff\xff\xff", 4),               // negative dimension
        name + std::string("\x7f\xff\xff\xff", 4) + "12345678",  // huge dimension, short stream
        name + std::string("\0\0\0\1", 4) + std::string(8, '\0') + std::string("\0\0\0\2", 4),  // bad flag
    };
    for (auto& bytes : cases)
        EXPECT_EQ(zq_test_read(bytes), nullptr) << hex(bytes);
    // With dimension 0 the stream may end right after the dimension; neither coordinates nor a box
    // flag are expected.
    zq_ob* empty = zq_test_read(name + std::string(4, '\0'));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(((zq_point*)empty)->dim, 0);
    zq_delete(&empty);
}

TEST_F(ZqPoint, ChecksAndCompares)
{
    zq_point *p = point3(1, 2, 3), *q = point3(1, 2, 3);
    EXPECT_EQ(zq_compare((zq_ob*)p, (zq_ob*)q), 0);
    // The codes follow the order of comparison: 501 for the dimension, 502 for an absent array,
    // 504 for a coordinate.
    q->array[1] = 2.5;
    EXPECT_EQ(zq_compare((zq_ob*)p, (zq_ob*)q), 504);
    zq_point* flat = zq_bld_pt(2, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)p, (zq_ob*)flat), 501);
    // Built on the stack to reach states the builder does not produce, and so never passed to a
    // delete call.
    zq_point bad = {ZQ_POINT_ID, 3, nullptr, nullptr};
    EXPECT_EQ(zq_check((zq_ob*)&bad), 3);
    EXPECT_EQ(zq_compare((zq_ob*)&bad, (zq_ob*)p), 502);
    // The array is still null, but the dimension is tested first, so 2 takes the place of 3.
    bad.dim = -1;
    EXPECT_EQ(zq_check((zq_ob*)&bad), 2);
    EXPECT_EQ(zq_copy((zq_ob*)&bad), nullptr);
    double coords[1] = {0};
    zq_point extra = {ZQ_POINT_ID, 0, nullptr, coords};
    EXPECT_EQ(zq_check((zq_ob*)&extra), 4);
    EXPECT_STREQ(zq_message((zq_ob*)&extra, 4), "4: ->dim equals 0, but ->array is not NULL");
    zq_delete_var(&p);
    zq_delete_var(&q);
    zq_delete_var(&flat);
}

TEST_F(ZqPoint, CopyOwnsItsBox)
{
    zq_point* p = point3(4, 5, 6);
    zq_box((zq_ob*)p);
    zq_point* c = (zq_point*)zq_copy((zq_ob*)p);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->box, nullptr);
    // The copy's box must point into the copy's array; pointing into the original's would leave it
    // dangling once p is deleted.
    EXPECT_EQ(c->box->min, c->array);
    EXPECT_EQ(c->box->min[2], 6.0);
    EXPECT_EQ(zq_check((zq_ob*)c), 0);
    zq_delete_var(&c);  // frees everything it holds (the sanitizer would see a leak)
    zq_delete_var(&p);
}

TEST_F(ZqPoint, Transformations)
{
    zq_point* p = point3(1, 2, 3);
    double O[3] = {0, 0, 0}, N[3] = {0, 0, 1}, V[3] = {1, 1, 1};
    // The mirror in z = 0 gives (1, 2, -3), doubling about (1, 1, 1) gives (1, 3, -7), and the
    // translation gives (2, 4, -6).
    EXPECT_EQ(zq_mirror((zq_ob*)p, O, N), 0);
    EXPECT_EQ(p->array[2], -3.0);
    EXPECT_EQ(zq_scale((zq_ob*)p, V, 2.0), 0);
    EXPECT_EQ(p->array[0], 1.0);
    EXPECT_EQ(p->array[1], 3.0);
    EXPECT_EQ(zq_translate((zq_ob*)p, V), 0);
    EXPECT_EQ(p->array[1], 4.0);
    // The first row adds 1 and the last makes the fourth coordinate 2, so x becomes (2 + 1) / 2 =
    // 1.5.
    double r0[4] = {1, 0, 0, 1}, r1[4] = {0, 1, 0, 0}, r2[4] = {0, 0, 1, 0}, r3[4] = {0, 0, 0, 2};
    double* M[4] = {r0, r1, r2, r3};
    EXPECT_EQ(zq_transform((zq_ob*)p, M), 0);
    EXPECT_EQ(p->array[0], 1.5);
    // A zero last row makes the fourth coordinate 0, which cannot be divided by; the call must
    // fail before it stores anything.
    double infinite[4] = {0, 0, 0, 0};
    M[3] = infinite;
    EXPECT_EQ(zq_transform((zq_ob*)p, M), -1);
    EXPECT_EQ(p->array[0], 1.5);  // unchanged
    M[3] = nullptr;
    EXPECT_EQ(zq_transform((zq_ob*)p, M), -1);
    double box_min[3];
    // Either corner may be left out by passing null.
    EXPECT_EQ(zq_box_get((zq_ob*)p, box_min, nullptr), 0);
    EXPECT_EQ(box_min[0], 1.5);
    // A point's box follows from its coordinates, so it cannot be set, even to the value it
    // already has.
    EXPECT_EQ(zq_box_set((zq_ob*)p, box_min, box_min), -1);

    zq_point* line = zq_bld_pt(1, nullptr);
    EXPECT_EQ(zq_mirror((zq_ob*)line, O, N), -1);  // one dimension: no mirror
    zq_delete_var(&line);
    zq_delete_var(&p);
}

TEST_F(ZqPoint, TransformWithCrossTerms)
{
    zq_point* p = point3(4, 5, 6);
    // A third of a turn about (1, 1, 1), then a translation by (1, 2, 3).
    double r0[4] = {0, 0, 1, 1}, r1[4] = {1, 0, 0, 2}, r2[4] = {0, 1, 0, 3}, r3[4] = {0, 0, 0, 1};
    double* M[4] = {r0, r1, r2, r3};
    // Each result needs another old coordinate: x = 6 + 1, y = 4 + 2, z = 5 + 3. Overwriting x
    // with 7 before computing y would give 9 instead of 6.
    EXPECT_EQ(zq_transform((zq_ob*)p, M), 0);
    EXPECT_EQ(p->array[0], 7.0);
    EXPECT_EQ(p->array[1], 6.0);
    EXPECT_EQ(p->array[2], 8.0);
    zq_delete_var(&p);
}

// Global because the callback is a plain function that gets nothing but the coordinates.
double o_point_drawn[4];
int draw(const double* xyzw)
{
    for (int i = 0; i < 4; ++i)
        o_point_drawn[i] = xyzw[i];
    return 0;
}

TEST_F(ZqPoint, DisplayAndPrint)
{
    zq_point* p = zq_bld_pt(2, nullptr);
    p->array[0] = 7;
    // Without a callback there is nothing to draw with, and the display reports -1.
    EXPECT_EQ(zq_display((zq_ob*)p), -1);
    draw_pt = draw;
    EXPECT_EQ(zq_display((zq_ob*)p), 0);
    // Cleared again because the pointer is global and would outlast this test.
    draw_pt = nullptr;
    EXPECT_EQ(o_point_drawn[0], 7.0);
    // The callback gets four values whatever the dimension: a 2D point is filled up with z = 0 and
    // a fourth coordinate of 1.
    EXPECT_EQ(o_point_drawn[2], 0.0);
    EXPECT_EQ(o_point_drawn[3], 1.0);
    PrintCapture capture;
    zq_print((zq_ob*)p, 2);
    const std::string& text = PrintCapture::text();
    EXPECT_NE(text.find("->dim          2\n"), std::string::npos);
    EXPECT_NE(text.find("( 7 0 )\n"), std::string::npos);
    EXPECT_EQ(zq_size((zq_ob*)p), (int)(sizeof(zq_point) + 2 * sizeof(double)));
    zq_delete_var(&p);
}

}  // namespace
