// Element types for the container tests: a counted, heap-owning value that
// survives bytewise moves, so leaks and double destruction show under ASan.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace vxTest {

struct Counted {
    static inline int sLive = 0;

    Counted() : value(new int(0)) { ++sLive; }
    Counted(int v) : value(new int(v)) { ++sLive; }
    Counted(const Counted& other) : value(new int(*other.value)) { ++sLive; }
    Counted& operator=(const Counted& other)
    {
        *value = *other.value;
        return *this;
    }
    ~Counted()
    {
        delete value;
        --sLive;
    }
    int get() const { return *value; }
    friend bool operator==(const Counted& a, const Counted& b) { return *a.value == *b.value; }
    friend bool operator<(const Counted& a, const Counted& b) { return *a.value < *b.value; }

    int* value;
};

struct Shared : vx::ReferenceCount {
    static inline int sLive = 0;
    Shared() { ++sLive; }
    ~Shared() override { --sLive; }
};

}  // namespace vxTest
