// The overlapping-texts check itself: a text drawn over a widget it does
// not stand on is found; a text on its own ground, or whose widget only
// reaches over another past its text, is not. A text cut by the edge of its
// window or of a view it stands in is found; one scrolled partly out of
// sight, or wholly out of it, is not.
#include "akOverlappingTexts.h"
#include "akUnconnectedControls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

template <class View>
View* place(View* view, const char* name, const QRect& frame)
{
    view->setObjectName(QLatin1String(name));
    view->setGeometry(frame);
    return view;
}

QLabel* picture(QWidget* parent, const char* name, const QRect& frame)
{
    QPixmap pixels(frame.size());
    pixels.fill(Qt::darkCyan);
    auto* shown = place(new QLabel(parent), name, frame);
    shown->setPixmap(pixels);
    return shown;
}

QLabel* words(QWidget* parent, const char* name, const QRect& frame, const char* text)
{
    auto* label = place(new QLabel(QLatin1String(text), parent), name, frame);
    label->setWordWrap(true);
    return label;
}

/// Each overlap found, as the names of the text and of what lies under it.
std::set<std::pair<QString, QString>> found(QWidget& window)
{
    std::set<std::pair<QString, QString>> pairs;
    for (const akOverlappingTexts::Overlap& overlap : akOverlappingTexts::overlaps(window))
        pairs.emplace(overlap.text->objectName(), overlap.under->objectName());
    return pairs;
}

TEST(OverlappingTexts, ATextOverAWidgetItDoesNotStandOnIsFound)
{
    QWidget window;
    window.resize(600, 420);
    window.setAutoFillBackground(true);

    // A message that runs across a button under it, and the first lines of
    // a description over a picture.
    place(new QPushButton(QStringLiteral("Sign In"), &window), "signIn", {250, 20, 100, 30});
    auto* across = words(&window, "across", {20, 10, 560, 50},
                         "Upload your projects to the cloud for easy backup and access on multiple devices.");
    across->setAlignment(Qt::AlignCenter);
    picture(&window, "picture", {20, 80, 120, 120});
    words(&window, "description", {20, 180, 300, 40}, "A description whose first lines run over the picture.");

    // A caption on a picture, and a title on an opaque plate over a button.
    picture(&window, "backdrop", {200, 80, 200, 90});
    words(&window, "caption", {210, 90, 120, 20}, "Caption");
    place(new QPushButton(QStringLiteral("Under"), &window), "under", {420, 80, 150, 40});
    auto* plate = place(new QWidget(&window), "plate", {400, 70, 190, 60});
    plate->setAutoFillBackground(true);
    words(plate, "plated", {10, 10, 150, 20}, "On its plate");

    // The same title in a holder that paints nothing, over a button.
    place(new QPushButton(QStringLiteral("Through"), &window), "through", {420, 240, 150, 40});
    auto* holder = place(new QWidget(&window), "holder", {400, 230, 190, 60});
    words(holder, "loose", {10, 10, 150, 20}, "Over the button");

    // A label whose widget reaches over a button where it has no text, and
    // one over a holder that paints nothing.
    place(new QPushButton(QStringLiteral("Beside"), &window), "beside", {220, 320, 100, 30});
    words(&window, "short", {20, 320, 300, 30}, "Short");
    place(new QWidget(&window), "empty", {20, 370, 300, 40});
    words(&window, "overEmpty", {20, 380, 200, 20}, "Over nothing drawn");

    const std::set<std::pair<QString, QString>> expected = {
        {QStringLiteral("across"), QStringLiteral("signIn")},
        {QStringLiteral("description"), QStringLiteral("picture")},
        {QStringLiteral("loose"), QStringLiteral("through")},
    };
    EXPECT_EQ(found(window), expected);
}

/// Each text cut, as the names of the text and of what cuts it.
std::set<std::pair<QString, QString>> cutTexts(QWidget& window)
{
    std::set<std::pair<QString, QString>> pairs;
    for (const akOverlappingTexts::Cut& cut : akOverlappingTexts::cuts(window))
        pairs.emplace(cut.text->objectName(), cut.by->objectName());
    return pairs;
}

TEST(OverlappingTexts, ATextCutByTheEdgeOfItsWindowOrOfAViewItStandsInIsFound)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 300);

    // Tabs half past the window's right edge, in a holder of their own.
    auto* tabs = place(new QWidget(&window), "tabs", {340, 10, 182, 90});
    place(new QPushButton(QStringLiteral("Shared"), tabs), "shared", {0, 0, 87, 40});
    place(new QPushButton(QStringLiteral("Favorites"), tabs), "favorites", {95, 0, 87, 40});
    // A title wider than the plate that holds it.
    auto* plate = place(new QWidget(&window), "plate", {20, 120, 60, 30});
    place(new QLabel(QStringLiteral("Gradient Blue Textured"), plate), "title", {0, 0, 200, 30});
    // A label whose widget reaches past the window's bottom, its text not.
    auto* tall = place(new QLabel(QStringLiteral("Whole"), &window), "tall", {200, 270, 100, 80});
    tall->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    // Rows scrolled partly out of a list's sight.
    auto* list = place(new QScrollArea(&window), "list", {20, 170, 150, 100});
    auto* rows = new QWidget;
    rows->resize(130, 400);
    for (int row = 0; row < 10; ++row)
        words(rows, qPrintable(QStringLiteral("row%1").arg(row)), {0, row * 40 + 5, 130, 30}, "A row");
    list->setWidget(rows);

    const std::set<std::pair<QString, QString>> expected = {
        {QStringLiteral("shared"), QStringLiteral("window")},
        {QStringLiteral("title"), QStringLiteral("plate")},
    };
    EXPECT_EQ(cutTexts(window), expected);
}

// Shown, a text over a button fails the test that shows it once the window
// has settled, and once however often the window is laid out again.
TEST(OverlappingTexts, ShowingATextOverAWidgetFailsTheTest)
{
    // Buttons on no screen of the program.
    const akControlsShownAlone alone;
    const auto crossed = [](const char* message) {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(300, 100);
        place(new QPushButton(QStringLiteral("Sign In"), window), "signIn", {100, 20, 100, 30});
        words(window, "across", {10, 10, 280, 50}, message);
        window->show();
        return window;
    };
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QWidget* first = crossed("A message running across the button under it.");
        ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() > 0; }));
        first->resize(301, 100);
        QWidget* second = crossed("Another message across its button.");
        ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() > 1; }));
        first->close();
        second->close();
    }
    ASSERT_EQ(failures.size(), 2);
    EXPECT_STREQ(failures.GetTestPartResult(0).message(),
                 "Failed\na text drawn over another widget: \"A message running across the button under it.\" at "
                 "/QWidget/across over \"Sign In\" at /QWidget/signIn");
    EXPECT_THAT(failures.GetTestPartResult(1).message(), testing::HasSubstr("Another message across its button."));
}

// A title sliding in past the window's edge is looked at once it stands
// still, whole: any animation a widget of the window runs holds the look,
// also one that is asked for as the title passes the edge.
TEST(OverlappingTexts, ATextSlidingInIsLookedAtOnceItStandsStill)
{
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QWidget window;
        window.resize(300, 100);
        QLabel* title = words(&window, "title", {-200, 10, 200, 30}, "Learn how to sculpt");
        const int textWidth = title->fontMetrics().horizontalAdvance(title->text());
        auto* slide = new QVariantAnimation(&window);
        slide->setDuration(400);
        slide->setStartValue(-200);
        slide->setEndValue(10);
        QObject::connect(slide, &QVariantAnimation::valueChanged, title,
                         [title](const QVariant& x) { title->move(x.toInt(), 10); });
        window.show();
        slide->start();
        // The title's text runs over the window's left edge.
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->x() > -textWidth; }));
        window.resize(301, 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Stopped; }));
        akLookForOverlappingTextsNow();
    }
    EXPECT_EQ(failures.size(), 0) << (failures.size() ? failures.GetTestPartResult(0).message() : "");
}

}  // namespace
