#include "Components/Base/Linear/vxLinearQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vxLinear;

namespace {

using std::numbers::pi;

void expectNearQuaternion(const Quaternion& a, const Quaternion& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.mX, b.mX, tol);
    EXPECT_NEAR(a.mY, b.mY, tol);
    EXPECT_NEAR(a.mZ, b.mZ, tol);
    EXPECT_NEAR(a.mW, b.mW, tol);
}

void expectNearMatrix(const AffineMatrix& a, const AffineMatrix& b, double tol = 1e-12)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "at " << i << "," << j;
}

Quaternion fromMatrix(const AffineMatrix& m)
{
    Quaternion q;
    q.setFrame(Normal(m.getX()), Normal(m.getY()), Normal(m.getZ()));
    return q;
}

AffineMatrix rotation(double angle, const Normal& axis)
{
    AffineMatrix m;
    m.rotate(angle, axis);
    return m;
}

}  // namespace

TEST(vxLinearQuaternion, SetFrameBranches)
{
    Quaternion q(1, 2, 3, 4);
    q.setFrame(Normal::x, Normal::y, Normal::z);
    EXPECT_EQ(q, Quaternion(0, 0, 0, 1));

    // Trace −1 and the x, y diagonal tied: the last branch.
    q.setFrame(-Normal::x, -Normal::y, Normal::z);
    EXPECT_EQ(q, Quaternion(0, 0, 1, 0));

    AffineMatrix m(7.0);
    Quaternion().getMatrix(m);
    EXPECT_EQ(m, AffineMatrix::Identity);
}

TEST(vxLinearQuaternion, AgreesWithTheRotationMatrix)
{
    // Half turns and large angles about each axis reach every branch of setFrame.
    struct Case {
        double angle;
        Normal axis;
    };
    const Case cases[] = {
        {0.3, Normal(1, 2, 3)},   {pi, Normal::x},           {pi, Normal::y},         {pi, Normal::z},
        {2.8, Normal(1, 0.1, 0)}, {2.8, Normal(0.1, 1, 0.2)}, {2.8, Normal(0, 0.2, 1)}, {-1.9, Normal(-1, 1, 1)},
    };
    for (const Case& c : cases) {
        const AffineMatrix m = rotation(c.angle, c.axis);
        const Quaternion q = fromMatrix(m);
        EXPECT_NEAR(q.mX * q.mX + q.mY * q.mY + q.mZ * q.mZ + q.mW * q.mW, 1.0, 1e-12);
        AffineMatrix back;
        q.getMatrix(back);
        expectNearMatrix(back, m);

        // The quaternion of a rotation by θ about n is (n·sin(θ/2), cos(θ/2)), up to sign.
        const double sign = (q.mW != 0.0 ? q.mW : q.mX + q.mY + q.mZ) * std::cos(c.angle / 2) >= 0.0 ? 1.0 : -1.0;
        const double s = std::sin(c.angle / 2) * sign;
        expectNearQuaternion(q, Quaternion(c.axis.mX * s, c.axis.mY * s, c.axis.mZ * s, std::cos(c.angle / 2) * sign));
    }
}

TEST(vxLinearQuaternion, Normalize)
{
    Quaternion q(0, 3, 0, 4);
    q.normalize();
    expectNearQuaternion(q, Quaternion(0, 0.6, 0, 0.8), 1e-15);
}

TEST(vxLinearQuaternion, Slerp)
{
    const Quaternion identity;
    const Quaternion quarter(0, 0, std::sin(pi / 4), std::cos(pi / 4));
    expectNearQuaternion(slerp(identity, quarter, 0.5), Quaternion(0, 0, std::sin(pi / 8), std::cos(pi / 8)));
    expectNearQuaternion(slerp(identity, quarter, 0.0), identity);
    expectNearQuaternion(slerp(identity, quarter, 1.0), quarter);

    // A wide arc and an interpolated angle that is not the midpoint.
    const Quaternion wide = fromMatrix(rotation(2.5, Normal(1, 1, 0)));
    expectNearQuaternion(slerp(identity, wide, 0.3), fromMatrix(rotation(0.75, Normal(1, 1, 0))));

    // a and −a are the same rotation: the shorter arc stays put.
    const Quaternion a = fromMatrix(rotation(1.0, Normal(0, 1, 1)));
    const Quaternion minusA(-a.mX, -a.mY, -a.mZ, -a.mW);
    for (double t : {0.0, 0.25, 0.5, 1.0})
        expectNearQuaternion(slerp(a, minusA, t), minusA);

    // Nearly equal rotations take the linear branch and stay unit length.
    const Quaternion close = fromMatrix(rotation(1e-9, Normal::x));
    const Quaternion mid = slerp(identity, close, 0.5);
    EXPECT_NEAR(mid.mX * mid.mX + mid.mW * mid.mW, 1.0, 1e-15);
    EXPECT_NEAR(mid.mX, std::sin(0.25e-9), 1e-18);
}
