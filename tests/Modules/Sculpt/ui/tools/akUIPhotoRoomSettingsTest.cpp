/*
 * Checks that the photo room's settings survive being stored in session properties and in a
 * property list, and what happens in each form when an entry is absent. One helper supplies a
 * fixed set of settings, the other a fresh session holding different values, so a setting that was
 * not carried over shows up in the comparison. In the session the settings go through storeIn()
 * and of(); in the list they go through the two directions of convert().
 */
#include "Modules/Sculpt/ui/tools/akUIPhotoRoomSettings.h"

#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"

#include <gtest/gtest.h>

namespace {

// Every value differs from what photoRoomSession() starts with, and the tilt of 12.5 and rotation
// of 270 lie inside the session's ranges, so no bound alters them.
akUI::PhotoRoomSettings stagedSettings()
{
    return {"Studio", 12.5, 270, "Clouds", "Sepia", true, true};
}

/// The session's photo-room properties as the property file makes them:
/// tilt and rotation bounded.
vx::Reference<akSupport::PropertySet> photoRoomSession()
{
    vx::Reference<akSupport::PropertySet> session = new akSupport::PropertySet;
    // The type of the value decides what the property holds, plain or bounded. The name gets the
    // prefix here because the settings look their properties up by the full name.
    const auto add = [&](const char* name, auto value) {
        vx::Reference<akSupport::Property> property =
            akSupport::Property::createUnTxd(vxString::CString(akUI::kSculptRenderPrefix) + name);
        akSupport::set(property, value, akSupport::ModComplete);
        session->insert(property);
    };
    add("activeLightRig", vxString::CString("Daylight"));
    add("lightRigTilt", akSupport::BoundedDouble(0, -30, 30));
    add("lightRigRotation", akSupport::BoundedDouble(0, 0, 360));
    add("photoroom.background", vxString::CString());
    add("photoroom.effect", vxString::CString());
    add("photoroom.frameIsPortrait", false);
    add("photoroom.frameHasBorder", false);
    return session;
}

TEST(PhotoRoomSettings, SessionPropertiesTakeTheSettingsAndGiveThemBackKeepingTheirRanges)
{
    vx::Reference<akSupport::PropertySet> session = photoRoomSession();
    // The map refers to the session's own properties, so storing through it changes what the
    // session finds below.
    stagedSettings().storeIn(session->getMap());
    EXPECT_EQ(akUI::PhotoRoomSettings::of(session->getMap()), stagedSettings());

    vx::Reference<akSupport::Property> tilt = session->find("ak.tools.SculptRender.lightRigTilt");
    // The settings carry only a plain number. Storing it must change the value inside the bounded
    // property and not replace the property's content, or the range of -30 to 30 would be lost.
    ASSERT_TRUE(akSupport::isBoundedDouble(tilt));
    const akSupport::BoundedDouble bounded = akSupport::get<akSupport::BoundedDouble>(tilt);
    EXPECT_EQ(bounded.value(), 12.5);
    EXPECT_EQ(bounded.minValue(), -30);
    EXPECT_EQ(bounded.maxValue(), 30);
}

TEST(PhotoRoomSettings, TheActiveRigMayBeLeftAndMissingPropertiesAreSkipped)
{
    vx::Reference<akSupport::PropertySet> session = photoRoomSession();
    // With false as the second argument the active rig is not written: "Daylight" stays while the
    // other six settings change.
    stagedSettings().storeIn(session->getMap(), false);
    akUI::PhotoRoomSettings expected = stagedSettings();
    expected.lightRig = "Daylight";
    EXPECT_EQ(akUI::PhotoRoomSettings::of(session->getMap()), expected);

    // A copy of the map, so erasing an entry leaves the session complete. The effect then reads as
    // empty although "Sepia" was stored, and the entries still there are read as usual.
    akSupport::PropertySet::Map partial = session->getMap();
    partial.erase("ak.tools.SculptRender.photoroom.effect");
    const akUI::PhotoRoomSettings read = akUI::PhotoRoomSettings::of(partial);
    EXPECT_TRUE(read.effect.isEmpty());
    EXPECT_EQ(read.background, "Clouds");
    // With no properties at all there is nothing to write to, and the call has to return without
    // an error.
    stagedSettings().storeIn(akSupport::PropertySet::Map());
}

TEST(PhotoRoomSettings, ThePropertyListFormUsesTheSessionNamesAndRoundTrips)
{
    akPLST::ItemRef item;
    akPLST::convert(item, stagedSettings());
    const auto& entries = static_cast<const akPLST::Dictionary&>(*item);
    // One entry for each setting, under the session name without its prefix.
    EXPECT_EQ(entries.size(), 7);
    EXPECT_EQ(static_cast<const akPLST::String&>(*entries.find("activeLightRig")).value(), "Studio");
    EXPECT_EQ(static_cast<const akPLST::Double&>(*entries.find("lightRigRotation")).value(), 270);
    EXPECT_TRUE(static_cast<const akPLST::Bool&>(*entries.find("photoroom.frameIsPortrait")).value());

    akUI::PhotoRoomSettings back;
    akPLST::convert(back, item);
    EXPECT_EQ(back, stagedSettings());

    // Keys a dictionary lacks keep what the target holds.
    vx::Reference<akPLST::Dictionary> tiltOnly = new akPLST::Dictionary;
    // The target still holds the settings read above, so after this one-entry dictionary only the
    // tilt may differ, going from 12.5 to -5.
    tiltOnly->insert("lightRigTilt", new akPLST::Double(-5));
    akPLST::convert(back, tiltOnly);
    akUI::PhotoRoomSettings expected = stagedSettings();
    expected.lightRigTilt = -5;
    EXPECT_EQ(back, expected);
}

}  // namespace
