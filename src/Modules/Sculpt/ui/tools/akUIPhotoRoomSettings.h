// akUI::PhotoRoomSettings, the photo room's scene: the settings the render
// room's screens and the photo-room tool share as session properties, and
// which the sculpt mesh keeps in the project.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/PList/akPLSTItem.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"

namespace akDMD {
class SculptMesh;
}

namespace akUI {

/// The start of every photo-room session property's name.
extern const char* const kSculptRenderPrefix;

/// Each setting is the session property of the name beside it (after
/// kSculptRenderPrefix), and the key of the property-list form. The tilt and
/// rotation may be bounded doubles in the session: their value is meant,
/// and writing one keeps its range.
struct PhotoRoomSettings {
    vxString::CString lightRig;    ///< "activeLightRig"; empty on a mesh never staged
    double lightRigTilt = 0;       ///< "lightRigTilt", degrees about x
    double lightRigRotation = 0;   ///< "lightRigRotation", degrees about z
    vxString::CString background;  ///< "photoroom.background"
    vxString::CString effect;      ///< "photoroom.effect"
    bool frameIsPortrait = false;  ///< "photoroom.frameIsPortrait"
    bool frameHasBorder = false;   ///< "photoroom.frameHasBorder"

    /// What the mesh keeps.
    static PhotoRoomSettings of(const akDMD::SculptMesh& mesh);
    /// Stores the settings in the mesh in a modification of its own, marked
    /// as a change of the photo room, so that the document records it.
    void storeIn(akDMD::SculptMesh& mesh) const;

    /// From properties keyed by their full names: the session's, or a tool's
    /// handles on them. A missing property leaves the default.
    static PhotoRoomSettings of(const akSupport::PropertySet::Map& properties);
    /// Sets each property that exists, in the order above, as one complete
    /// change; without `withLightRig` the active rig stays.
    void storeIn(const akSupport::PropertySet::Map& properties, bool withLightRig = true) const;

    bool operator==(const PhotoRoomSettings& other) const = default;
};

}  // namespace akUI

namespace akPLST {

/// A dictionary of the session names; missing keys keep the target's values.
void convert(akUI::PhotoRoomSettings& target, ConstItemRef item);
/// A new dictionary with every setting.
void convert(ItemRef& out, const akUI::PhotoRoomSettings& settings);

}  // namespace akPLST
