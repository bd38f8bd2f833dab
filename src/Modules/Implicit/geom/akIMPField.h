// akIMP::Field, a scalar field sampled sparsely on a regular grid anchored at
// the world origin: grid point (x, y, z) is the world point (x h, y h, z h),
// and samples are stored as rails, runs of consecutive samples along z.
//
// Invariants, which validateRails and Field::checkInvariants check:
//   - rails are sorted by (x, y, zStart), each holds at least one sample, and
//     the rails of one column are disjoint;
//   - each rail's samples follow the previous rail's in `values`, from
//     offset 0 (bisect leaves the dropped rails' samples in front), and
//     `values` holds them all; while a list is being built every offset is
//     still unset;
//   - every rail lies inside the three index ranges;
//   - the x groups name each distinct x's first rail and rail count.
// A grid point on no rail has no sample. A field built from segments stores
// only positive samples; after offsetField a sample holds field - iso and a
// missing one stands for -iso. A field is read-only once built, except that
// the owner of a fresh sum may bisect and offset it before sharing it. Fields
// are shared between threads for reading, so their count is the thread-safe
// one.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Thread/vxThreadReferenceCount.h"

#include <cstdint>

namespace vxString {
class CString;
}

namespace akIMP {

/// Grid indices lo to hi - 1; empty when hi <= lo.
struct FieldRange {
    std::int32_t lo = 0;
    std::int32_t hi = 0;

    std::int32_t size() const { return hi - lo; }
    bool empty() const { return hi <= lo; }
    bool operator==(const FieldRange& o) const { return lo == o.lo && hi == o.hi; }
};

/// Marks a rail whose offset the field has not assigned yet.
inline constexpr std::int32_t RailOffsetUnset = -777;

/// One maximal run of stored samples in the grid column (x, y): z indices
/// zStart to zStart + count - 1, stored from values[offset] on.
struct Rail {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t zStart = 0;
    std::int32_t count = 0;
    std::int32_t offset = RailOffsetUnset;

    std::int32_t zEnd() const { return zStart + count; }
    bool operator==(const Rail& o) const
    {
        return x == o.x && y == o.y && zStart == o.zStart && count == o.count && offset == o.offset;
    }
};

class Field : public vxThread::ReferenceCount {
public:
    /// Ranges covering the box: lo = floor(min / h), hi = floor(max / h) + 1.
    Field(double spacing, const vxLinear::Range3d& box);
    Field(double spacing, const FieldRange& x, const FieldRange& y, const FieldRange& z);

    /// {floor(a / h), floor(b / h) + 1}.
    FieldRange asRange(double a, double b) const;
    /// Assigns the rail offsets as running sums, rebuilds the x groups and
    /// returns the total number of samples.
    int computeOffsets();
    /// Takes the rails; the values become that many zeros.
    void swap(vx::vector<Rail>& rails);
    /// Takes the rails and their samples, rail after rail.
    void swap(vx::vector<Rail>& rails, vx::vector<float>& values);
    /// An independent copy.
    vx::Reference<Field> clone() const;
    /// The first invariant above that does not hold, in words; empty when
    /// all hold. For tests: it walks every rail.
    vxString::CString checkInvariants() const;
    /// Drops the rails with x < -2 and moves xRange.lo to -2, for sums that
    /// straddle the symmetry plane; the values stay where they are.
    void bisect();

    double spacing;
    double invSpacing;
    FieldRange xRange, yRange, zRange;
    vx::vector<Rail> rails;
    vx::vector<float> values;
    /// Per distinct x among the rails, in increasing x: its first rail and
    /// how many rails share it.
    vx::vector<std::int32_t> xGroupStart;
    vx::vector<std::int32_t> xGroupCount;

private:
    void rebuildGroups();
};

/// The first invariant of a rail list that does not hold (order, counts,
/// disjoint columns, offsets all unset or consecutive), in words; empty when
/// all hold. Every rail list passes it, in debug builds, before a field takes
/// it.
vxString::CString validateRails(const vx::vector<Rail>& rails);

/// Adds offset (as a float) to every stored sample; a result within 2^-23 of
/// zero becomes +2^-23, so no sample of a shifted field is zero. Callers pass
/// the negated iso value.
void offsetField(Field& field, double offset);

}  // namespace akIMP
