/*
 * Turns skeleton segments into line primitives for the implicit field code, keeping no state
 * between calls. One list form omits reflections, the other keeps them and flags them by index.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpSkelConvert.h"

#include "Components/Base/Utility/vxUtilBitField.h"

namespace akDMD {

akIMP::Segment impSkelConvert(const Skeleton* skeleton, const Skeleton::Segment* segment)
{
    const vxLinear::Point p1 = skeleton->position1(segment);
    const vxLinear::Point p2 = skeleton->position2(segment);
    float s1 = skeleton->strength1(segment);
    float s2 = skeleton->strength2(segment);
    // Strengths 2 and 4 become 1.5 and 3. A segment with just one end on the plane keeps its full
    // strengths.
    if (skeleton->isFixedOnPlane(skeleton->vertex1(segment)) && skeleton->isFixedOnPlane(skeleton->vertex2(segment))) {
        s1 *= 0.75f;
        s2 *= 0.75f;
    }
    return akIMP::Segment(vxLinear::ParamLine(p1, p2 - p1), s1, s2);
}

void impSkelConvertHalf(const Skeleton* skeleton, vx::vector<akIMP::Segment>& out)
{
    out.clear();
    vx::vector<Skeleton::Segment*> segments;
    skeleton->segments(segments);
    for (const Skeleton::Segment* segment : segments)
        if (!skeleton->isReflection(segment))
            out.push_back(impSkelConvert(skeleton, segment));
}

void impSkelConvert(const Skeleton* skeleton, vx::vector<akIMP::Segment>& out, vxUtil::BitField& reflected)
{
    vx::vector<Skeleton::Segment*> segments;
    skeleton->segments(segments);
    // Bits count from 0 in this segment list, so they match indices in `out` only when `out` came
    // in empty.
    reflected.resizeAndReset(segments.size());
    for (int i = 0; i < segments.size(); ++i) {
        out.push_back(impSkelConvert(skeleton, segments[i]));
        reflected.setBit(i, skeleton->isReflection(segments[i]));
    }
}

}  // namespace akDMD
