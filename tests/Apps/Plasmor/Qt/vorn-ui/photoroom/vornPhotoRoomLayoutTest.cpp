/*
 * Checks the photo room's layout arithmetic and its preset naming and index rules by comparing
 * static functions with worked-out results, without building a widget or rendering a picture.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomLayout.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"

#include <gtest/gtest.h>

namespace {

// Four mode buttons and the share button spread over a strip 768 wide:
// ceil((768 - 5 x 86) / 6) = ceil(56.33) = 57.
TEST(PhotoRoomLayout, SpreadsTheButtonsEvenlyRoundingTheGapUp)
{
    EXPECT_EQ(vornPhotoRoomLayout::buttonSpacing(768, 4), 57);
    // Each step is a button and a gap, 86 + 57 = 143. The last button ends at 715, leaving 53 on
    // the right because the gap was rounded up. In a strip 110 high, a 60-high button starts at
    // (110 - 60) / 2 = 25.
    const double xs[] = {57, 200, 343, 486, 629};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vornPhotoRoomLayout::buttonFrame(i, 4, QSizeF(768, 110)), QRectF(xs[i], 25, 86, 60)) << i;
}

TEST(PhotoRoomLayout, StageIsThreeQuartersOfTheScreenRaisedBySixtyPoints)
{
    // The stage is 576 by 768, centred across at (768 - 576) / 2 = 96. Centred down it would start
    // at 128; raised by 60 it starts at 68.
    EXPECT_EQ(vornPhotoRoomLayout::stageRect(QSizeF(768, 1024)), QRectF(96, 68, 576, 768));
}

TEST(PhotoRoomPresets, LabelsDropTheOrientationTheExtensionAndUnderscores)
{
    // An orientation word is dropped at the end of a name but kept at its start, as "Portrait with
    // Border" shows. A trailing number stays.
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"Headlights_Pink_Triple_Landscape.xml", "Headlights Pink Triple"},
        {"Portrait_with_Border", "Portrait with Border"},
        {"Sepia_1.xml", "Sepia 1"},
        {"Transparent", "Transparent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vornPhotoRoomPresets::label(QString::fromLatin1(c.name)), QLatin1String(c.label)) << c.name;
}

TEST(PhotoRoomPresets, StoredNamesAndFramesMapToIndexes)
{
    EXPECT_EQ(vornPhotoRoomPresets::backgroundIndex(QString()), -1);
    EXPECT_EQ(vornPhotoRoomPresets::backgroundIndex(QStringLiteral("Cool_Grey.xml")), 1);
    // A stored background that no longer exists falls back to the first one, while an unknown
    // effect below gives -1, the same as no effect.
    EXPECT_EQ(vornPhotoRoomPresets::backgroundIndex(QStringLiteral("Gone.xml")), 0);
    EXPECT_EQ(vornPhotoRoomPresets::effectIndex(QString()), -1);
    EXPECT_EQ(vornPhotoRoomPresets::effectIndex(QStringLiteral("Fisheye.xml")), 13);
    EXPECT_EQ(vornPhotoRoomPresets::effectIndex(QStringLiteral("Gone.xml")), -1);
    // (isPortrait, hasBorder) -> frame; both false is "Landscape".
    EXPECT_EQ(vornPhotoRoomPresets::frameIndex(true, true), 0);
    EXPECT_EQ(vornPhotoRoomPresets::frameIndex(true, false), 1);
    EXPECT_EQ(vornPhotoRoomPresets::frameIndex(false, true), 2);
    EXPECT_EQ(vornPhotoRoomPresets::frameIndex(false, false), 3);
    EXPECT_EQ(vornPhotoRoomPresets::frames().value(3), QLatin1String("Landscape"));
}

}  // namespace
