// Shared helpers of the kernel tests: start-up, memory streams, captured
// print output and small test classes registered in free class slots.
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Starts the kernel once for every test.
class ZqTest : public ::testing::Test {
protected:
    void SetUp() override { zq_init(); }
};

// The bytes zq_write produces for obj; "" when the write failed.
inline std::string zq_test_write(zq_ob* obj)
{
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    int r = zq_write(obj, f);
    fclose(f);
    std::string bytes(buf, len);
    free(buf);
    return r == 0 ? bytes : std::string();
}

// Writes obj as the fuzz seed tests/data/ZQ/corpus/<name>; run by hand
// (--gtest_also_run_disabled_tests) from the tests that build such objects.
inline void zq_test_write_seed(const char* name, zq_ob* obj)
{
    const std::string bytes = zq_test_write(obj);
    ASSERT_FALSE(bytes.empty());
    FILE* f = fopen((std::string(PLASMOR_TEST_DATA) + "/ZQ/corpus/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// zq_read over the given bytes.
inline zq_ob* zq_test_read(std::string bytes)
{
    FILE* f = bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(bytes.data(), bytes.size(), "rb");
    zq_ob* obj = zq_read(f);
    fclose(f);
    return obj;
}

// Counts the memory hook's allocations and frees while alive.
class AllocCount {
public:
    AllocCount()
    {
        allocs() = frees() = 0;
        old_al_ = zq_al_mem;
        old_dal_ = zq_dal_mem;
        zq_al_mem = al;
        zq_dal_mem = dal;
    }
    ~AllocCount()
    {
        zq_al_mem = old_al_;
        zq_dal_mem = old_dal_;
    }
    static int& allocs()
    {
        static int n;
        return n;
    }
    static int& frees()
    {
        static int n;
        return n;
    }

private:
    static void* al(int size)
    {
        ++allocs();
        return zq_al_mem_default(size);
    }
    static void dal(void** var, int size)
    {
        if (var && *var)
            ++frees();
        zq_dal_mem_default(var, size);
    }
    void* (*old_al_)(int);
    void (*old_dal_)(void**, int);
};

// Collects what goes through the print hook while it lives.
class PrintCapture {
public:
    PrintCapture()
    {
        old_ = zq_init_prstr(capture);
        text().clear();
    }
    ~PrintCapture() { zq_init_prstr(old_); }
    static std::string& text()
    {
        static std::string t;
        return t;
    }

private:
    static int capture(const char* s)
    {
        text() += s;
        return 0;
    }
    zq_prstr_fn old_;
};

inline std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Test classes in free slots (see zq_test_classes.cpp).
// TEST_BARE has a name and nothing else: every generic call on it gives its
// neutral or failing code.
enum { TEST_POLYLINE_ID = 60, TEST_CONE_ID = 61, TEST_RIDGE_ID = 62, TEST_BARE_ID = 63 };

// A 3-D polyline P0 (t = 0), P1 (t = 0.5), P2 (t = 1) restricted to the
// domain [a, b]; two spans broken at 0.5. divide and copy work on the
// domain only.
struct test_polyline {
    int id;
    double a, b;
    double P[3][3];
};
test_polyline* test_polyline_new(const double P0[3], const double P1[3], const double P2[3]);

// S(u, v) = (v cos u, v sin u, v) on [0, 1]^2: a pole along v = 0.
// Counts its onetwo calls.
zq_ob* test_cone_new();
extern int test_cone_onetwo_calls;
extern int test_cone_spans_u;

// S(u, v) = (u, v, slope * max(u - 0.5, 0)): two planes meeting at u = 0.5,
// two spans in u, one in v.
zq_ob* test_ridge_new(double slope);

// An object of the bare test class, registered on first use.
zq_ob test_bare_object();

// Installs a one-span Bezier evaluator into the spline class while alive.
class SplineEvalScope {
public:
    SplineEvalScope();
    ~SplineEvalScope();

private:
    zq_eval1_fn old_;
};
