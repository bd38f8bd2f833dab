#include "Framework/Platform/Window/akLetterboxGLWidget.h"

#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/Platform/Bridge/akBridgeTestSupport.h"
#include "Framework/Platform/Window/akGLView.h"
#include "Framework/Platform/Window/akLetterboxView.h"

#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

namespace {

/// Columns one framebuffer pixel wide, white and black in turn.
class Stripes : public akLetterboxGLWidget {
public:
    using akLetterboxGLWidget::akLetterboxGLWidget;

protected:
    void paintGL() override
    {
        QOpenGLFunctions& gl = *context()->functions();
        const QSize pixels = size() * devicePixelRatioF();
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glClearColor(1, 1, 1, 1);
        for (int x = 0; x < pixels.width(); x += 2) {
            gl.glScissor(x, 0, 1, pixels.height());
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        gl.glDisable(GL_SCISSOR_TEST);
    }
};

// A GL widget of the layout draws as many pixels as it covers in a window
// larger or smaller than the layout: a picture of the layout's size, scaled,
// was soft.
TEST(LetterboxGLWidget, DrawsThePixelsItCovers)
{
    auto* content = new QWidget;
    content->resize(120, 90);
    auto* stripes = new Stripes(content);
    stripes->setGeometry(content->rect());
    akLetterboxView view(content);

    for (const double scale : {2.0, 1.5, 0.5}) {
        SCOPED_TRACE(scale);
        view.resize(content->size() * scale);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QImage shown = view.grab().toImage();
        const QSize pixels = view.size() * view.devicePixelRatioF();
        ASSERT_EQ(shown.size(), pixels);
        ASSERT_TRUE(stripes->isValid());
        EXPECT_EQ(stripes->grabFramebuffer().size(), pixels);
        int alternations = 0;
        const int y = pixels.height() / 2;
        for (int x = 0; x + 1 < pixels.width(); ++x)
            alternations += (qGray(shown.pixel(x, y)) > 128) != (qGray(shown.pixel(x + 1, y)) > 128);
        EXPECT_EQ(alternations, pixels.width() - 1) << "every pixel of the window a stripe";
    }
}

/// The engine's view filling a layout of 300 x 400 points in a letterbox.
class LetterboxGLView : public testing::Test {
protected:
    static QWidget* layout()
    {
        auto* content = new QWidget;
        content->resize(300, 400);
        return content;
    }

    bridgetest::BridgeHost host;
    QWidget* content = layout();
    akGLView* view = new akGLView(*host.app, content);
    akLetterboxView letterbox{content};

    void SetUp() override { view->setGeometry(content->rect()); }
};

// In a layout shown at twice its size the engine draws a viewport of twice
// the view's points and hears touches at those pixels; back at the layout's
// own size, at its points; at half, also when the view was hidden as the
// window changed.
TEST_F(LetterboxGLView, TheEngineHearsThePixelsTheGLViewCovers)
{

    struct Case {
        double scale;
        bool hiddenMeanwhile;
    } cases[] = {{2, false}, {1, false}, {0.5, true}};
    for (const auto& [scale, hiddenMeanwhile] : cases) {
        SCOPED_TRACE(scale);
        view->setVisible(!hiddenMeanwhile);
        letterbox.resize(content->size() * scale);
        letterbox.show();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&letterbox));
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return view->isValid(); }, 10000));
        const double pixelsPerPoint = scale * letterbox.devicePixelRatioF();
        vxGeom::Viewport viewport;
        host.document()->model()->camera()->get().getViewport(viewport);
        double width = 0, height = 0;
        viewport.getSize(width, height);
        EXPECT_EQ(width, 300 * pixelsPerPoint);
        EXPECT_EQ(height, 400 * pixelsPerPoint);

        QTest::mouseClick(letterbox.viewport(), Qt::LeftButton, {}, QPoint(50, 100) * scale);
        const akEV::TouchEvent* touch = view->translator().lastEvent();
        ASSERT_TRUE(touch);
        ASSERT_EQ(touch->getTouches().size(), 1u);
        const akEV::Point at = touch->getTouches().begin()->second->getPosition();
        EXPECT_EQ(at.x, 50 * pixelsPerPoint);
        EXPECT_EQ(at.y, (400 - 100) * pixelsPerPoint);
    }
}

// Whatever repaints over the view in a letterbox (a spinner turning on it)
// shows the frame the view keeps; the scene is drawn again only when the
// engine asks for it.
TEST_F(LetterboxGLView, DrawsOnlyTheFramesTheEngineAsksFor)
{
    auto* over = new QLabel(QStringLiteral("over the view"), content);
    over->setGeometry(100, 150, 100, 100);
    over->show();
    letterbox.resize(content->size());
    letterbox.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&letterbox));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return view->framesDrawn() > 0; }, 10000));
    // Whatever the showing asked for is drawn now.
    letterbox.viewport()->repaint();
    const int drawn = view->framesDrawn();
    const QImage shown = letterbox.grab().toImage();

    for (int turn = 0; turn < 5; ++turn) {
        over->setText(QString::number(turn));
        over->repaint();
        letterbox.viewport()->repaint();
    }
    EXPECT_EQ(view->framesDrawn(), drawn) << "repaints over the view drew the scene";
    const QImage kept = letterbox.grab().toImage();
    const QPoint corner(10, 10);
    EXPECT_EQ(kept.pixel(corner), shown.pixel(corner)) << "the kept frame shows";

    host.change(1);
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return view->framesDrawn() > drawn; }, 10000))
        << "a change in the engine draws";
}

}  // namespace
