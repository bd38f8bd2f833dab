#include "Modules/Implicit/geom/akIMPFieldConstruct.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearIntersect.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace akIMP {

namespace {

using vxLinear::AffineMatrix;
using vxLinear::ParamLine;
using vxLinear::Point;
using vxLinear::Vector;

// Each thread samples its own block of x columns into its own lists; the
// blocks are in x order, so joining them in thread order keeps the rails
// sorted.
class ConstructAlg : public vxUtil::ThreadedAlg {
public:
    ConstructAlg(const Segment& segment, const Cylinder& cylinder, Field& field)
        : mSegment(segment), mCylinder(cylinder), mField(field)
    {
        const vxLinear::Normal axis = cylinder.axis.mDirection.normalized();
        mToCylinder.rotate(axis, vxLinear::Normal::z);
        mToCylinder.translate(-cylinder.axis.mOrigin.asVector());
        mColumnDirection = Vector::z * mToCylinder;
        mHeight = cylinder.axis.mDirection.length();
    }

    void initialize(int numThreads) override
    {
        mRails.resize(numThreads);
        mValues.resize(numThreads);
        // The calling thread is thread 0: asked here, a cancel that came
        // before the start reaches every thread, not only those that start
        // after thread 0 has asked.
        cancelled(0);
    }

    void threadFunc(int thread, int numThreads) override
    {
        if (cancelled(thread))
            return;
        const Field& f = mField;
        const vxUtil::ThreadRange block = vxUtil::threadRange(f.xRange.size(), thread, numThreads);
        vx::vector<float> column(std::max(f.zRange.size(), 0));
        for (int x = f.xRange.lo + block.begin; x < f.xRange.lo + block.end; ++x) {
            if (cancelled(thread))
                return;
            for (int y = f.yRange.lo; y < f.yRange.hi; ++y)
                sampleColumn(x, y, column, mRails[thread], mValues[thread]);
        }
    }

    void finalize() override
    {
        vx::vector<Rail> rails;
        vx::vector<float> values;
        int numRails = 0, numValues = 0;
        for (int t = 0; t < mRails.size(); ++t) {
            numRails += mRails[t].size();
            numValues += mValues[t].size();
        }
        rails.reserve(numRails);
        values.reserve(numValues);
        for (int t = 0; t < mRails.size(); ++t) {
            rails.insert(rails.end(), mRails[t].begin(), mRails[t].end());
            values.insert(values.end(), mValues[t].begin(), mValues[t].end());
        }
        assert(validateRails(rails).length() == 0);
        mField.swap(rails, values);
    }

private:
    void sampleColumn(int x, int y, vx::vector<float>& column, vx::vector<Rail>& rails, vx::vector<float>& values) const
    {
        const double h = mField.spacing;
        const ParamLine line(Point(x * h, y * h, 0.0) * mToCylinder, mColumnDirection);
        vxLinear::Range1d hit;
        vxLinear::intersectCylinder(line, mCylinder.radius, mHeight, hit);
        if (hit.isUnbounded())
            return;
        // Rounding can put the interval's ends a hair outside the box.
        const FieldRange k = mField.asRange(hit.mMin, hit.mMax);
        const int k0 = std::max(k.lo, mField.zRange.lo);
        const int k1 = std::min(k.hi, mField.zRange.hi);
        for (int z = k0; z < k1; ++z)
            column[z - k0] = mSegment.field(Point(x * h, y * h, z * h));
        int run = k0;
        for (int z = k0; z <= k1; ++z) {
            // NaN fails the test too and ends a run.
            if (z < k1 && column[z - k0] > 0.0f)
                continue;
            if (z > run) {
                rails.push_back({x, y, run, z - run, RailOffsetUnset});
                // A range insert sizes the storage exactly: grow by doubling,
                // or the copies would be quadratic in the number of runs.
                const int size = values.size() + (z - run);
                if (values.capacity() < size)
                    values.reserve(std::max(size, 2 * values.capacity()));
                values.insert(values.end(), column.data() + (run - k0), column.data() + (z - k0));
            }
            run = z + 1;
        }
    }

    const Segment& mSegment;
    const Cylinder& mCylinder;
    Field& mField;
    AffineMatrix mToCylinder;
    Vector mColumnDirection;
    double mHeight;
    vx::vector<vx::vector<Rail>> mRails;
    vx::vector<vx::vector<float>> mValues;
};

// Refuses what would make an endless or overflowing grid: a spacing that is
// not a positive number, or a box whose indices do not fit 32 bits.
bool indexableBox(const vxLinear::Range3d& box, double spacing)
{
    if (!(spacing > 0.0) || !std::isfinite(spacing))
        return false;
    constexpr double limit = double(std::numeric_limits<std::int32_t>::max() - 1);
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = box.mMin[axis] / spacing;
        const double hi = box.mMax[axis] / spacing;
        if (!(std::abs(lo) < limit) || !(std::abs(hi) < limit))
            return false;
    }
    return true;
}

}  // namespace

vx::Reference<Field> constructField(const Segment& segment, double spacing, vxUtil::Progress& progress)
{
    const Cylinder cylinder = segment.boundingCylinder();
    if (cylinder.radius < vxLinear::epsilonTol)
        return {};
    const vxLinear::Range3d box = cylinder.range();
    if (!indexableBox(box, spacing))
        return {};
    vx::Reference<Field> field = new Field(spacing, box);
    ConstructAlg alg(segment, cylinder, *field);
    alg.setProgress(&progress);
    vxUtil::ThreadPool::get()->execute(alg);
    return field;
}

vx::Reference<Field> constructField(const Segment& segment, double spacing)
{
    vxUtil::Progress progress;
    return constructField(segment, spacing, progress);
}

}  // namespace akIMP
