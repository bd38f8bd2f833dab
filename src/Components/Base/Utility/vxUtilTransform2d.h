// vxUtil::Transform2d - a 2-D scale and offset.
#pragma once

namespace vxUtil {

/// A 2-D scale and offset for float pairs. Kind 0 scales first:
/// (x × sx + ox, y × sy + oy); any other kind offsets first:
/// ((x + ox) × sx, (y + oy) × sy).
struct Transform2d {
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    int mKind = 1;
};

}  // namespace vxUtil
