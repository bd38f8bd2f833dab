/*
 * Sends touch gestures straight to a viewer and checks the turn, zoom and pan they leave behind,
 * without drawing a frame. The handlers write to the gesture they are given: they put its
 * rotation, scale or translation back to neutral, so each event counts as a step from the one
 * before. A touch also ends the automatic turning. Quaternions read from the viewer have their
 * scalar last, while setTransform takes it first.
 */
#include "Zuvoroda/Viewer/MViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

class MViewGestures : public vxTest::GLTest {};

namespace {

// Compares component by component, so a quaternion and its negative, though they are the same
// turn, count as different.
void expectQuaternion(const MView::Quaternion& q, const MView::Quaternion& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(q[std::size_t(i)], expected[std::size_t(i)], 1e-6) << i;
}

MViewGesture gesture(MViewGesture::State state, QPointF location = {})
{
    MViewGesture g;
    g.state = state;
    g.location = location;
    return g;
}

}  // namespace

TEST_F(MViewGestures, TouchesMapOntoTheTrackballSphere)
{
    mviewtest::Viewer viewer(201, 201);
    struct Case {
        double x, y;
        std::array<double, 3> point;
    };
    // In a view of 201 pixels the centre is exactly 100. Each result has length 1, with -y towards
    // the viewer. The top right corner (200, 0) has a positive z because screen y grows downwards.
    // A touch outside the view, at x = -100, lands on the rim, where y is 0.
    const Case cases[] = {
        {100, 100, {0, -1, 0}},
        {0, 100, {-0.707107, -0.707107, 0}},
        {-100, 100, {-1, 0, 0}},
        {200, 0, {0.707107, 0, 0.707107}},
    };
    for (const Case& c : cases) {
        const auto p = viewer.view.mapToSphere(c.x, c.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[std::size_t(i)], c.point[std::size_t(i)], 1e-6) << c.x << ", " << c.y;
    }
}

TEST_F(MViewGestures, ADragTurnsAboutTheAxisAcrossItAndADragOfNoLengthTurnsNothing)
{
    mviewtest::Viewer viewer(201, 201);
    viewer.view.setAutoRotate(true);
    viewer.view.setTransform(0.5f, 0.5f, 0.5f, 0.5f);
    MViewGesture began = gesture(MViewGesture::Began, {100, 100});
    viewer.view.onOneFingerPanGesture(began);
    EXPECT_FALSE(viewer.view.autoRotate());
    MViewGesture still = gesture(MViewGesture::Changed, {100, 100});
    // Start and end are the same point, so the axis S x P is zero and the scalar 1. That is the
    // identity, which must leave the turn set above unchanged.
    viewer.view.onOneFingerPanGesture(still);
    expectQuaternion(viewer.view.rotq(), {0.5f, 0.5f, 0.5f, 0.5f});

    // From the centre (0, -1, 0) to the right rim (1, 0, 0): the axis
    // S x P = (0, 0, 1), the scalar S . P / zoom = 0, then times the start.
    viewer.view.setTransform(1, 0, 0, 0);
    viewer.view.onOneFingerPanGesture(began);
    MViewGesture right = gesture(MViewGesture::Changed, {300, 100});
    viewer.view.onOneFingerPanGesture(right);
    expectQuaternion(viewer.view.rotq(), {0, 0, 1, 0});
}

TEST_F(MViewGestures, ATwistTurnsAboutTheAxisIntoTheScreenAndKeepsTheTrackballOut)
{
    mviewtest::Viewer viewer(201, 201);
    MViewGesture twist = gesture(MViewGesture::Changed);
    twist.rotation = M_PI / 2;
    viewer.view.onRotationGesture(twist);
    EXPECT_EQ(twist.rotation, 0);
    EXPECT_FALSE(viewer.view.autoRotate());
    const float s = std::sqrt(0.5f);
    // A quarter turn has a half angle of 45 degrees, so the y part and the scalar are both
    // sqrt(0.5).
    expectQuaternion(viewer.view.rotq(), {0, s, 0, s});

    // The twist has not ended yet, so this drag, which would turn the model half way round, must
    // do nothing.
    MViewGesture began = gesture(MViewGesture::Began, {100, 100});
    MViewGesture drag = gesture(MViewGesture::Changed, {300, 100});
    viewer.view.onOneFingerPanGesture(began);
    viewer.view.onOneFingerPanGesture(drag);
    expectQuaternion(viewer.view.rotq(), {0, s, 0, s});

    MViewGesture ended = gesture(MViewGesture::Ended);
    viewer.view.onRotationGesture(ended);
    viewer.view.onOneFingerPanGesture(began);
    viewer.view.onOneFingerPanGesture(drag);
    // The drag's half turn about z, multiplied by the quarter turn about y, has z = s in either
    // order; only the sign of x depends on the order.
    EXPECT_NEAR(viewer.view.rotq()[2], s, 1e-6);
}

TEST_F(MViewGestures, APinchScalesTheZoomAndAMoveShiftsByTheShorterSide)
{
    mviewtest::Viewer viewer(1024, 768);
    MViewGesture pinch = gesture(MViewGesture::Changed);
    pinch.scale = 2;
    viewer.view.onPinchGesture(pinch);
    // The zoom is the extent shown, so spreading the fingers to twice the distance divides it: 1 /
    // 2 = 0.5.
    EXPECT_EQ(viewer.view.zoom(), 0.5f);
    EXPECT_EQ(pinch.scale, 1);

    // Brings the zoom back to 1, so that the move below is divided by just (768 - 1) / 2 = 383.5.
    // Its y changes sign because screen y grows downwards.
    pinch.scale = 0.5;
    viewer.view.onPinchGesture(pinch);
    MViewGesture move = gesture(MViewGesture::Changed);
    move.translation = {100, 40};
    viewer.view.onPanGesture(move);
    EXPECT_NEAR(viewer.view.panCurrent().x(), 100 / 383.5, 1e-9);
    EXPECT_NEAR(viewer.view.panCurrent().y(), -40 / 383.5, 1e-9);
    EXPECT_EQ(move.translation, QPointF());
}

TEST_F(MViewGestures, TheModelTurnsByItselfUntilTouchedButNotWhileLoading)
{
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setAutoRotate(true);
    viewer.view.setDrawHQGLrender(true);
    viewer.view.update(2);  // still loading: nothing turns
    expectQuaternion(viewer.view.rotq(), {0, 0, 0, 1});

    viewer.view.setModel(mviewtest::decodedSquare(1));
    viewer.view.update(2);  // 0.5 radians about the up axis
    // The quaternion holds half the angle, hence 0.25 for a turn of 0.5.
    expectQuaternion(viewer.view.rotq(), {0, 0, std::sin(0.25f), std::cos(0.25f)});
    // The high-quality picture shows the model as it stood before, so turning gives it up.
    EXPECT_FALSE(viewer.view.drawHQGLrender());

    // A pinch with nothing but default values is already a touch: the next update must leave the
    // turn where it was.
    MViewGesture pinch;
    viewer.view.onPinchGesture(pinch);
    viewer.view.update(2);
    expectQuaternion(viewer.view.rotq(), {0, 0, std::sin(0.25f), std::cos(0.25f)});
}
