// akHUD::View2d, a laid-out rectangle of a HUD tree with its sub-views, and
// the mapping of screen points into a view.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix2.h"
#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/HUD/akHUDCoord.h"
#include "Framework/HUD/akHUDItem.h"

namespace akHUD {

class EmbeddedView2d;

/// The base of every widget. HUD coordinates are viewport pixels with the
/// origin at a view's top-left corner and y downwards; the frame places the
/// view's top-left corner in its parent's coordinates.
///
/// Layout, per axis (horizontal described; vertical alike with top, bottom,
/// height): the width is the intrinsic one (computeWidth), else right minus
/// left when both are set; x is centred when centerX is set, else from left,
/// else from right minus the width, else kept. Both are computed lazily on
/// the first query after a rebuild; a view whose parent read its width while
/// computing its own rebuilds the parent with itself from then on.
class View2d : public Item {
public:
    View2d();
    /// Releases the sub-views without detaching them.
    ~View2d() override;

    /// Takes the view from its former parent and appends it (drawn on top).
    void addSubView(vx::Reference<View2d> view);
    /// Takes the view out of its parent and out of the manager's lists; the
    /// caller holds a reference across the call.
    void remove();

    void setLeft(const Coord& coord) { setCoord(kLeft, coord); }
    void setRight(const Coord& coord) { setCoord(kRight, coord); }
    void setTop(const Coord& coord) { setCoord(kTop, coord); }
    void setBottom(const Coord& coord) { setCoord(kBottom, coord); }
    void setCenterX(bool center);
    void setCenterY(bool center);
    /// Set, a change of the parent's layout on one axis also rebuilds this
    /// view's other axis.
    void setSizeCoupled(bool coupled) { mSizeCoupled = coupled; }
    void setClipping(bool clipping) { mClipping = clipping; }

    void horizontalRebuild() { rebuild(kHorizontal); }
    void verticalRebuild() { rebuild(kVertical); }
    void rebuild();
    void computeHorizontalLayout() const { computeLayout(kHorizontal); }
    void computeVerticalLayout() const { computeLayout(kVertical); }
    void computeLayout() const;

    double width() const { return extent(kHorizontal); }
    double height() const { return extent(kVertical); }
    /// View to parent coordinates.
    const vxLinear::AffineMatrix2& frame() const;
    vxLinear::Tuple2 size() const;
    /// (0, 0) to (width, height).
    vxLinear::Range2d range() const;

    View2d* parent() const { return mParent; }
    const vx::vector<vx::Reference<View2d>>& subViews() const { return mSubViews; }
    /// The embedded 2D view that shows this tree on a mesh, or null.
    EmbeddedView2d* embedding() const { return mEmbedding; }
    void setEmbedding(EmbeddedView2d* embedding) { mEmbedding = embedding; }
    /// A view without a parent always clips.
    bool usesClipping() const { return mClipping || !mParent; }
    bool parentUsesWidth() const { return mAxes[kHorizontal].parentUses; }
    bool parentUsesHeight() const { return mAxes[kVertical].parentUses; }

    /// The intrinsic size; negative for none.
    virtual double computeWidth() const { return -1.0; }
    virtual double computeHeight() const { return -1.0; }
    /// Called on the parent just before a sub-view's draw hooks.
    virtual void preChildDraw(akGR::Draw&, const View2d*) const {}

    vxRTB::SignalArg<View2d*> sigAdded;
    vxRTB::SignalArg<View2d*> sigSubViewAdded;
    vxRTB::SignalArg<View2d*> sigRemoved;
    vxRTB::SignalArg<View2d*> sigSubViewRemoved;

private:
    enum Axis { kHorizontal = 0, kVertical = 1 };
    enum Edge { kLeft, kRight, kTop, kBottom };

    struct AxisLayout {
        Coord low, high;  // left and right, or top and bottom
        bool center = false;
        bool parentUses = false;
        bool dirty = true;
        bool computing = false;
        double size = -1.0;
    };

    void setCoord(Edge edge, const Coord& coord);
    void rebuild(Axis axis);
    void computeLayout(Axis axis) const;
    double extent(Axis axis) const;
    double computeSize(Axis axis) const { return axis == kHorizontal ? computeWidth() : computeHeight(); }

    EmbeddedView2d* mEmbedding = nullptr;
    View2d* mParent = nullptr;
    vx::vector<vx::Reference<View2d>> mSubViews;
    mutable AxisLayout mAxes[2];
    bool mSizeCoupled = false;
    // Only the translation is written by the layout.
    mutable vxLinear::AffineMatrix2 mFrame;
    bool mClipping = false;
};

/// Writes the screen point (origin bottom-left, y up, flipped with the
/// height of the view's topmost view) in the view's coordinates to `local`,
/// also when it answers false: when the point lies outside a clipping view
/// on the way down to the view.
bool mapScreenToView(const View2d* view, const vxLinear::Point2& screen, vxLinear::Point2& local);

}  // namespace akHUD
