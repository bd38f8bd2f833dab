/*
 * Measures a label's text in its own font within a box of the given width and a height limit, then
 * resizes the label to the text, cut at the box; the two public functions differ only in that
 * limit.
 */
#include "Components/Qt/Utilities/uiLabelAdditions.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <climits>

namespace {

void labelResize(QLabel& label, int width, int maxHeight, bool wordWrap)
{
    label.setWordWrap(wordWrap);
    const QFontMetrics metrics(label.font());
    const QSize measured =
        metrics
            .boundingRect(QRect(0, 0, width, maxHeight), wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine, label.text())
            .size();
    label.resize(std::min(measured.width(), width), std::min(measured.height(), maxHeight));
}

}  // namespace

void uiLabelAdditions::resizeToFitWidth(QLabel& label, int width, int lines, bool wordWrap)
{
    labelResize(label, width, QFontMetrics(label.font()).height() * lines, wordWrap);
}

void uiLabelAdditions::resizeToFitWidth(QLabel& label, int width, bool wordWrap)
{
    // Half of INT_MAX stands for no limit and leaves room for additions to the height without
    // overflow.
    labelResize(label, width, INT_MAX / 2, wordWrap);
}
