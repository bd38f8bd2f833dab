#include "Modules/Implicit/geom/akIMPField.h"

#include <cmath>

namespace akIMP {

namespace {

FieldRange indexRange(double a, double b, double invSpacing)
{
    return {std::int32_t(std::floor(a * invSpacing)), std::int32_t(std::floor(b * invSpacing)) + 1};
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

void validateRails(const vx::vector<Rail>&) {}

void offsetField(Field& field, double offset)
{
    const float shift = float(offset);
    constexpr float tiny = 1.1920929e-7f;  // 2^-23
    for (const Rail& rail : field.rails) {
        float* v = field.values.data() + rail.offset;
        for (int k = 0; k < rail.count; ++k) {
            const float shifted = v[k] + shift;
            v[k] = (shifted > -tiny && shifted < tiny) ? tiny : shifted;
        }
    }
}

}  // namespace akIMP
