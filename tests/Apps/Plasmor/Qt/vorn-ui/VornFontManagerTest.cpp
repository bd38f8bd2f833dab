/*
 * Checks how the font manager and the component style manager dress Qt labels and buttons. A table
 * of expected looks, one row per element number, drives the font tests: each row is applied to a
 * fresh label, and the font, colour and shadow read back are compared through shared helpers. The
 * button tests then layer several control states on one button to show which attributes are kept
 * per state. Both managers are shared instances, so the tests work on the same objects, while the
 * widgets are made anew.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFallbackFontTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"

#include "Components/Qt/Utilities/uiTextShadow.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Alpha runs from 0 to 1. The tests compare colours through rgba(), which has 8 bits a channel, so
// rounding of a value such as 0.1 cannot make equal colours differ.
QColor grey(int level, double alpha = 1)
{
    QColor colour(level, level, level);
    colour.setAlphaF(float(alpha));
    return colour;
}

// The expected look of one element: size is in pixels, colour is that of the text, and heavy means
// a weight above Bold, not merely bold.
struct TextElementCase {
    int element;
    const char* family;
    int size;
    bool heavy;
    QColor colour;
    QPointF shadowOffset;
    QColor shadowColour;
};

// Elements without a shadow entry of their own take element 0's, and an
// element outside 0..12 is element 0 in full.
const TextElementCase textElements[] = {
    {0, "Avenir", 14, false, QColor(27, 26, 26), {0, 1}, grey(0, 0.5)},
    {1, "Avenir", 14, false, grey(13), {0, 1}, grey(255, 0.1)},
    {2, "Avenir", 14, false, grey(230), {0, -1}, grey(0, 0.5)},
    {3, "Avenir", 20, true, grey(230), {0, -1}, grey(0, 0.5)},
    {4, "Avenir", 18, false, grey(230), {0, -1}, grey(0, 0.5)},
    {5, "Avenir", 14, false, grey(255), {0, 1}, grey(0, 0.5)},
    {6, "Avenir", 16, false, grey(230), {0, -1}, grey(0, 0.8)},
    {7, "Avenir", 12, false, grey(230), {0, 1}, grey(0, 0.5)},
    {8, "Avenir", 16, true, grey(230), {0, 1}, grey(0, 0.5)},
    {9, "Avenir", 17, false, grey(230), {0, 1}, grey(0, 0.5)},
    {10, "Avenir", 25, false, grey(230), {0, 1}, grey(0, 0.5)},
    {11, "Avenir", 17, false, grey(230), {0, 1}, grey(0, 0.5)},
    {12, "Avenir", 18, false, grey(230), {0, -1}, grey(0, 0.8)},
    {13, "Avenir", 14, false, QColor(27, 26, 26), {0, 1}, grey(0, 0.5)},
    {-1, "Avenir", 14, false, QColor(27, 26, 26), {0, 1}, grey(0, 0.5)},
};

// The ASSERT_TRUE keeps the optional from being read when no shadow is set. It returns from this
// helper alone, so a calling loop still goes on to its next case.
void expectShadow(const QWidget& control, const TextElementCase& expected)
{
    const std::optional<uiTextShadow> shadow = uiTextShadowOf(control);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset, expected.shadowOffset);
    EXPECT_EQ(shadow->colour.rgba(), expected.shadowColour.rgba());
    EXPECT_EQ(control.graphicsEffect(), nullptr) << "drawn with the text, not by an effect";
}

// QFont::family() gives the name that was asked for, not the face found, so this holds even where
// that family is not installed. Plain Bold (700) counts as not heavy; ExtraBold (800) does.
void expectFont(const QFont& font, const TextElementCase& expected)
{
    EXPECT_EQ(font.family(), QLatin1String(expected.family));
    EXPECT_EQ(font.pixelSize(), expected.size);
    EXPECT_EQ(font.weight() > QFont::Bold, expected.heavy);
}

TEST(VornFontManagerTest, EveryElementDecoratesALabelAndFallsBackToElementZero)
{
    VornFontManager& fonts = VornFontManager::sharedInstance();
    for (const TextElementCase& expected : textElements) {
        SCOPED_TRACE(expected.element);
        QLabel label;
        fonts.decorateLabelText(label, expected.element);
        expectFont(label.font(), expected);
        expectFont(fonts.returnFontForElement(expected.element), expected);
        EXPECT_EQ(label.palette().color(QPalette::WindowText).rgba(), expected.colour.rgba());
        expectShadow(label, expected);
    }
}

// The elements' family is not on Linux: the manager's fonts and those made
// by that name elsewhere get the face of close widths, heavy elements its
// heavy face, in place of the system's far wider choice.
TEST(VornFontManagerTest, TheMissingFamilyFallsToAFaceOfCloseWidths)
{
    VornFontManager& fonts = VornFontManager::sharedInstance();
    VORN_REQUIRE_FALLBACK_FONT();
    const QLatin1String fallback(VornFontManager::fallbackFamily);
    for (const TextElementCase& expected : textElements) {
        SCOPED_TRACE(expected.element);
        // QFontInfo tells which face the system really matched, where the QFont itself would still
        // answer "Avenir".
        const QFontInfo shown(fonts.returnFontForElement(expected.element));
        EXPECT_EQ(shown.family(), fallback);
        EXPECT_EQ(shown.weight() >= QFont::ExtraBold, expected.heavy) << shown.styleName().toStdString();
    }
    // Made without asking the manager, to show that the bare family name leads to the same face.
    QFont byName(QStringLiteral("Avenir"));
    byName.setPixelSize(13);
    EXPECT_EQ(QFontInfo(byName).family(), fallback);
}

TEST(VornFontManagerTest, AButtonTakesItsTitleColourPerStateAndItsFontForAll)
{
    VornFontManager& fonts = VornFontManager::sharedInstance();
    QPushButton button;
    fonts.decorateButtonText(button, 4, uiControlState::Normal);
    // The second call replaces the font and the shadow offset but neither colour: the title stays
    // grey 230 from element 4, while the size goes from 18 to 14 and the offset from -1 to 1.
    fonts.decorateButtonText(button, 1, uiControlState::Highlighted);
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText).rgba(), grey(230).rgba())
        << "the normal title colour stays";
    // Indexing by element number works because rows 0 to 12 of the table stand in element order;
    // keep it so when adding rows.
    expectFont(button.font(), textElements[1]);
    const std::optional<uiTextShadow> shadow = uiTextShadowOf(button);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset, textElements[1].shadowOffset);
    EXPECT_EQ(shadow->colour.rgba(), textElements[4].shadowColour.rgba()) << "the normal shadow colour stays";

    // The disabled colour goes to its own palette group, so white there leaves the active title at
    // grey 230.
    fonts.decorateButtonText(button, 5, uiControlState::Disabled);
    EXPECT_EQ(button.palette().color(QPalette::Disabled, QPalette::ButtonText).rgba(), grey(255).rgba());
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText).rgba(), grey(230).rgba());
}

TEST(VornFontManagerTest, ShadowOffsetsReadAsPairs)
{
    // Spaces around the numbers are accepted, but text without braces or with non-numbers gives
    // the zero offset.
    const std::pair<const char*, QPointF> cases[] = {
        {"{0.0,1.0}", {0, 1}}, {"{0.0,-1.0}", {0, -1}}, {"{ 2.5 , 3 }", {2.5, 3}}, {"0,1", {}}, {"{a,b}", {}}, {"", {}},
    };
    for (const auto& [text, offset] : cases)
        EXPECT_EQ(VornFontManager::shadowOffsetFromString(QLatin1String(text)), offset) << text;
}

// The class name is compared exactly: a subclass or another case is left
// as it was.
TEST(VornComponentStyleManagerTest, DecoratesByTheAskingClassName)
{
    // The number is the expected pixel size, with 0 for a name that must leave the button
    // untouched.
    const std::pair<const char*, int> buttons[] = {
        {"TabHandlesViewController", 16},    {"DashboardViewController", 18}, {"VornDashboardViewController", 18},
        {"dashboardViewController", 0},      {"PERManager", 0},               {"MyDashboardViewController", 0},
    };
    VornComponentStyleManager& style = VornComponentStyleManager::instance();
    for (const auto& [className, size] : buttons) {
        SCOPED_TRACE(className);
        QPushButton button;
        // Kept for comparison because the default font depends on the platform, and its
        // pixelSize() is -1 when it is set in points.
        const QFont before = button.font();
        style.decorateButton(button, uiControlState::Normal, QLatin1String(className));
        EXPECT_EQ(button.font().pixelSize(), size ? size : before.pixelSize());
        EXPECT_EQ(uiTextShadowOf(button).has_value(), size != 0);
    }

    // Labels and buttons answer to different names: PERManager styles a label but no button, and
    // TabHandlesViewController the reverse.
    for (const auto& [className, size] : {std::pair{"PERManager", 18}, std::pair{"TabHandlesViewController", 0}}) {
        SCOPED_TRACE(className);
        QLabel label;
        const QFont before = label.font();
        style.decorateLabel(label, QLatin1String(className));
        EXPECT_EQ(label.font().pixelSize(), size ? size : before.pixelSize());
        EXPECT_EQ(uiTextShadowOf(label).has_value(), size != 0);
    }
}

}  // namespace
