// The camera's gestures: a one-finger trackball, a two-finger twist, a pinch
// zoom and a two-finger move.
#include "Zuvoroda/Viewer/MView.h"

#include "Zuvoroda/Viewer/MViewLog.h"

#include <cmath>

std::array<double, 3> MView::mapToSphere(double x, double y) const
{
    // The bounds must be larger than one point each way, as the side less one is a divisor.
    const QSizeF bounds = mView.bounds();
    // Dividing by the square root of 2 puts the view's corners on the sphere's rim. In a view 101
    // points wide and high, the centre (50, 50) gives (0, -1, 0) and the right edge (100, 50)
    // gives about (0.707, -0.707, 0). The depth axis is y, and z points up the screen.
    const double sx = (x / ((bounds.width() - 1) / 2) - 1) / 1.41421356;
    const double sy = (1 - y / ((bounds.height() - 1) / 2)) / 1.41421356;
    const double squared = sx * sx + sy * sy;
    // A touch outside the view is pulled back to the rim, where the square root below would have a
    // negative argument.
    if (squared > 1) {
        const double length = std::sqrt(squared);
        return {sx / length, 0, sy / length};
    }
    return {sx, -std::sqrt(1 - squared), sy};
}

void MView::onOneFingerPanGesture(MViewGesture& gesture)
{
    // A twist owns the rotation until it ends, so a finger still reported as panning does not
    // overwrite it.
    if (mTwofingersRotation)
        return;
    cancelOffscreenRender();
    mDraw = true;
    if (gesture.state == MViewGesture::Began) {
        mAutoRotate = false;
        // Each Changed event is measured from this rotation and start point, not from the previous
        // event, so rounding does not build up during a drag.
        mLastRotq = mRotq;
        mStartPosition = mapToSphere(gesture.location.x(), gesture.location.y());
    } else if (gesture.state == MViewGesture::Changed) {
        const std::array<double, 3> p = mapToSphere(gesture.location.x(), gesture.location.y());
        const std::array<double, 3>& s = mStartPosition;
        // The cross product of start and current point is the rotation axis, and their dot product
        // goes into w. A zoom of 0.5 doubles w against the axis, which makes the same drag turn
        // the model less.
        const std::array<double, 3> axis = {s[1] * p[2] - s[2] * p[1], s[2] * p[0] - s[0] * p[2],
                                            s[0] * p[1] - s[1] * p[0]};
        // With hardly any movement the axis has no usable direction, so the identity stands in.
        if (axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] > 0.00001)
            mRotq = {float(axis[0]), float(axis[1]), float(axis[2]),
                     float((s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / mZoom)};
        else
            mRotq = {0, 0, 0, 1};
        mRotq = multiply(mRotq, mLastRotq);
    }
}

void MView::onRotationGesture(MViewGesture& gesture)
{
    cancelOffscreenRender();
    mDraw = true;
    mAutoRotate = false;
    mTwofingersRotation = true;
    mLastRotq = mRotq;
    const double half = gesture.rotation / 2;
    // A turn about y, the axis towards the viewer, with the half angle that a quaternion needs.
    mRotq = multiply({0, float(std::sin(half)), 0, float(std::cos(half))}, mLastRotq);
    // Zeroed so that the next event brings just the further twist, which is added to the rotation
    // stored here.
    gesture.rotation = 0;
    if (gesture.state == MViewGesture::Ended || gesture.state == MViewGesture::Cancelled)
        mTwofingersRotation = false;
}

void MView::onPinchGesture(MViewGesture& gesture)
{
    cancelOffscreenRender();
    mDraw = true;
    mAutoRotate = false;
    // Spreading the fingers to a scale of 2 takes the zoom from 1 to 0.5. The scale must not be
    // zero, and goes back to 1 so that it is not applied twice.
    mZoom = float(mZoom / gesture.scale);
    gesture.scale = 1;
}

void MView::onPanGesture(MViewGesture& gesture)
{
    cancelOffscreenRender();
    mDraw = true;
    mAutoRotate = false;
    const QSizeF bounds = mView.bounds();
    // Converts points to scene units by half the shorter side. With sides 101 and 201 and zoom 1,
    // k is 1/50 and a move of 25 points pans by 0.5.
    const double k = mZoom / ((int(std::min(bounds.width(), bounds.height())) - 1) * 0.5);
    mPanCurrent.rx() += gesture.translation.x() * k;
    // View points grow downwards and the pan upwards, hence the minus.
    mPanCurrent.ry() -= gesture.translation.y() * k;
    gesture.translation = QPointF();
}

void MView::onTapGesture(MViewGesture& /*gesture*/)
{
    MVIEW_LOG("mview tap");
}

void MView::touchesBegan() {}

void MView::touchesMoved() {}

void MView::touchesEnded(Design* /*design*/) {}

void MView::touchesCancelled()
{
    MVIEW_LOG("TOUCH Cancelled");
}

void MView::setTransform(float w, float x, float y, float z)
{
    MVIEW_LOG("SET TRANSFORM %f %f %f %f", double(w), double(x), double(y), double(z));
    // The arguments start with w, but the quaternion stores it last.
    mRotq = {x, y, z, w};
}
