// The contrast walk's own measure: a text is its glyphs, wherever its
// widget draws them, and one that cannot be found says so.
#include "Components/Qt/Utilities/uiTextContrastTestSupport.h"

#include "akUnconnectedControls.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A label that draws nothing of its text.
class BlankLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {}
};

const contrasttest::DrawnText& measuredFor(const std::vector<contrasttest::MeasuredText>& texts, const char* name)
{
    static const contrasttest::DrawnText none;
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& text) {
        return text.widget.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name)));
    });
    return found == texts.end() ? none : found->drawn;
}

// On the workspace's dark ground: a dim label, nearly the ground's colour;
// a dim title inside a light frame, which is no part of the title; a text
// under a panel; one its widget never draws; and readable ones.
TEST(TextContrastMeasure, ATextIsItsGlyphsAsTheWindowShowsThem)
{
    // Texts to measure, a button's among them, on no screen of the program.
    const akControlsShownAlone alone;
    QWidget window;
    window.resize(400, 400);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(31, 30, 30));
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    const auto place = [&](QWidget* widget, const char* name, QRect frame, const QString& style) {
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(frame);
        widget->setStyleSheet(style);
    };
    place(new QLabel(QStringLiteral("Dim words"), &window), "dim", {10, 10, 200, 30},
          QStringLiteral("color: rgb(36, 35, 35);"));
    place(new QPushButton(QStringLiteral("Framed"), &window), "framed", {10, 50, 200, 40},
          QStringLiteral("QPushButton { color: rgb(70, 70, 70); background: rgb(31, 30, 30);"
                         " border: 3px solid rgb(230, 230, 230); }"));
    place(new QLabel(QStringLiteral("Plain words"), &window), "plain", {10, 100, 200, 30},
          QStringLiteral("color: white;"));
    place(new QLabel(QStringLiteral("Covered words"), &window), "covered", {10, 140, 200, 30},
          QStringLiteral("color: white;"));
    place(new BlankLabel(QStringLiteral("Undrawn words"), &window), "undrawn", {10, 180, 200, 30},
          QStringLiteral("color: white;"));
    auto* field = new QLineEdit(QStringLiteral("typed"), &window);
    place(field, "field", {10, 220, 200, 30}, QStringLiteral("color: black; background: white;"));
    auto* edit = new QTextEdit(&window);
    place(edit, "edit", {10, 260, 200, 80}, QStringLiteral("color: black; background: white;"));
    edit->setPlainText(QStringLiteral("A note"));
    QTextCursor(edit->document()).insertText(QStringLiteral("Typed: "));
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 135, 400, 40);
    panel->setStyleSheet(QStringLiteral("background: rgb(60, 60, 64);"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setCursorPosition(2);
    field->setModified(true);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(3);
    edit->setTextCursor(cursor);
    QTextDocument* document = edit->document();

    const std::vector<contrasttest::MeasuredText> texts =
        contrasttest::measureTexts({&window}, [](const QWidget&) { return false; });
    const struct {
        const char* name;
        bool found, seen;
        double least, most;
    } expected[] = {
        {"dim", true, true, 1, 1.1},    {"framed", true, true, 1.5, 3},  {"plain", true, true, 15, 21},
        {"covered", true, false, 1, 1}, {"undrawn", false, false, 1, 1}, {"field", true, true, 15, 21},
        {"edit", true, true, 15, 21},
    };
    for (const auto& text : expected) {
        SCOPED_TRACE(text.name);
        const contrasttest::DrawnText& drawn = measuredFor(texts, text.name);
        EXPECT_EQ(drawn.found, text.found);
        EXPECT_EQ(drawn.seen, text.seen);
        EXPECT_GE(drawn.contrast, text.least);
        EXPECT_LE(drawn.contrast, text.most);
    }
    EXPECT_EQ(contrasttest::unreadable(texts).size(), 2) << "the dim label and the framed title";
    EXPECT_EQ(contrasttest::missing(texts).size(), 1) << "the undrawn label";

    // Each text as it was, its edits' state with it.
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_TRUE(field->isModified());
    EXPECT_EQ(edit->document(), document);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Typed: A note"));
    EXPECT_EQ(edit->textCursor().position(), 3);
    EXPECT_TRUE(document->isUndoAvailable());
}

}  // namespace
