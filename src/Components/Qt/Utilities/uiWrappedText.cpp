#include "Components/Qt/Utilities/uiWrappedText.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

/// The piece of a text laid out at once: a few lines of a wide place.
constexpr qsizetype firstPiece = 2048;

/// `text` as Qt's text drawing lays it out: a line feed breaks its line, a
/// carriage return is a space, and so is a tab without tab stops.
QString asLaidOut(QStringView text, bool tabStops)
{
    QString laidOut = text.toString();
    for (QChar& c : laidOut) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r' || (c == u'\t' && !tabStops))
            c = u' ';
    }
    return laidOut;
}

/// Lays `layout` out by `wrap` as boundingRect does, its first line's top at
/// `top`, until a line passes `upTo`: each line on a whole pixel, after the
/// font's leading.
void layOutLines(QTextLayout& layout, const uiTextWrap& wrap, qreal top, qreal upTo)
{
    QTextOption option(Qt::AlignLeft);
    // A word wider than the place breaks where its line ends: left whole, a
    // word of a quarter of a million letters were one line, laid out whole
    // at every paint that meets it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    if (wrap.tabStop > 0)
        option.setTabStopDistance(wrap.tabStop);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal leading = QFontMetricsF(wrap.font).leading();
    qreal y = top - leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap.width);
        y = std::ceil(y + leading);
        line.setPosition(QPointF(0, y));
        y += line.ascent() + line.descent();
        if (y > upTo)
            break;
    }
    layout.endLayout();
}

qreal bottom(const QTextLine& line)
{
    return line.y() + line.ascent() + line.descent();
}

}  // namespace

std::pair<int, int> uiWrappedText::linesBetween(qreal top, qreal bottom) const
{
    // A line reaches to the next one's top.
    const auto first = std::upper_bound(tops.begin(), tops.end(), top);
    const auto end = std::lower_bound(tops.begin(), tops.end(), bottom);
    const int from = std::max(0, int(first - tops.begin()) - 1);
    return {std::min(from, int(end - tops.begin())), int(end - tops.begin())};
}

// Laid out a piece at a time from a line's start: Qt shapes the whole text
// it is given, and breaks a word wider than its line by scanning it on to
// its end at every line.
uiWrappedText uiWrapText(const QString& text, const uiTextWrap& wrap, qreal upTo, qsizetype mostCharacters)
{
    uiWrappedText wrapped{text, wrap, {}, {}, 0, true};
    const qsizetype limit = std::min(text.size(), mostCharacters);
    const qreal leading = QFontMetricsF(wrap.font).leading();
    qsizetype start = 0, piece = firstPiece;
    qreal top = 0;
    for (;;) {
        const qsizetype end = std::min(start + piece, limit);
        QTextLayout layout(asLaidOut(QStringView(text).sliced(start, end - start), wrap.tabStop > 0), wrap.font);
        layOutLines(layout, wrap, top, upTo);
        int lines = layout.lineCount();
        // The line that reaches the end of a piece may break where the
        // whole text does not.
        if (end < text.size() && lines > 0) {
            const QTextLine last = layout.lineAt(lines - 1);
            if (last.textStart() + last.textLength() >= end - start)
                --lines;
        }
        for (int i = 0; i < lines; ++i) {
            wrapped.starts.append(start + layout.lineAt(i).textStart());
            wrapped.tops.append(layout.lineAt(i).y());
        }
        const bool passed = lines > 0 && bottom(layout.lineAt(lines - 1)) > upTo;
        if (lines > 0) {
            const QTextLine last = layout.lineAt(lines - 1);
            start += last.textStart() + last.textLength();
            top = bottom(last) + leading;
            wrapped.height = std::ceil(bottom(last));
        } else {
            // A line longer than the piece.
            piece *= 4;
        }
        if (passed || end == limit)
            break;
    }
    wrapped.starts.append(start);
    wrapped.whole = start >= text.size();
    return wrapped;
}

uiWrappedTextLabel::uiWrappedTextLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void uiWrappedTextLabel::setWrappedText(uiWrappedText wrapped)
{
    mWrapped = std::move(wrapped);
    setText(mWrapped.text);
    updateGeometry();
    update();
}

QSize uiWrappedTextLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(mWrapped.wrap.width)) + margins.left() + margins.right(),
                 int(mWrapped.height) + margins.top() + margins.bottom());
}

QSize uiWrappedTextLabel::minimumSizeHint() const
{
    return sizeHint();
}

int uiWrappedTextLabel::heightForWidth(int) const
{
    return sizeHint().height();
}

void uiWrappedTextLabel::paintEvent(QPaintEvent* event)
{
    const QRect place = contentsRect();
    const QRect area = event->rect() & place;
    const auto [first, end] = mWrapped.linesBetween(area.top() - place.top(), area.bottom() + 1 - place.top());
    if (first == end)
        return;
    const qsizetype from = mWrapped.starts[first];
    QTextLayout layout(asLaidOut(QStringView(mWrapped.text).sliced(from, mWrapped.starts[end] - from),
                                 mWrapped.wrap.tabStop > 0),
                       mWrapped.wrap.font);
    layOutLines(layout, mWrapped.wrap, mWrapped.tops[first], place.height());
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < layout.lineCount(); ++i)
        if (bottom(layout.lineAt(i)) <= place.height())
            layout.lineAt(i).draw(&painter, place.topLeft());
}
