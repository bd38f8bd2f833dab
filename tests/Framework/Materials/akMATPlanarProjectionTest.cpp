/*
 * Checks the matrices, camera and signals of a planar projection, first with its defaults, then
 * with setters applied and with images of known size. Points are pushed through getWorldToEye and
 * getEyeToClip and compared with coordinates worked out by hand, so the order of the steps inside
 * the matrices is tested as well as their values. Tests that need image keys run in a fixture that
 * owns a resource cache; the others need none.
 */
#include "Framework/Materials/akMATPlanarProjection.h"

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "akMATTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using akMAT::PlanarProjection;
using vxLinear::AffineMatrix;
using vxLinear::Point;
using vxLinear::Vector;

// The tolerance absorbs rounding, for instance from the sine and cosine of a quarter turn, which
// do not come out exactly as 1 and 0.
void expectPoint(const Point& actual, const Point& expected)
{
    EXPECT_NEAR(actual.mX, expected.mX, 1e-12);
    EXPECT_NEAR(actual.mY, expected.mY, 1e-12);
    EXPECT_NEAR(actual.mZ, expected.mZ, 1e-12);
}

// Points are row vectors multiplied from the left, so in a product of matrices the leftmost one
// acts first.
Point toEye(const PlanarProjection& projection, const Point& world)
{
    AffineMatrix worldToEye;
    projection.getWorldToEye(worldToEye);
    return world * worldToEye;
}

TEST(PlanarProjection, NewProjectionMovesTheUnitSquareOntoTheImage)
{
    const PlanarProjection projection;
    AffineMatrix view;
    projection.getViewTransform(view);
    EXPECT_EQ(view, AffineMatrix::Identity);
    EXPECT_EQ(projection.getScale(), Vector(1, 1, 1));
    EXPECT_EQ(projection.getRotate(), 0);
    EXPECT_EQ(projection.getTranslateZ(), 0.5);
    EXPECT_FALSE(projection.getImage());

    AffineMatrix expected;
    // The shift is minus half of the default scale in x and y, plus the default depth offset in z.
    // The centre of the unit square, (0.5, 0.5, 0), therefore lands on the axis at depth 0.5.
    expected.translate(-0.5, -0.5, 0.5);
    AffineMatrix worldToEye;
    projection.getWorldToEye(worldToEye);
    EXPECT_EQ(worldToEye, expected);
    expectPoint(toEye(projection, {0.5, 0.5, 0}), {0, 0, 0.5});

    // A default camera's viewport and frustum until an image comes.
    vxGeom::Viewport viewport;
    projection.getCamera().getViewport(viewport);
    EXPECT_EQ(viewport, vxGeom::Viewport());
    vxGeom::EyeSpaceFrustum frustum;
    projection.getCamera().getFrustum(frustum);
    EXPECT_EQ(frustum, vxGeom::EyeSpaceFrustum());
}

TEST(PlanarProjection, WorldToEyeScalesMovesTurnsThenApplies)
{
    AffineMatrix shifted;
    shifted.translate(10, 0, 0);
    // Each row changes one setting from the defaults, so a failure points at one step. The
    // expected path is scale, move by minus half the scale, turn, add translateZ, then apply the
    // view. In the first row (1, 0, 3) becomes (0.5, -0.5, 3.5), since z only gains the offset. In
    // the last row the point is at (0, 0, 0.5) before the view moves it by 10 in x.
    const struct {
        const char* name;
        Vector scale;
        double rotate, translateZ;
        AffineMatrix view;
        Point world, eye;
    } cases[] = {
        {"defaults", {1, 1, 1}, 0, 0.5, AffineMatrix::Identity, {1, 0, 3}, {0.5, -0.5, 3.5}},
        // (1, 1) scaled to (2, 4), moved by (−1, −2).
        {"scale", {2, 4, 7}, 0, 0.5, AffineMatrix::Identity, {1, 1, 0}, {1, 2, 0.5}},
        // (1, 0) moved to (0.5, −0.5), then a quarter turn anticlockwise.
        {"rotation", {1, 1, 1}, std::numbers::pi / 2, 0.5, AffineMatrix::Identity, {1, 0, 0}, {0.5, 0.5, 0.5}},
        {"depth offset", {1, 1, 1}, 0, 2, AffineMatrix::Identity, {0.5, 0.5, 0}, {0, 0, 2}},
        {"the view applies last", {1, 1, 1}, 0, 0.5, shifted, {0.5, 0.5, 0}, {10, 0, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarProjection projection;
        projection.setScale(c.scale);
        projection.setRotate(c.rotate);
        projection.setTranslateZ(c.translateZ);
        projection.setView(c.view);
        expectPoint(toEye(projection, c.world), c.eye);
    }
}

TEST(PlanarProjection, ScaleZTakesNoPart)
{
    // The two projections differ only in the z scale, 7 against 1, and both matrices must still
    // match exactly, without a tolerance.
    PlanarProjection seven, one;
    seven.setScale({3, 2, 7});
    one.setScale({3, 2, 1});
    AffineMatrix a, b;
    seven.getWorldToEye(a);
    one.getWorldToEye(b);
    EXPECT_EQ(a, b);
    vxLinear::ProjMatrix p, q;
    seven.getEyeToClip(p);
    one.getEyeToClip(q);
    EXPECT_EQ(p, q);
}

class PlanarProjectionImages : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, so the cache outlives the keys that the
    // body holds in local variables.
    restest::TestCache installed;
};

TEST_F(PlanarProjectionImages, ImageSizesTheViewportAndMakesTheProjectionOrthographic)
{
    PlanarProjection projection;
    // picture() reads one entry for each pixel, so the vector needs the full 512 * 256 elements.
    const akRES::ImageKey image =
        mattest::keyOf(mattest::picture(512, 256, std::vector<vxImage::Byte4>(512 * 256, {1, 2, 3, 4})));
    projection.setImage(image);
    EXPECT_EQ(projection.getImage().shim(), image.shim());

    vxGeom::Viewport viewport;
    projection.getCamera().getViewport(viewport);
    double x, y, width, height;
    viewport.getOrigin(x, y);
    viewport.getSize(width, height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);

    vxGeom::EyeSpaceFrustum frustum;
    projection.getCamera().getFrustum(frustum);
    EXPECT_TRUE(frustum.getOrthographic());
    vxLinear::Tuple2 leftBottom, rightTop;
    frustum.getFrame(leftBottom, rightTop);
    // The frame stays the unit square although the image is twice as wide as it is high. The pixel
    // size shows up only in the viewport.
    EXPECT_EQ(leftBottom, vxLinear::Tuple2(0, 0));
    EXPECT_EQ(rightTop, vxLinear::Tuple2(1, 1));
    EXPECT_EQ(frustum.getNearDist(), 0.0001);
    EXPECT_EQ(frustum.getFarDist(), 100);

    // Eye-to-clip takes the frame's corners to the corners of the view volume.
    vxLinear::ProjMatrix eyeToClip;
    projection.getEyeToClip(eyeToClip);
    // Multiplies the row vector (ex, ey, -1, 1) by the matrix and divides by the fourth component.
    // The frame from 0 to 1 must spread over -1 to 1, so 0 goes to -1 and 1 goes to 1 on both
    // axes.
    const auto clipXY = [&](double ex, double ey) {
        const double eye[4] = {ex, ey, -1, 1};
        double clip[4] = {0, 0, 0, 0};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                clip[j] += eye[i] * eyeToClip.m[i][j];
        return vxLinear::Tuple2(clip[0] / clip[3], clip[1] / clip[3]);
    };
    EXPECT_EQ(clipXY(0, 0), vxLinear::Tuple2(-1, -1));
    EXPECT_EQ(clipXY(1, 1), vxLinear::Tuple2(1, 1));
}

TEST_F(PlanarProjectionImages, ImageThatCannotBeMeasuredGivesAnEmptyViewport)
{
    akRES::ImageKey removed = mattest::keyOf(mattest::picture(4, 4, std::vector<vxImage::Byte4>(16)));
    // The copy is taken before remove(), which leaves the test a key whose picture has been
    // removed. The loop tries it next to a default-constructed key.
    const akRES::ImageKey held = removed;
    removed.remove();
    for (const akRES::ImageKey& image : {akRES::ImageKey(), held}) {
        PlanarProjection projection;
        projection.setImage(image);
        vxGeom::Viewport viewport;
        projection.getCamera().getViewport(viewport);
        double width, height;
        viewport.getSize(width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
}

TEST_F(PlanarProjectionImages, EverySetterSendsModifiedOnce)
{
    const akRES::ImageKey image = mattest::keyOf(mattest::picture(1, 1, {{0, 0, 0, 0}}));
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. All share one
        // signature, and those that need no image ignore the key.
        void (*change)(PlanarProjection&, const akRES::ImageKey&);
    } cases[] = {
        {"setImage", [](PlanarProjection& p, const akRES::ImageKey& k) { p.setImage(k); }},
        {"setView", [](PlanarProjection& p, const akRES::ImageKey&) { p.setView(AffineMatrix(2)); }},
        {"setScale",
         [](PlanarProjection& p, const akRES::ImageKey&) {
             p.setScale({2, 2, 2});
         }},
        {"setRotate", [](PlanarProjection& p, const akRES::ImageKey&) { p.setRotate(1); }},
        {"setTranslateZ", [](PlanarProjection& p, const akRES::ImageKey&) { p.setTranslateZ(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new projection for each case starts with an empty log and default values. The scale,
        // rotation and depth offset passed in differ from those defaults, so this says nothing
        // about setting a value that is already there.
        PlanarProjection projection;
        mattest::SignalLog log(projection.modifiedSignal());
        c.change(projection, image);
        EXPECT_EQ(log.sent, std::vector<const akMAT::Material*>{&projection});
    }
}

}  // namespace
