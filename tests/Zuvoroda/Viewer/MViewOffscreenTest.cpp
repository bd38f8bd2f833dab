// The high-quality picture, rendered by the viewer's own thread.
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Viewer/MViewTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

class MViewOffscreen : public vxTest::GLTest {};

TEST_F(MViewOffscreen, AStillModelGetsAPictureLikeItsOrdinaryFrame)
{
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::decodedSquare(0.5f, {0xFF, 0xCC, 0x33, 0x00}, 1));
    // Moved right, so that a picture shown mirrored would tell.
    MViewGesture move;
    move.translation = {31.5 / 2, 0};
    viewer.view.onPanGesture(move);
    viewer.frame();
    ASSERT_TRUE(viewer.view.drawHQGLrender());
    const std::vector<int> model = viewer.surface.pixel(48, 32);
    const std::vector<int> background = viewer.surface.pixel(16, 32);

    // The frame's one-second timer queues the render. A software rasteriser
    // on a busy machine takes seconds for the 1024 x 1024 passes.
    ASSERT_TRUE(webtest::waitFor([&] { return viewer.surface.unpaused > 0; }, std::chrono::minutes(1)));
    viewer.frame();
    EXPECT_TRUE(viewer.view.drawHQGLrender());
    EXPECT_TRUE(mviewtest::near(viewer.surface.pixel(48, 32), {model[0], model[1], model[2]}, 8));
    EXPECT_TRUE(mviewtest::near(viewer.surface.pixel(16, 32), {background[0], background[1], background[2]}));
    EXPECT_TRUE(mviewtest::near(viewer.surface.pixel(48, 60), {background[0], background[1], background[2]}));
}

TEST_F(MViewOffscreen, EachLightCastsItsShadow)
{
    // A white floor facing the viewer and, 0.1 in front of it, a small
    // two-sided square. Each light falls 0.272 towards the viewer for 0.68
    // across, so the square's shadows lie (0.25, -0.25) and (-0.25, -0.25)
    // away on the floor, each without that light's diffuse share.
    auto square = [](float side, float y, bool twoSided, std::vector<std::array<float, 3>>& vertices,
                     std::vector<std::array<std::uint32_t, 3>>& triangles) {
        const float h = side / 2;
        const auto n = std::uint32_t(vertices.size());
        vertices.insert(vertices.end(), {{-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}});
        triangles.insert(triangles.end(), {{n, n + 1, n + 2}, {n, n + 2, n + 3}});
        if (twoSided)
            triangles.insert(triangles.end(), {{n, n + 2, n + 1}, {n, n + 3, n + 2}});
    };
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    square(1.6f, 0, false, vertices, triangles);
    square(0.3f, -0.1f, true, vertices, triangles);
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::meshOf(vertices, triangles));
    viewer.frame();
    ASSERT_TRUE(webtest::waitFor([&] { return viewer.surface.unpaused > 0; }, std::chrono::minutes(1)));
    viewer.frame();

    const double oneLightLess = 0.72 + 0.5 * 0.272166;
    const auto bothLights = mviewtest::litFacingViewer({1, 1, 1});
    EXPECT_TRUE(mviewtest::near(viewer.surface.pixel(32, 10), bothLights, 8));
    for (const int x : {40, 23}) {
        const std::vector<int> pixel = viewer.surface.pixel(x, 23);
        EXPECT_NEAR(pixel[0], 255 * oneLightLess, 8) << x;
    }
}

TEST_F(MViewOffscreen, AGestureStopsTheRenderAndItsPictureIsNotShown)
{
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::decodedSquare(1));
    viewer.frame();
    const std::vector<int> ordinary = viewer.surface.pixel(32, 32);
    viewer.view.enqueueOffscreenRender();
    MViewGesture pinch;
    viewer.view.onPinchGesture(pinch);
    EXPECT_FALSE(viewer.view.drawHQGLrender());
    // Ends the thread once the stopped render has returned.
    viewer.view.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.surface.unpaused, 0);
    viewer.frame();
    EXPECT_TRUE(mviewtest::near(viewer.surface.pixel(32, 32), {ordinary[0], ordinary[1], ordinary[2]}, 0));
}

TEST_F(MViewOffscreen, TearingDownEndsTheThreadWithoutARender)
{
    mviewtest::TestSurface surface(32, 32);
    {
        MView idle(surface);
    }
    {
        MView queued(surface);
        queued.setModel(mviewtest::decodedSquare(1));
        queued.enqueueOffscreenRender();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(surface.unpaused, 0);
}
