// akSCP::BrushParams, the settings a brush carries and a stroke copies when
// it starts.
#pragma once

#include <cstdint>

namespace akSCP {

/// A plain value shared by geometry and paint brushes. The setters only store:
/// whoever reads a field decides what an odd value means.
class BrushParams {
public:
    /// How a stroke places stamps.
    enum ActionType : std::int32_t {
        /// A stamp whenever the input has moved far enough, each gathering its
        /// own vertices.
        Progressive = 0,
        /// The first stamp fixes the anchor and the vertex set; later stamps
        /// only move the centre (a drag).
        Restart = 1,
    };

    /// Which vertices a stamp may reach.
    enum ViewType : std::int32_t {
        /// Only those facing the same side of the view as the vertex under the
        /// input, so a stroke does not reach through a thin part.
        SameFacing = 0,
        /// Every vertex within the size connected to the one under the input.
        AnyFacing = 1,
    };

    BrushParams() = default;
    BrushParams(const BrushParams&) = default;
    BrushParams& operator=(const BrushParams&) = default;

    void setSize(float size) { mSize = size; }
    void setStrength(float strength) { mStrength = strength; }
    void setStampSeparation(float separation) { mStampSeparation = separation; }
    void setSmoothStroke(bool smooth) { mSmoothStroke = smooth; }
    void setActionType(ActionType type) { mActionType = type; }
    void setViewType(ViewType type) { mViewType = type; }

    /// The radius in world units.
    float mSize = 0.0f;
    float mStrength = 0.0f;
    /// The distance between stamps as a fraction of the size.
    float mStampSeparation = 0.38f;
    /// Whether the raw input points are smoothed before stamping.
    bool mSmoothStroke = true;
    ActionType mActionType = Progressive;
    ViewType mViewType = SameFacing;
};

}  // namespace akSCP
