/*
 * Checks the static sTypeUtil records and small function wrappers through which the containers
 * handle elements by address. The assertions on destroy, copy and layout entries read the records
 * only, while the zero-default test runs a real vector and another calls the address functions
 * directly.
 */
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxPair.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include "vxTestElements.h"

#include <gtest/gtest.h>

namespace vxTestPlain {
struct Vertex {
    float x, y, z;
};
}  // namespace vxTestPlain

VX_DECLARE_PLAIN(vxTestPlain::Vertex);

namespace {

TEST(TypeUtil, PlainTypesNeedNoDestroyCalls)
{
    EXPECT_EQ(vx::vector<int>::sTypeUtil.destruct, nullptr);
    EXPECT_EQ(vx::vector<double*>::sTypeUtil.destructRange, nullptr);
    EXPECT_EQ(vx::vector<vxTestPlain::Vertex>::sTypeUtil.destruct, nullptr);
    EXPECT_EQ(vx::list<vxTestPlain::Vertex>::sTypeUtil.destruct, nullptr);
    // Pairs are not plain, even of plain members.
    EXPECT_NE((vx::vector<vx::pair<int, int>>::sTypeUtil.destruct), nullptr);
    EXPECT_NE(vx::vector<vxTest::Counted>::sTypeUtil.destructRange, nullptr);
}

TEST(TypeUtil, AllPointersShareOneCopy)
{
    EXPECT_EQ(vx::vector<int*>::sTypeUtil.copyConstruct, vx::vector<const char*>::sTypeUtil.copyConstruct);
    EXPECT_EQ(vx::vector<int*>::sTypeUtil.copyConstructRange,
              vx::vector<vxTest::Counted**>::sTypeUtil.copyConstructRange);
    EXPECT_EQ(vx::vector<int*>::sTypeUtil.elementSize, int(sizeof(void*)));
}

TEST(TypeUtil, ScalarsDefaultToZero)
{
    vx::vector<double> d(3, 1.5);
    // Filling with 1.5 before clearing means the zeros must be written by resize, not left over
    // from what the storage held.
    d.clear();
    d.resize(3);
    EXPECT_EQ(d, (vx::vector<double>{0, 0, 0}));
    vx::vector<int*> p(2);
    EXPECT_EQ(p[1], nullptr);
}

TEST(TypeUtil, FunctionsOnAddresses)
{
    int a = 1, b = 2;
    EXPECT_TRUE((vx::binary_function_as_pointer<vx::less<int>, int>::eval(&a, &b)));
    EXPECT_FALSE((vx::binary_function_as_pointer<vx::less<int>, int>::eval(&b, &a)));
    const double values[6] = {};
    // The difference counts elements, not bytes: index 5 minus index 1 gives 4. It is signed, as
    // the reversed pair below needs.
    EXPECT_EQ(vx::subtract_pointers<sizeof(double)>::eval(values + 5, values + 1), 4);
    EXPECT_EQ(vx::subtract_pointers<sizeof(double)>::eval(values, values + 2), -2);
}

TEST(TypeUtil, NodeLayoutsFollowTheLinks)
{
    EXPECT_EQ(vx::list<char>::sTypeUtil.elementOffset, int(2 * sizeof(void*)));
    // Two links and one char make 17 bytes with 8-byte pointers, so the size is not rounded up to
    // pointer alignment.
    EXPECT_EQ(vx::list<char>::sTypeUtil.nodeSize, int(2 * sizeof(void*)) + 1);
}

}  // namespace
