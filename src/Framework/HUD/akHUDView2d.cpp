// akHUD::View2d and akHUD::mapScreenToView.
#include "Framework/HUD/akHUDView2d.h"

#include <algorithm>

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Framework/HUD/akHUDItemIterator.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akHUD {

View2d::View2d() = default;

View2d::~View2d() = default;

void View2d::addSubView(vx::Reference<View2d> view)
{
    view->remove();
    view->mParent = this;
    mSubViews.push_back(view);
    rebuild();
    view->sigAdded.send(view.get());
    sigSubViewAdded.send(view.get());
}

void View2d::remove()
{
    // Done even for a view without a parent, which may still be in the manager's lists.
    akSupport::ci().get<Manager>()->removeView(this);
    View2d* parent = mParent;
    if (!parent)
        return;
    // Sent while the view is still listed under its parent; sigSubViewRemoved follows the erase.
    // The erase drops the parent's reference, so the rest runs on the caller's.
    sigRemoved.send(this);
    auto& siblings = parent->mSubViews;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent->rebuild();
    parent->sigSubViewRemoved.send(this);
    mParent = nullptr;
}

void View2d::setCoord(Edge edge, const Coord& coord)
{
    Axis axis = edge == kLeft || edge == kRight ? kHorizontal : kVertical;
    Coord& stored = edge == kLeft || edge == kTop ? mAxes[axis].low : mAxes[axis].high;
    if (stored == coord)
        return;
    stored = coord;
    rebuild(axis);
}

void View2d::setCenterX(bool center)
{
    if (center == mAxes[kHorizontal].center)
        return;
    mAxes[kHorizontal].center = center;
    rebuild(kHorizontal);
}

void View2d::setCenterY(bool center)
{
    if (center == mAxes[kVertical].center)
        return;
    mAxes[kVertical].center = center;
    rebuild(kVertical);
}

void View2d::rebuild()
{
    rebuild(kHorizontal);
    rebuild(kVertical);
}

void View2d::rebuild(Axis axis)
{
    mAxes[axis].dirty = true;
    // Climbs only where an earlier layout found the parent reading this view's extent. Nothing is
    // computed here, just marked.
    if (mAxes[axis].parentUses && mParent)
        mParent->rebuild(axis);
    redraw();
}

void View2d::computeLayout() const
{
    computeLayout(kHorizontal);
    computeLayout(kVertical);
}

void View2d::computeLayout(Axis axis) const
{
    AxisLayout& layout = mAxes[axis];
    if (!layout.dirty)
        return;
    // Cleared first to end the recursion: a sub-view being measured asks its parent for its
    // layout, and the parent must return at once with its previous size.
    layout.dirty = false;

    double parentExtent = 0.0;
    if (mParent) {
        // The grandparent is reading this view for its own size, and the result may depend on the
        // parent's extent, so a change of the parent has to reach the grandparent too.
        if (mParent->mParent && mParent->mParent->mAxes[axis].computing)
            mParent->mAxes[axis].parentUses = true;
        mParent->computeLayout(axis);
        parentExtent = mParent->mAxes[axis].size;
    }

    layout.computing = true;
    double size = computeSize(axis);
    layout.computing = false;
    // Edges resolving to 10 and 190 give a size of 180; with either edge unset the size stays
    // negative.
    if (size < 0.0 && layout.low.isSet && layout.high.isSet)
        size = layout.high.position(parentExtent) - layout.low.position(parentExtent);

    double& position = mFrame.m[2][axis];
    double newPosition = position;
    // In a parent 200 wide, a view 50 wide starts at 75 when centred, and at 140 when only its
    // right edge is set, at 190.
    if (layout.center)
        newPosition = (parentExtent - size) / 2.0;
    else if (layout.low.isSet)
        newPosition = layout.low.position(parentExtent);
    else if (layout.high.isSet)
        newPosition = layout.high.position(parentExtent) - size;

    // Equal results end the propagation. Rebuilding a sub-view whose size this view uses marks
    // this view dirty again, and the next pass settles by arriving here.
    if (size == layout.size && newPosition == position)
        return;
    layout.size = size;
    position = newPosition;
    Axis other = axis == kHorizontal ? kVertical : kHorizontal;
    for (const vx::Reference<View2d>& sub : mSubViews) {
        sub->rebuild(axis);
        if (sub->mSizeCoupled)
            sub->rebuild(other);
    }
}

double View2d::extent(Axis axis) const
{
    if (mParent && mParent->mAxes[axis].computing)
        mAxes[axis].parentUses = true;
    computeLayout(axis);
    return mAxes[axis].size;
}

const vxLinear::AffineMatrix2& View2d::frame() const
{
    computeLayout();
    return mFrame;
}

// Unlike width() and height(), this does not record that the parent is reading, so a
// computeWidth() that depends on a sub-view should ask for its width().
vxLinear::Tuple2 View2d::size() const
{
    computeLayout();
    return vxLinear::Tuple2(mAxes[kHorizontal].size, mAxes[kVertical].size);
}

vxLinear::Range2d View2d::range() const
{
    computeLayout();
    return vxLinear::Range2d(0.0, 0.0, mAxes[kHorizontal].size, mAxes[kVertical].size);
}

bool mapScreenToView(const View2d* view, const vxLinear::Point2& screen, vxLinear::Point2& local)
{
    vx::vector<const View2d*> chain{view};
    for (ItemUpIterator up(const_cast<View2d*>(view)); up.next(), up.asView2d();)
        chain.push_back(up.asView2d());

    const View2d* top = chain.back();
    local = screen;
    // In a top view 600 high, screen y 590 becomes 10.
    local.mY = top->height() - local.mY;
    // Mapped all the way down even when clipped: a slider dragged out of
    // the HUD still reads its place along the bar.
    bool inside = true;
    // The chain runs from the view up to the top, so it is walked backwards. A view placed at
    // (100, 50) turns its parent's (130, 80) into (30, 30).
    for (int i = chain.size() - 1; i >= 0; --i) {
        const View2d* step = chain[i];
        local = local * step->frame().inverse();
        if (step->usesClipping() && !step->range().contains(local, vxLinear::epsilonTol))
            inside = false;
    }
    return inside;
}

}  // namespace akHUD
