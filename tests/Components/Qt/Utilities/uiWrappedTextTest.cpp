/*
 * These tests hold the text wrapping to Qt's own results. The heights and the drawn picture are
 * compared with what QFontMetrics and QPainter give for the same text, font and width. A layout
 * that stops early is compared with the full layout of the same text, which must begin with the
 * same lines. In a wrapped text, tops holds where each line begins downwards and starts holds
 * where it begins in the text, with one entry more for where the layout ended.
 */
#include "Components/Qt/Utilities/uiWrappedText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace {

// A whole number, so that the int(width) handed to Qt's measure and to the label loses nothing.
constexpr qreal width = 287;

QFont font()
{
    // Sized in pixels rather than points, so that line heights do not change with the screen's
    // resolution.
    QFont font;
    font.setPixelSize(14);
    return font;
}

// Words of one to eleven letters, so that pieces of the text end mid-word.
QString words(qsizetype length)
{
    QString text;
    // The lengths run 1, 8, 4, 11, 7 and on; 7 and 11 share no factor, so every eleven words in a
    // row have all the lengths from 1 to 11. The last word is then cut to give exactly the length
    // asked for.
    for (int word = 0; text.size() < length; ++word)
        text += QString(1 + word * 7 % 11, QChar(u'a' + word % 26)) + u' ';
    return text.left(length);
}

QImage drawn(const std::function<void(QPainter&)>& draw, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

}  // namespace

TEST(uiWrappedText, HeightsAreThoseQtMeasures)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("x"),
        words(900),
        QStringLiteral("one\ntwo\n\nfour"),
        QStringLiteral("carriage\r\nreturn"),
        QStringLiteral("\ta tab and\ttabs\t"),
        QStringLiteral("trailing") + QString(300, u' '),
        QStringLiteral("\n"),
    };
    const QFontMetrics metrics(font());
    for (const QString& text : texts) {
        const uiWrappedText wrapped = uiWrapText(text, {font(), width});
        // The rectangle is as tall as an int allows, so that only the width shapes the lines.
        EXPECT_EQ(wrapped.height,
                  metrics.boundingRect(QRect(0, 0, int(width), INT_MAX), Qt::TextWordWrap, text).height())
            << text.left(40).toStdString();
        EXPECT_TRUE(wrapped.whole);
        // A whole layout ends at the text's end, which for the empty text is 0.
        EXPECT_EQ(wrapped.starts.last(), text.size());
    }
}

// The lines a place cutting the text shows are the whole text's first
// lines, wherever the pieces laid out end; only a few thousand characters
// are looked at for them, however long the text.
TEST(uiWrappedText, ACutTextIsLaidOutOnlyAsFarAsShown)
{
    const QString text = words(40000);
    const uiWrappedText whole = uiWrapText(text, {font(), width});
    for (qreal upTo : {0.0, 70.0, 500.0, 3000.0}) {
        SCOPED_TRACE(upTo);
        const uiWrappedText cut = uiWrapText(text, {font(), width}, upTo, uiWrapOnMainThread);
        ASSERT_GT(cut.lineCount(), 0);
        EXPECT_FALSE(cut.whole);
        // Together these two pin down where the layout stops: the last line begins at or above the
        // cut and ends below it. With a cut at 0 that leaves the first line alone.
        EXPECT_GT(cut.height, upTo);
        EXPECT_LE(cut.tops.last(), upTo) << "the line that passes the cut is the last";
        EXPECT_EQ(cut.tops, whole.tops.first(cut.lineCount()));
        EXPECT_EQ(cut.starts, whole.starts.first(cut.lineCount() + 1));
    }

    // Texts that a height alone may not stop soon: four million characters, spaces that hang at a
    // line's end without filling it, and zero-width spaces, which take no room at all. The limit
    // on characters has to end these.
    const QString runsOn[] = {words(4 << 20), QStringLiteral("a") + QString(100000, u' ') + u'b',
                              QString(100000, QChar(0x200B))};
    for (const QString& text : runsOn) {
        const uiWrappedText cut = uiWrapText(text, {font(), width}, 70, uiWrapOnMainThread);
        EXPECT_FALSE(cut.whole);
        EXPECT_LE(cut.starts.last(), uiWrapOnMainThread);
    }
}

TEST(uiWrappedText, LinesBetweenAreThoseMeetingTheBand)
{
    uiWrappedText text;
    text.tops = {0, 17, 34};
    const struct {
        qreal top, bottom;
        int first, end;
    } cases[] = {{0, 1, 0, 1}, {16, 18, 0, 2}, {17, 34, 1, 2}, {20, 200, 1, 3}, {-10, 0, 0, 0}, {40, 50, 2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(text.linesBetween(c.top, c.bottom), std::make_pair(c.first, c.end)) << c.top << " " << c.bottom;
}

// A label draws its lines as Qt draws the text, with its tab stops, but no
// line that its height cuts across.
TEST(uiWrappedText, TheLabelDrawsTheLinesThatFitWhole)
{
    const QString text = QStringLiteral("\t\t\t") + words(300);
    const uiWrappedText wrapped = uiWrapText(text, {font(), width, 28});
    // The cases below read the tops of the third and fourth lines, so there must be at least four.
    ASSERT_GE(wrapped.lineCount(), 4);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(28);
    const QFontMetricsF metrics(font());
    // Rounded up, so that the third line fits whole at this height and is cut at one pixel less,
    // where only two lines may show.
    const int thirdLineBottom = int(std::ceil(wrapped.tops[2] + metrics.ascent() + metrics.descent()));
    const struct {
        int height;
        int lines;
    } cases[] = {{int(wrapped.height), wrapped.lineCount()}, {thirdLineBottom, 3}, {thirdLineBottom - 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        uiWrappedTextLabel label;
        label.setWrappedText(wrapped);
        label.resize(int(width), c.height);
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(label.sizeHint(), QSize(int(width), int(wrapped.height)));
        // What Qt draws is clipped at the top of the first line left out. That top can lie below
        // the label's own edge when there is spacing between lines, hence the smaller of the two.
        const int shown = c.lines < wrapped.lineCount() ? std::min(c.height, int(wrapped.tops[c.lines])) : c.height;
        const QImage expected = drawn(
            [&](QPainter& painter) {
                painter.setFont(font());
                painter.setPen(label.palette().color(QPalette::WindowText));
                painter.setClipRect(0, 0, int(width), shown);
                painter.drawText(QRectF(0, 0, width, 10000), text, option);
            },
            label.size());
        // DrawChildren alone leaves out the window's background, so the label's text lands on the
        // same white as the expected picture.
        const QImage labels = drawn(
            [&](QPainter& painter) { label.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren); },
            label.size());
        EXPECT_TRUE(labels == expected);
    }
}

// A word wider than its place, as long as one the comments or the design
// page's description may bring, breaks into lines of the place's width, so
// that drawing a few lines lays out a few lines' letters.
TEST(uiWrappedText, AWordWiderThanItsPlaceBreaksWhereItsLinesEnd)
{
    const QString word = QStringLiteral("a few words, then ") + QString(40000, u'W');
    const uiWrappedText wrapped = uiWrapText(word, {font(), width});
    EXPECT_TRUE(wrapped.whole);
    EXPECT_EQ(wrapped.starts[1], 18) << "the word starts a line of its own";
    // The letters that fit, rounded down, and one to spare. Were a W 13 wide, 287 / 13 would give
    // 22, so 23 a line, and the text would need more than 1739 lines.
    const qsizetype perLine = qsizetype(width / QFontMetricsF(font()).horizontalAdvance(u'W')) + 1;
    ASSERT_GT(wrapped.lineCount(), 40000 / perLine);
    for (int line = 0; line < wrapped.lineCount(); ++line)
        ASSERT_LE(wrapped.starts[line + 1] - wrapped.starts[line], perLine) << line;

    // The cut falls inside the long word, and its breaks must still be those of the full layout.
    const uiWrappedText cut = uiWrapText(word, {font(), width}, 70, uiWrapOnMainThread);
    EXPECT_EQ(cut.starts, wrapped.starts.first(cut.lineCount() + 1));
}
