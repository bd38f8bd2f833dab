// CurveView, the curve editor's drawing surface: one finger draws a curve
// from the top-left corner of a square to its bottom-right corner, which the
// view halves and mirrors into a closed outline with two axes of symmetry.
#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

#include <optional>

/// With W and H the view's size the drawing square spans x 0 .. W and
/// y `decy` .. H - `decy`; the curve runs from (0, decy) to (W, H - decy).
/// Coordinates are the view's, y downward. Main thread only.
class CurveView : public QWidget {
public:
    explicit CurveView(QWidget* parent = nullptr);

    /// Empty curves, drawing mode, `decy` from the current size; no redraw.
    void initialize();
    /// The curve becomes the two fixed points.
    void initPointArray();
    /// Back to drawing mode with a fresh curve, redrawn. `fullCurve` keeps
    /// the last figure until the next one is built.
    void reset();

    /// One finger (in view points) adds a point just before the end point
    /// while it lies strictly inside the square's band; x is not tested.
    /// More fingers, or touches while reading is off, add nothing.
    void touchesBegan(const QList<QPointF>& touches);
    void touchesMoved(const QList<QPointF>& touches) { touchesBegan(touches); }

    /// Halves the curve toward the start point into the figure's quarter,
    /// builds the figure and shows it. No smoothing happens.
    void smoothCurve();
    /// Rebuilds `fullCurve` from the quarter and the current size.
    void computeRorshach();

    /// Whether segment p1p2 crosses segment p3p4 away from their ends, and
    /// where. Only x extents are tested, so a vertical segment never
    /// crosses; |den| < 1 counts as parallel. Single precision.
    static std::optional<QPointF> segmentIntersecting(QPointF p1, QPointF p2, QPointF p3, QPointF p4);
    /// Cuts the loops out of a self-crossing polyline, in place.
    static void loopSuppressing(QList<QPointF>& polyline);
    /// Snaps a polyline to cells of `cellSize`, keeping the last point of
    /// each cell at the cell's centre, in place.
    static void simplifyCurve(QList<QPointF>& polyline, float cellSize);

    const QList<QPointF>& pointArray() const { return mPointArray; }
    void setPointArray(const QList<QPointF>& points) { mPointArray = points; }
    const QList<QPointF>& resizedCurve() const { return mResizedCurve; }
    const QList<QPointF>& fullCurve() const { return mFullCurve; }
    void setFullCurve(const QList<QPointF>& curve) { mFullCurve = curve; }
    /// Drawn on top while `drawInner` is on; the view never makes one.
    const std::optional<QList<QPointF>>& tmpCurve() const { return mTmpCurve; }
    void setTmpCurve(std::optional<QList<QPointF>> curve) { mTmpCurve = std::move(curve); }

    bool drawInner() const { return mDrawInner; }
    void setDrawInner(bool on) { mDrawInner = on; }
    bool readTouch() const { return mReadTouch; }
    void setReadTouch(bool on) { mReadTouch = on; }
    bool drawRorshachCurves() const { return mDrawRorshachCurves; }
    void setDrawRorshachCurves(bool on) { mDrawRorshachCurves = on; }
    bool rorsharized() const { return mRorsharized; }
    void setRorsharized(bool on) { mRorsharized = on; }
    float decy() const { return mDecy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    /// The figure's four runs A, B, C, D, each complete.
    QList<QList<QPointF>> symmetricRuns() const;
    void recomputeDecy();

    QList<QPointF> mPointArray, mResizedCurve, mFullCurve;
    std::optional<QList<QPointF>> mTmpCurve;
    bool mDrawInner = false, mReadTouch = true, mDrawRorshachCurves = false, mRorsharized = false;
    float mDecy = 0;
};
