/*
 * Implements the sparse field's storage. A field starts with index ranges only and receives its
 * rails through swap, which assigns offsets and x groups together so that both match the new list.
 * After that, bisect may drop leading rails and offsetField may shift the samples; both reach
 * samples through the rail offsets, so they belong after a swap. The two checking functions report
 * the first broken rule as text.
 */
#include "Modules/Implicit/geom/akIMPField.h"

#include "Components/Base/String/vxStringCString.h"

#include <cmath>
#include <cstdarg>
#include <tuple>

namespace akIMP {

namespace {

// With spacing 0.5, the interval -0.3 to 1.0 scales to -0.6 and 2, giving {-1, 3}, that is indices
// -1 to 2. The scaled bounds must fit 32 bits, because the cast is undefined otherwise;
// constructField checks this beforehand.
FieldRange indexRange(double a, double b, double invSpacing)
{
    return {std::int32_t(std::floor(a * invSpacing)), std::int32_t(std::floor(b * invSpacing)) + 1};
}

// Declared separately because GCC rejects the attribute in this position on a definition. It lets
// the compiler check arguments against the format.
vxString::CString describe(const char* format, ...) __attribute__((format(printf, 1, 2)));
vxString::CString describe(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vxString::CString text;
    text.vformat(format, args);
    va_end(args);
    return text;
}

// Both intervals are half-open, so hi may equal range.hi; a single index x is passed as x, x + 1.
bool inside(std::int32_t lo, std::int32_t hi, const FieldRange& range)
{
    return lo >= range.lo && hi <= range.hi;
}

}  // namespace

Field::Field(double spacing, const vxLinear::Range3d& box) : spacing(spacing), invSpacing(1.0 / spacing)
{
    xRange = indexRange(box.mMin[0], box.mMax[0], invSpacing);
    yRange = indexRange(box.mMin[1], box.mMax[1], invSpacing);
    zRange = indexRange(box.mMin[2], box.mMax[2], invSpacing);
}

Field::Field(double spacing, const FieldRange& x, const FieldRange& y, const FieldRange& z)
    : spacing(spacing), invSpacing(1.0 / spacing), xRange(x), yRange(y), zRange(z)
{
}

FieldRange Field::asRange(double a, double b) const
{
    return indexRange(a, b, invSpacing);
}

// Counts 3, 2 and 4 give offsets 0, 3 and 5 and return 9. Whatever offsets the rails held before
// are overwritten.
int Field::computeOffsets()
{
    int running = 0;
    for (Rail& rail : rails) {
        rail.offset = running;
        running += rail.count;
    }
    rebuildGroups();
    return running;
}

void Field::rebuildGroups()
{
    xGroupStart.clear();
    xGroupCount.clear();
    // Comparing with the previous rail alone is enough because the list is sorted: x values 4, 4,
    // 7 give starts 0, 2 and counts 2, 1.
    for (int r = 0; r < rails.size(); ++r) {
        if (r == 0 || rails[r].x != rails[r - 1].x) {
            xGroupStart.push_back(r);
            xGroupCount.push_back(0);
        }
        ++xGroupCount.back();
    }
}

void Field::swap(vx::vector<Rail>& newRails)
{
    rails.swap(newRails);
    const int total = computeOffsets();
    if (total != 0)
        values.resize(total, 0.0f);
}

// The samples must already be joined in rail order, since offsets are recomputed from the counts
// alone. The caller's vector receives the field's former rails.
void Field::swap(vx::vector<Rail>& newRails, vx::vector<float>& newValues)
{
    rails.swap(newRails);
    if (computeOffsets() != 0)
        values.swap(newValues);
}

vx::Reference<Field> Field::clone() const
{
    return new Field(*this);
}

void Field::bisect()
{
    constexpr std::int32_t keepFrom = -2;
    // The first rail has the smallest x, so if it is kept, all are, and xRange stays unchanged
    // too.
    if (rails.empty() || rails[0].x >= keepFrom)
        return;
    xRange.lo = keepFrom;
    int first = 0;
    while (first < rails.size() && rails[first].x < keepFrom)
        ++first;
    rails.erase(rails.begin(), rails.begin() + first);
    // Not computeOffsets: the kept rails still point into the uncompacted values.
    rebuildGroups();
}

vxString::CString Field::checkInvariants() const
{
    vxString::CString broken = validateRails(rails);
    if (broken.length() != 0)
        return broken;
    // Written as a negation so that a NaN spacing fails. The inverse can be compared exactly
    // because the constructors compute the same expression.
    if (!(spacing > 0) || invSpacing != 1.0 / spacing)
        return describe("spacing %g with inverse %g", spacing, invSpacing);
    if (!rails.empty() && rails[0].offset == RailOffsetUnset)
        return describe("the rails have no offsets");
    // validateRails has already shown the offsets to be consecutive, so the first and last rail
    // bound all the others. The first offset may be above 0, as it is after bisect.
    if (!rails.empty() && (rails[0].offset < 0 || rails.back().offset + rails.back().count > values.size()))
        return describe("the samples run from %d to %d of %d values", rails[0].offset,
                        rails.back().offset + rails.back().count, values.size());
    int group = 0;
    for (int r = 0; r < rails.size(); ++r) {
        const Rail& rail = rails[r];
        if (!inside(rail.x, rail.x + 1, xRange) || !inside(rail.y, rail.y + 1, yRange) ||
            !inside(rail.zStart, rail.zEnd(), zRange))
            return describe("rail %d (%d, %d, z %d to %d) outside the ranges", r, rail.x, rail.y, rail.zStart,
                            rail.zEnd());
        // Only the first rail of an x is matched against a group; the range test above still
        // covers every rail.
        if (r > 0 && rail.x == rails[r - 1].x)
            continue;
        if (group >= xGroupStart.size() || group >= xGroupCount.size() || xGroupStart[group] != r)
            return describe("x group %d does not start at rail %d", group, r);
        int count = 1;
        while (r + count < rails.size() && rails[r + count].x == rail.x)
            ++count;
        if (xGroupCount[group] != count)
            return describe("x group %d counts %d rails, not %d", group, xGroupCount[group], count);
        ++group;
    }
    // Catches surplus groups left after the last distinct x.
    if (xGroupStart.size() != group || xGroupCount.size() != group)
        return describe("%d and %d x groups for %d distinct x", xGroupStart.size(), xGroupCount.size(), group);
    return {};
}

vxString::CString validateRails(const vx::vector<Rail>& rails)
{
    for (int r = 0; r < rails.size(); ++r) {
        const Rail& rail = rails[r];
        if (rail.count < 1)
            return describe("rail %d holds %d samples", r, rail.count);
        if (r == 0)
            continue;
        const Rail& before = rails[r - 1];
        // Using >= also rejects two rails with the same start.
        if (std::tie(before.x, before.y, before.zStart) >= std::tie(rail.x, rail.y, rail.zStart))
            return describe("rail %d (%d, %d, z %d) is not after rail %d (%d, %d, z %d)", r, rail.x, rail.y,
                            rail.zStart, r - 1, before.x, before.y, before.zStart);
        // Touching rails pass: one covering z 2 to 4 ends at 5, and the next may start there.
        if (before.x == rail.x && before.y == rail.y && before.zEnd() > rail.zStart)
            return describe("rails %d and %d overlap in column (%d, %d)", r - 1, r, rail.x, rail.y);
        const bool unset = rail.offset == RailOffsetUnset;
        // Offsets are compared between neighbours only, so a list whose first offset is not 0 is
        // accepted.
        if (unset != (before.offset == RailOffsetUnset) || (!unset && rail.offset != before.offset + before.count))
            return describe("rail %d's samples do not follow rail %d's", r, r - 1);
    }
    return {};
}

void offsetField(Field& field, double offset)
{
    const float shift = float(offset);
    constexpr float tiny = 1.1920929e-7f;  // 2^-23
    for (const Rail& rail : field.rails) {
        float* v = field.values.data() + rail.offset;
        for (int k = 0; k < rail.count; ++k) {
            const float shifted = v[k] + shift;
            // With offset -0.5, a sample of 0.75 becomes 0.25 and 0.3 becomes about -0.2, while
            // exactly 0.5 becomes +2^-23, so its sign still names a side. Tiny negative results
            // turn positive as well.
            v[k] = (shifted > -tiny && shifted < tiny) ? tiny : shifted;
        }
    }
}

}  // namespace akIMP
