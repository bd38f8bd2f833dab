/*
 * Collects a curve from touches or the mouse and mirrors it into a closed figure. Points go into
 * mPointArray ahead of its fixed end point; smoothCurve() scales them into mResizedCurve, from
 * which symmetricRuns() makes the four parts used for painting and for mFullCurve. mDecy places
 * the drawing square and is computed only in initialize() and reset(), so one of them has to run
 * once the view has its size. The static helpers work on the points handed to them and touch no
 * view state.
 */
#include "Zuvoroda/Classes/UI/Editors/CurveView.h"

#include "Zuvoroda/Classes/UI/Editors/EditorTouches.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

CurveView::CurveView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void CurveView::recomputeDecy()
{
    // Half of the height left over by a square as wide as the view: 300 by 400 gives 50, so the
    // square spans y 50 to 350.
    mDecy = float((height() - width()) / 2.0);
}

void CurveView::initialize()
{
    mPointArray.clear();
    mResizedCurve.clear();
    mFullCurve.clear();
    mReadTouch = true;
    mDrawRorshachCurves = mRorsharized = mDrawInner = false;
    recomputeDecy();
    initPointArray();
}

void CurveView::initPointArray()
{
    mPointArray = {QPointF(0, mDecy), QPointF(width(), height() - mDecy)};
}

void CurveView::reset()
{
    mPointArray.clear();
    mResizedCurve.clear();
    mReadTouch = true;
    mDrawRorshachCurves = mRorsharized = mDrawInner = false;
    recomputeDecy();
    initPointArray();
    update();
}

void CurveView::touchesBegan(const QList<QPointF>& touches)
{
    if (touches.size() != 1 || !mReadTouch)
        return;
    const QPointF location = touches[0];
    if (!(location.y() > mDecy && location.y() < height() - mDecy))
        return;
    // Relies on the end point that initPointArray() puts in the list: with only the two fixed
    // points there, the first touch goes in at index 1.
    mPointArray.insert(mPointArray.size() - 1, location);
    update();
}

bool CurveView::event(QEvent* event)
{
    if (const std::optional<EditorTouches> touches = editorTouches(*event)) {
        if (touches->phase == EditorTouches::Began)
            touchesBegan(touches->points);
        else if (touches->phase == EditorTouches::Moved)
            touchesMoved(touches->points);
        // Taking the event keeps Qt from also turning the touch into mouse events, which would add
        // the same point again.
        return true;
    }
    return QWidget::event(event);
}

void CurveView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchesBegan({event->position()});
}

void CurveView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        touchesMoved({event->position()});
}

void CurveView::smoothCurve()
{
    mResizedCurve.clear();
    // In a view of 300 by 400 the end point (300, 350) becomes (150, 200), the view's centre,
    // while the start point (0, 50) stays. mPointArray is left as it was, so calling this twice
    // does not halve the curve twice.
    for (const QPointF& point : mPointArray)
        mResizedCurve << QPointF(point.x() / 2, mDecy + (point.y() - mDecy) / 2);
    mDrawRorshachCurves = mRorsharized = true;
    computeRorshach();
    update();
}

QList<QList<QPointF>> CurveView::symmetricRuns() const
{
    const double W = width(), H = height();
    QList<QPointF> a, b, c, d;
    for (const QPointF& r : mResizedCurve) {
        // With the same 300 by 400 view, run A goes from the top middle (150, 50) to the right
        // middle (300, 200). B mirrors it top to bottom, C mirrors B left to right, and D mirrors
        // C back to the top.
        const QPointF pa(r.x() + W / 2, r.y());
        const QPointF pb(pa.x(), H - pa.y());
        const QPointF pc(W - pb.x(), pb.y());
        const QPointF pd(pc.x(), H - pc.y());
        a << pa;
        b << pb;
        c << pc;
        d << pd;
    }
    return {a, b, c, d};
}

void CurveView::computeRorshach()
{
    const QList<QList<QPointF>> runs = symmetricRuns();
    const QList<QPointF>&a = runs[0], &b = runs[1], &c = runs[2], &d = runs[3];
    mFullCurve.clear();
    // A and C are walked forward, B and D backward, so the path goes top, right, bottom, left.
    // Runs of n points give 4(n - 1) in all: two points each make a diamond of four corners. An
    // empty curve passes through every loop without adding anything.
    const qsizetype n = a.size();
    // Each run's dropped end coincides with the next run's first point, so
    // the outline closes without repeated points.
    for (qsizetype i = 0; i + 1 < n; ++i)
        mFullCurve << a[i];
    for (qsizetype i = n - 1; i >= 1; --i)
        mFullCurve << b[i];
    for (qsizetype i = 0; i + 1 < n; ++i)
        mFullCurve << c[i];
    for (qsizetype i = n - 1; i >= 1; --i)
        mFullCurve << d[i];
}

namespace {

/// Black through the last but one point, then the segment into the last
/// point in red.
void drawPointArray(QPainter& painter, const QList<QPointF>& points)
{
    const qsizetype n = points.size();
    if (n < 2)
        return;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolyline(points.constData(), int(n - 1));
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(points[n - 2], points[n - 1]);
}

}  // namespace

void CurveView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    const double W = width(), H = height();
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolygon(QPolygonF({{0, mDecy}, {W, mDecy}, {W, H - mDecy}, {0, H - mDecy}}));

    if (mDrawRorshachCurves) {
        // Keeps fullCurve() in step with the size being painted; the drawing itself uses the
        // separate runs.
        computeRorshach();
        for (const QList<QPointF>& run : symmetricRuns())
            drawPointArray(painter, run);
    } else {
        drawPointArray(painter, mPointArray);
    }
    if (mDrawInner && mTmpCurve)
        drawPointArray(painter, *mTmpCurve);

    // Handles of 10 by 10 centred on the two fixed points, painted last so that the curve does not
    // cover them.
    painter.fillRect(QRectF(-5, mDecy - 5, 10, 10), Qt::red);
    painter.fillRect(QRectF(W - 5, H - mDecy - 5, 10, 10), Qt::red);
}

std::optional<QPointF> CurveView::segmentIntersecting(QPointF p1, QPointF p2, QPointF p3, QPointF p4)
{
    const float x1 = float(p1.x()), y1 = float(p1.y()), x2 = float(p2.x()), y2 = float(p2.y());
    const float x3 = float(p3.x()), y3 = float(p3.y()), x4 = float(p4.x()), y4 = float(p4.y());
    const float den = (y3 - y4) * (x1 - x2) - (x3 - x4) * (y1 - y2);
    if (std::trunc(den) == 0)
        return std::nullopt;
    const float a = x1 * y2 - y1 * x2, b = x3 * y4 - y3 * x4;
    // Where the two endless lines meet: for (0,0)-(10,10) and (0,10)-(10,0), den is -200, a is 0
    // and b is -100, which gives x = 5 and, below, y = 5.
    const float xi = ((x3 - x4) * a - (x1 - x2) * b) / den;
    // The point lies on both lines, so an x strictly inside both segments' extents already puts it
    // on both segments; y needs no test.
    const auto strictlyBetween = [xi](float u, float v) { return xi > std::min(u, v) && xi < std::max(u, v); };
    if (!strictlyBetween(x1, x2) || !strictlyBetween(x3, x4))
        return std::nullopt;
    // Within 1 of an end's x: rejects the end two consecutive segments share.
    for (float end : {x1, x2, x3, x4})
        if (std::trunc(xi - end) == 0)
            return std::nullopt;
    const float yi = ((y3 - y4) * a - (y1 - y2) * b) / den;
    return QPointF(xi, yi);
}

void CurveView::loopSuppressing(QList<QPointF>& polyline)
{
    QList<QPointF>& p = polyline;
    if (p.size() < 2)
        return;
    // successor[i]: the index the path goes on to from point i.
    QList<qsizetype> successor;
    qsizetype i = 0;
    do {
        const QPointF a = p[i], b = p[i + 1];
        successor << i + 1;
        for (qsizetype j = i + 1; j < p.size() - 1; ++j) {
            if (const std::optional<QPointF> crossing = segmentIntersecting(a, b, p[j], p[j + 1])) {
                // The insertion moves the later points up by one, so the far end of the crossed
                // segment is now at j + 2, and j is advanced to stay on the same segment. For
                // (0,0), (10,10), (10,0), (0,10), the crossing (5,5) goes in at index 1 with
                // successor 4.
                p.insert(i + 1, *crossing);
                ++i;
                successor << j + 2;
                ++j;
            }
        }
        ++i;
    } while (i < p.size() - 1);

    // Following the successors skips the points between a crossing and the end of the segment it
    // crossed: the example above goes 0, 1, 4 and leaves (0,0), (5,5), (0,10). A successor is
    // larger than its own index, so the walk moves forward until it ends.
    QList<QPointF> result{p[0]};
    qsizetype k = 0;
    do {
        k = successor[k];
        result << p[k];
    } while (k < p.size() - 1);
    p = result;
}

void CurveView::simplifyCurve(QList<QPointF>& polyline, float cellSize)
{
    QList<QPoint> cells;
    for (const QPointF& point : polyline)
        cells << QPoint(int(std::trunc(point.x() / cellSize)), int(std::trunc(point.y() / cellSize)));
    qsizetype i = 0;
    while (i < polyline.size()) {
        // Looks at all later points, not just the next one, so coming back to a cell drops the
        // earlier visit. With a cell size of 10, (1,1), (12,3), (4,6) becomes (15,5), (5,5).
        if (std::find(cells.begin() + i + 1, cells.end(), cells[i]) != cells.end()) {
            // Both lists shrink together to keep their indexes matched, and i stays put because
            // the next point has moved into its place.
            polyline.removeAt(i);
            cells.removeAt(i);
            continue;
        }
        polyline[i] = QPointF((cells[i].x() + 0.5) * cellSize, (cells[i].y() + 0.5) * cellSize);
        ++i;
    }
}
