/*
 * Pins down the class registry and the generic calls that dispatch through it. A class is found by
 * id or name, its parent ids form a chain that ends at 0, and a call on an object looks up the
 * method in the class record. Failures of the dispatch itself come back as negative codes, while a
 * class's own check and compare results are positive, with 500 added for compare. The tests cover
 * both kinds, the message texts built from them, and the behaviour of classes that have little or
 * nothing of their own.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_o_list.h"
#include "Components/ZQ/src/zq_o_point.h"

#include <cstring>

namespace {

using ZqObject = ZqTest;

TEST_F(ZqObject, RegistryHoldsAllClasses)
{
    // The position in the list is the class id, and 0 stands for no class. Inserting a name shifts
    // all later ids, so parents below must stay in step.
    const char* names[] = {nullptr,
                           "ZQ_OB",
                           "ZQ_GOB",
                           "ZQ_POB",
                           "ZQ_POB1",
                           "ZQ_POB2",
                           "ZQ_LIST",
                           "ZQ_POINT",
                           "ZQ_CP_LIST",
                           "ZQ_CPL_LIST",
                           "ZQ_SP_ARRAY",
                           "ZQ_SPLINE",
                           "ZQ_CURVE",
                           "ZQ_CRVS_LIST",
                           "ZQ_XCC_HEADER",
                           "ZQ_MESH",
                           "ZQ_MESHVERTEX",
                           "ZQ_MESHEDGE",
                           "ZQ_MESHFACE",
                           "ZQ_TRIBEZIER",
                           "ZQ_SURFACE",
                           "ZQ_SRFS_LIST",
                           "ZQ_XCS_HEADER",
                           "ZQ_XSS_3D_HEADER",
                           "ZQ_XSS_HEADER",
                           "ZQ_TEDGE",
                           "ZQ_BOUNDARY",
                           "ZQ_FACE",
                           "ZQ_SHELL",
                           "ZQ_PART",
                           "ZQ_ASSEMBLY",
                           "ZQ_XFF_HEADER",
                           "ZQ_PLATE",
                           "ZQ_TSS_MESH",
                           "ZQ_COMPACT_SURFACE",
                           "ZQ_COMPACT_SPLINE"};
    // The parent id for each id. ZQ_SPLINE, id 11, has parent 4, and from there the chain runs 3,
    // 2, 1, 0.
    int parents[] = {0, 0, 1, 2, 3, 3, 2, 2, 2, 2, 2, 4, 4, 2, 1, 2, 2, 4,
                     5, 5, 5, 2, 1, 1, 1, 4, 2, 5, 2, 2, 2, 1, 2, 2, 5, 4};
    for (int id = 1; id <= 35; ++id) {
        // Stops at the first wrong or missing name, before the class record is dereferenced below.
        ASSERT_STREQ(zq_name(id), names[id]) << id;
        EXPECT_EQ(zq_id(names[id]), id);
        EXPECT_EQ(zq_get_class_record(id)->parent, parents[id]) << id;
    }
    // The whole name has to match, so a trailing space is enough to miss.
    EXPECT_EQ(zq_id("ZQ_SURFACE "), 0);
    EXPECT_EQ(zq_id(nullptr), 0);
    EXPECT_EQ(zq_name(0), nullptr);
    EXPECT_EQ(zq_name(64), nullptr);
    EXPECT_EQ(zq_name(-1), nullptr);
    // 50 belongs to no class, and it is answered like the ids 64 and -1.
    EXPECT_EQ(zq_name(50), nullptr);
    EXPECT_EQ(zq_get_class_record(-5), nullptr);
}

TEST_F(ZqObject, ChildFollowsParents)
{
    struct {
        // A class counts as its own child, but 0 is no ancestor of anything. Class 14 hangs
        // directly under 1 and so is no child of 2, while 20 reaches 1 through 5, 3 and 2.
        int id, ancestor, want;
    } cases[] = {{11, 4, 1}, {11, 5, 0}, {11, 11, 1}, {11, 0, 0}, {0, 1, 0}, {20, 1, 1},
                 {18, 5, 1}, {14, 2, 0}, {64, 1, 0},  {-1, 1, 0}, {50, 1, 0}};
    for (auto& c : cases)
        EXPECT_EQ(zq_child(c.id, c.ancestor), c.want) << c.id << " " << c.ancestor;
}

// Each failing call spoils one argument, so every code has one cause: 4 for an id without a
// record, 1 for the parent, 3 for the size and 2 for the name.
TEST_F(ZqObject, CheckClassRecord)
{
    EXPECT_EQ(zq_check_class_rec(ZQ_POINT_ID, 2, "ZQ_POINT", sizeof(zq_point)), 0);
    EXPECT_EQ(zq_check_class_rec(50, 2, "ZQ_POINT", sizeof(zq_point)), 4);
    EXPECT_EQ(zq_check_class_rec(ZQ_POINT_ID, 3, "ZQ_POINT", sizeof(zq_point)), 1);
    EXPECT_EQ(zq_check_class_rec(ZQ_POINT_ID, 2, "ZQ_POINT", 3), 3);
    EXPECT_EQ(zq_check_class_rec(ZQ_POINT_ID, 2, "ZQ_POINTS", sizeof(zq_point)), 2);
}

TEST_F(ZqObject, GenericCallCodes)
{
    // The codes for check follow the steps of the lookup: no object, id 0, an id without a class,
    // and a class without a check method.
    EXPECT_EQ(zq_check(nullptr), -1);
    zq_ob blank = {0};
    EXPECT_EQ(zq_check(&blank), -2);
    zq_ob unknown = {40};
    EXPECT_EQ(zq_check(&unknown), -3);
    zq_ob bare = test_bare_object();  // registered, no methods
    EXPECT_EQ(zq_check(&bare), -4);

    zq_ob* a = zq_create(ZQ_OB_ID);
    zq_ob* p = (zq_ob*)zq_bld_pt(2, nullptr);
    EXPECT_EQ(zq_check(a), 0);
    // Two null pointers are equal. Otherwise the code tells which side is null, -1 for the first
    // and -2 for the second. Then come an unknown class, -3, and two different classes, -4.
    EXPECT_EQ(zq_compare(nullptr, nullptr), 0);
    EXPECT_EQ(zq_compare(nullptr, a), -1);
    EXPECT_EQ(zq_compare(a, nullptr), -2);
    EXPECT_EQ(zq_compare(&unknown, a), -3);
    EXPECT_EQ(zq_compare(a, p), -4);
    zq_delete(&a);
    EXPECT_EQ(a, nullptr);
    zq_delete(&p);

    zq_ob* none = nullptr;
    // Deleting a null object, or passing no pointer at all, is allowed and answers null.
    EXPECT_EQ(zq_delete(&none), nullptr);
    EXPECT_EQ(zq_delete(nullptr), nullptr);
    // A class that is registered but has no methods cannot create objects, just like an id that is
    // not registered.
    EXPECT_EQ(zq_create(TEST_BARE_ID), nullptr);
    EXPECT_EQ(zq_create(unknown.id), nullptr);
    EXPECT_EQ(zq_copy(nullptr), nullptr);
    EXPECT_EQ(zq_count(nullptr), 0);
    EXPECT_EQ(zq_size(nullptr), 0);
}

TEST_F(ZqObject, CompareAddsFiveHundred)
{
    zq_list* x = (zq_list*)zq_create(ZQ_LIST_ID);
    zq_list* y = (zq_list*)zq_create(ZQ_LIST_ID);
    // One list gets an element and the other stays empty. The list's own code for different
    // lengths is 1, and the generic call returns 501, which zq_message turns back into 1.
    zq_list_app(x, zq_create(ZQ_OB_ID), 1);
    EXPECT_EQ(zq_compare((zq_ob*)x, (zq_ob*)y), 501);
    EXPECT_STREQ(zq_message((zq_ob*)x, 501), "1: Lists have different lengths");
    zq_delete_var(&x);
    zq_delete_var(&y);
}

// A number of 500 or more is read as a compare result and reduced by 500 before its text is looked
// up. Check and compare texts are separate: 1 has a text for ZQ_OB, but 501 has none and is
// reported as number 1.
TEST_F(ZqObject, Messages)
{
    zq_ob* ob = zq_create(ZQ_OB_ID);
    EXPECT_STREQ(zq_message(ob, 0), "No errors or differences detected in ZQ_OB object.\n");
    EXPECT_STREQ(zq_message(ob, 500), "No errors or differences detected in ZQ_OB object.\n");
    EXPECT_STREQ(zq_message(ob, 1), "1: The ZQ_OB object class record is corrupt.");
    EXPECT_STREQ(zq_message(ob, 2), "No ZQ_OB message for number 2.\n");
    EXPECT_STREQ(zq_message(ob, -3), "No ZQ_OB message for number -3.\n");
    EXPECT_STREQ(zq_message(ob, 501), "No ZQ_OB message for number 1.\n");
    EXPECT_STREQ(zq_message(nullptr, 1), "Unknown object ID.\n");
    zq_ob bare = test_bare_object();  // a class without message tables
    EXPECT_STREQ(zq_message(&bare, 3), "No TEST_BARE message for number 3.\n");
    zq_delete(&ob);

    // The object carries nothing but an id, because the text depends on the class alone.
    zq_ob curve = {ZQ_POB1_ID};
    EXPECT_STREQ(zq_message(&curve, 1), "1: The ZQ_POB1 class record has been corrupted.");
    EXPECT_STREQ(zq_message(&curve, 0 + 500), "No errors or differences detected in ZQ_POB1 object.\n");
}

// Objects of the two abstract classes can be created, copied and deleted, but have no geometry.
// The missing methods do not answer alike: a curve's domain and evaluation give -1, while a
// surface's evaluation gives 0.
TEST_F(ZqObject, AbstractDefaults)
{
    zq_ob* c = zq_create(ZQ_POB1_ID);
    zq_ob* s = zq_create(ZQ_POB2_ID);
    double out[4];
    EXPECT_EQ(zq_domain(c, out), -1);
    double* values[1] = {out};
    EXPECT_EQ(zq_eval1_n(0.0, c, 1, 0, values), -1);
    EXPECT_EQ(zq_eval2_n(0.0, 0.0, s, 1, 0, values), 0);
    // Starting at 7 shows that the call writes both counts and does not just leave them alone.
    int nu = 7, nv = 7;
    EXPECT_EQ(zq_span2_count(s, &nu, &nv), 0);
    EXPECT_EQ(nu, 0);
    EXPECT_EQ(nv, 0);
    EXPECT_EQ(zq_domain_dim(c), 1);
    EXPECT_EQ(zq_domain_dim(s), 2);
    EXPECT_EQ(zq_size(c), (int)sizeof(zq_ob));
    zq_ob* copy = zq_copy(c);
    EXPECT_EQ(copy->id, ZQ_POB1_ID);
    zq_delete(&copy);
    zq_delete(&c);
    zq_delete(&s);
}

// Fixes the answers given when nothing has been set: 1 for the edge to surface tolerance and for
// the pedge test, 0 for the other five.
TEST_F(ZqObject, CheckOptions)
{
    EXPECT_EQ(zq_o_check_srf_kinks_allowed(), 0);
    EXPECT_EQ(zq_o_check_edge_kinks_allowed(), 0);
    EXPECT_EQ(zq_o_check_edge_srf_tolerance_allowed(), 1);
    EXPECT_EQ(zq_o_check_empty_face_boundaries_allowed(), 0);
    EXPECT_EQ(zq_o_check_bad_normals_allowed(), 0);
    EXPECT_EQ(zq_o_check_bad_boundary_orientation_allowed(), 0);
    EXPECT_EQ(zq_o_check_pedge_outside_test(), 1);
}

}  // namespace
