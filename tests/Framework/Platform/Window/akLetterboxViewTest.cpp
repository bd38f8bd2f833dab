#include "Framework/Platform/Window/akLetterboxView.h"

#include "Components/Qt/Utilities/uiTextShadow.h"
#include "Components/Qt/Utilities/uiViewFade.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A 768 x 1024 layout with a button in its bottom left corner, in windows
// wider and narrower than it: scaled to the height or the width, centred,
// and a click where the button is drawn presses it.
TEST(LetterboxView, TheLayoutScalesUniformlyToFitAndCentres)
{
    auto* content = new QWidget;
    content->resize(768, 1024);
    auto* button = new QPushButton(content);
    button->setGeometry(20, 960, 44, 44);
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    akLetterboxView view(content);

    struct Case {
        QSize window;
        QRect frame;
    } cases[] = {
        {{1200, 800}, {300, 0, 600, 800}},  // wide and low
        {{600, 900}, {0, 50, 600, 800}},    // narrow
        {{1536, 2048}, {0, 0, 1536, 2048}}, // twice the size
    };
    for (const Case& c : cases) {
        view.resize(c.window);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.contentFrame(), c.frame) << c.window.width();
        const double scale = view.contentScale();
        EXPECT_DOUBLE_EQ(scale, c.frame.width() / 768.0);
        const QPoint buttonCentre = c.frame.topLeft() + (QPointF(42, 982) * scale).toPoint();
        const int before = presses;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, buttonCentre);
        EXPECT_EQ(presses, before + 1) << "the scaled button takes the click at " << c.window.width();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, c.frame.topLeft() + QPoint(2, 2));
        EXPECT_EQ(presses, before + 1);
    }
    EXPECT_EQ(content->size(), QSize(768, 1024)) << "the layout keeps its points";
}

// A touch screen's fingers reach a widget of the layout as touches, at
// their places in its points.
TEST(LetterboxView, TouchesReachTheLayoutInItsPoints)
{
    struct Pad : QWidget {
        std::vector<QPointF> touched;
        bool event(QEvent* event) override
        {
            if (event->type() != QEvent::TouchBegin)
                return QWidget::event(event);
            for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points())
                touched.push_back(point.position());
            event->accept();
            return true;
        }
    };
    auto* content = new QWidget;
    content->resize(768, 1024);
    auto* pad = new Pad;
    pad->setParent(content);
    pad->setAttribute(Qt::WA_AcceptTouchEvents);
    pad->setGeometry(0, 0, 768, 1024);
    akLetterboxView view(content);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    QTest::touchEvent(&view, screen.get()).press(1, QPoint(300 + 75, 150)).press(2, QPoint(600, 400));
    ASSERT_EQ(pad->touched.size(), 2u);
    EXPECT_EQ(pad->touched[0].toPoint(), QPoint(96, 192));
    EXPECT_EQ(pad->touched[1].toPoint(), QPoint(384, 512));
}

// A dialog of the layout is a window of its own: embedded beside the layout
// it was drawn on the letterbox's black, and a file dialog stayed black.
TEST(LetterboxView, TheLayoutsDialogsOpenAsWindowsOfTheirOwn)
{
    auto* content = new QWidget;
    content->resize(768, 1024);
    auto* inside = new QWidget(content);
    akLetterboxView view(content);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QDialog dialog(inside);
    dialog.show();
    EXPECT_EQ(dialog.graphicsProxyWidget(), nullptr);
    EXPECT_EQ(view.scene()->items().size(), 1) << "the layout alone";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

// The box of the picture's pixels near the colour, within `area`.
QRect pixelsNear(const QImage& picture, QRgb colour, const QRect& area)
{
    QRect found;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
                    std::abs(qBlue(pixel) - qBlue(colour)) <
                60)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

// Shadowed text and a half-faded view, at every scale, where the layout puts
// them: a graphics effect was drawn unscaled, shifted and cut, so labels
// and buttons vanished at any window size but the layout's own.
TEST(LetterboxView, ShadowedTextAndFadingViewsScaleWithTheLayout)
{
    auto* content = new QWidget;
    content->resize(768, 1024);
    content->setStyleSheet(QStringLiteral("background: black"));
    auto* label = new QLabel(QStringLiteral("Make Skeleton"), content);
    label->setGeometry(100, 200, 300, 60);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    QFont font = label->font();
    font.setPixelSize(30);
    label->setFont(font);
    uiSetTextShadow(*label, {{0, 6}, Qt::red});
    auto* faded = new QWidget(content);
    faded->setGeometry(400, 600, 200, 100);
    faded->setStyleSheet(QStringLiteral("background: blue"));
    QImage unscaled(content->size(), QImage::Format_RGB32);
    content->render(&unscaled);
    const QRect text = pixelsNear(unscaled, qRgb(255, 255, 255), label->geometry());
    const QRect shadow = pixelsNear(unscaled, qRgb(255, 0, 0), label->geometry().adjusted(0, 0, 0, 10));
    ASSERT_FALSE(text.isEmpty());
    ASSERT_NEAR(shadow.top(), text.top() + 6, 1) << "the shadow is drawn below the text";
    uiViewOpacity::of(*faded).setOpacity(0.5);
    akLetterboxView view(content);

    for (const QSize window : {QSize(1200, 800), QSize(600, 900), QSize(1536, 2048)}) {
        SCOPED_TRACE(window.width());
        view.resize(window);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QImage shown = view.grab().toImage();
        const double scale = view.contentScale();
        const auto place = [&](const QRect& area) {
            return QRectF(view.contentFrame().topLeft() + QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale)
                .toRect();
        };
        const auto near = [](const QRect& seen, const QRect& expected) {
            return (seen.topLeft() - expected.topLeft()).manhattanLength() <= 4 &&
                   (seen.bottomRight() - expected.bottomRight()).manhattanLength() <= 4;
        };
        const QRect seenText = pixelsNear(shown, qRgb(255, 255, 255), shown.rect());
        EXPECT_TRUE(near(seenText, place(text)))
            << "the white text at " << seenText.x() << "," << seenText.y() << " " << seenText.width() << "x"
            << seenText.height();
        const QRect seenShadow = pixelsNear(shown, qRgb(255, 0, 0), shown.rect());
        EXPECT_TRUE(near(seenShadow, place(shadow)))
            << "the shadow at " << seenShadow.x() << "," << seenShadow.y() << " " << seenShadow.width() << "x"
            << seenShadow.height();
        const QRect seenFaded = pixelsNear(shown, qRgb(0, 0, 128), shown.rect());
        EXPECT_TRUE(near(seenFaded, place(faded->geometry())))
            << "the half-faded view at " << seenFaded.x() << "," << seenFaded.y() << " " << seenFaded.width()
            << "x" << seenFaded.height();
    }
}

// Opaque views stacked edge to edge, as the browser's header and gallery
// are: at a scale that puts their edges inside a pixel, each pixel shows one
// of their colours, with no seam of the black behind them between.
TEST(LetterboxView, OpaqueViewsMeetWithoutASeam)
{
    const auto opaque = [](QWidget* parent, const QRect& frame, const QColor& colour) {
        auto* view = new QWidget(parent);
        view->setGeometry(frame);
        view->setAutoFillBackground(true);
        QPalette colours = view->palette();
        colours.setColor(QPalette::Window, colour);
        view->setPalette(colours);
        return view;
    };
    const QColor header(20, 21, 24), gallery(34, 36, 41);
    QWidget* content = opaque(nullptr, {0, 0, 768, 1024}, header);
    QWidget* underside = opaque(content, {0, 204, 768, 820}, gallery);
    opaque(underside, {0, 20, 768, 800}, gallery);
    akLetterboxView view(content);

    for (const QSize window : {QSize(1600, 1200), QSize(1100, 900), QSize(800, 600)}) {
        SCOPED_TRACE(window.width());
        view.resize(window);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QImage shown = view.grab().toImage();
        const QRect frame = view.contentFrame();
        const int x = frame.center().x();
        QStringList seams;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel != header && pixel != gallery)
                seams << QStringLiteral("%1: %2").arg(y).arg(pixel.name());
        }
        EXPECT_TRUE(seams.isEmpty()) << seams.join(", ").toStdString();
    }
}

}  // namespace
