// Small hand-made fields for the field tests, and a brute-force look-up of
// their samples.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Modules/Implicit/geom/akIMPField.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace akIMPTest {

/// Success, or the first broken invariant of the field.
inline testing::AssertionResult holdsInvariants(const akIMP::Field& field)
{
    const vxString::CString broken = field.checkInvariants();
    if (broken.length() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << broken.asChar();
}

/// A rail given by its column, first z and samples.
struct RailSpec {
    int x, y, zStart;
    std::initializer_list<float> samples;
};

/// A field of spacing 1 over the given box holding the rails, in the order
/// given (callers list them sorted); the field is checked.
inline vx::Reference<akIMP::Field> makeField(akIMP::FieldRange x, akIMP::FieldRange y, akIMP::FieldRange z,
                                             std::initializer_list<RailSpec> specs)
{
    vx::Reference<akIMP::Field> field = new akIMP::Field(1.0, x, y, z);
    vx::vector<akIMP::Rail> rails;
    vx::vector<float> values;
    for (const RailSpec& s : specs) {
        rails.push_back({s.x, s.y, s.zStart, int(s.samples.size()), akIMP::RailOffsetUnset});
        for (float v : s.samples)
            values.push_back(v);
    }
    field->swap(rails, values);
    EXPECT_TRUE(holdsInvariants(*field));
    return field;
}

/// The stored sample at grid point (x, y, z), by a linear search.
inline std::optional<float> sampleAt(const akIMP::Field& f, int x, int y, int z)
{
    for (const akIMP::Rail& r : f.rails)
        if (r.x == x && r.y == y && r.zStart <= z && z < r.zEnd())
            return f.values[r.offset + z - r.zStart];
    return std::nullopt;
}

}  // namespace akIMPTest
