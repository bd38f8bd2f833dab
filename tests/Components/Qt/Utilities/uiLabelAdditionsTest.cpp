/*
 * Checks the size a label takes for its text within a width, first with a limit on the lines, then
 * with wrapping on or off.
 */
#include "Components/Qt/Utilities/uiLabelAdditions.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Long enough to need more than two lines at a width of 120.
const QString labelLongText = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");

}  // namespace

TEST(uiLabelAdditions, FixedLinesCapTheHeightAndKeepTheOrigin)
{
    QLabel label;
    label.move(7, 9);
    // Measured from the label's own font, so the expectations hold whichever font the platform
    // supplies.
    const int line = QFontMetrics(label.font()).height();

    label.setText(labelLongText);
    uiLabelAdditions::resizeToFitWidth(label, 120, 2, true);
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.pos(), QPoint(7, 9));
    EXPECT_LE(label.width(), 120);
    EXPECT_EQ(label.height(), 2 * line);

    label.setText(QStringLiteral("one"));
    // The label is still two lines high from the call above, so this also shows it shrinking.
    uiLabelAdditions::resizeToFitWidth(label, 120, 2, true);
    EXPECT_EQ(label.height(), line);
    EXPECT_LT(label.width(), 120);
}

TEST(uiLabelAdditions, AnyNumberOfLinesFitsTheWholeText)
{
    QLabel label(labelLongText);
    const int line = QFontMetrics(label.font()).height();
    uiLabelAdditions::resizeToFitWidth(label, 120, true);
    EXPECT_LE(label.width(), 120);
    EXPECT_GE(label.height(), 3 * line);

    uiLabelAdditions::resizeToFitWidth(label, 120, false);  // one line, cut at the width
    EXPECT_FALSE(label.wordWrap());
    EXPECT_EQ(label.size(), QSize(120, line));
}
