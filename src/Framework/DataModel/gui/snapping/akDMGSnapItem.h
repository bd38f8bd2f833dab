// akDMG::SnapItem, one thing a pointer can snap to, and akDMG::SnapFilter, a
// client's veto.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionItem.h"
#include "Framework/DataModel/gui/snapping/factories/akDMGSnapItemFactory.h"
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"

namespace akGR {
struct DrawContext;
class DrawData;
}  // namespace akGR

namespace akDMG {

/// Items of a higher level are tried first; a snapped item blocks lower ones.
using SnapPriority = int;

/// Snaps when the pointer comes within its snap distance and, once snapped,
/// lets go when the pointer leaves its tear distance (both 8 pixels). Holds
/// draw data of its own in the draw system of the current call information
/// while it lives. Main thread only.
class SnapItem : public vx::ReferenceCount {
public:
    enum DistanceType { Snap = 0, Tear = 1 };

    explicit SnapItem(SnapPriority priority);
    ~SnapItem() override;

    SnapPriority priority() const { return mPriority; }
    bool shouldSnap(const vxLinear::Point2& point) { return withinDistance(point, mSnapDistance, Snap); }
    bool shouldTear(const vxLinear::Point2& point) { return !withinDistance(point, mTearDistance, Tear); }
    vx::Reference<SnapResult> snap(const vxLinear::Point2& point) const { return onSnap(point); }
    void draw(akGR::DrawContext& context, const vxLinear::Point2& point) { onDraw(context, point); }

    /// True when the item lies within `distance` pixels of the screen point.
    virtual bool withinDistance(const vxLinear::Point2& point, int distance, DistanceType type) = 0;
    virtual vx::Reference<SnapResult> onSnap(const vxLinear::Point2& point) const = 0;
    /// Draws nothing.
    virtual void onDraw(akGR::DrawContext&, const vxLinear::Point2&) {}
    /// What the item belongs to.
    virtual SelectionItem getCreator() const = 0;

private:
    SnapPriority mPriority;
    int mSnapDistance = 8;
    int mTearDistance = 8;
    akGR::DrawData* mDrawData = nullptr;
};

/// The items a factory makes, ordered by their addresses.
using SnapItemSet = vx::set<vx::Reference<SnapItem>>;

/// A client's predicate on snap items: false keeps an item from snapping
/// for that client.
class SnapFilter : public vx::ReferenceCount {
public:
    virtual bool accept(const SnapItem& item) const = 0;
};

}  // namespace akDMG
