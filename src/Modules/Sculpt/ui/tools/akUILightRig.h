// akUI::LightDefinition and akUI::LightRig, the photo room's light rigs as
// the property file defines them, and their property-list conversions.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/PList/akPLSTItem.h"

namespace akDMG {
class SculptDirectionalLight;
class SculptShadows;
}  // namespace akDMG

namespace akUI {

/// One light of a rig, as its dictionary gives it:
///   "color"         [red, green, blue, alpha]
///   "yup"           Bool, or a number (not 0 is true)
///   "rotate"        [x, y, z], degrees
///   "intensity"     number, kept as a 32-bit float
///   "shadowFactor"  number, kept as a 32-bit float
/// A key the dictionary lacks keeps the default below.
struct LightDefinition {
    vxUtil::Color color{0, 0, 0, 1};
    bool yup = true;
    vxLinear::Vector rotate{0, 0, 0};
    float intensity = 1;
    float shadowFactor = 1;

    /// The light's view: a quarter turn about x when yup, then the rotations
    /// about z, y and x by the rotate angles, in this order.
    vxLinear::AffineMatrix view() const;
    /// Gives the light its view, colour, intensity and shadow factor; a view
    /// equal to the light's own leaves its shadow map up to date.
    void applyTo(akDMG::SculptDirectionalLight& light) const;

    bool operator==(const LightDefinition& other) const;
};

/// The dictionary of a rig: "light1", "light2" and "light3", the lights 0, 1
/// and 2 of an akDMG::SculptShadows. A rig's tilt and rotation are session
/// settings of their own, not part of it.
struct LightRig {
    LightDefinition lights[3];

    void applyTo(akDMG::SculptShadows& shadows) const;
    bool operator==(const LightRig& other) const;
};

}  // namespace akUI

namespace akPLST {

// Item to value: a value that is not a dictionary changes nothing, and
// neither does a light a rig lacks.
void convert(akUI::LightDefinition& target, ConstItemRef item);
void convert(akUI::LightRig& target, ConstItemRef item);
/// Loads a light dictionary into the light.
void convert(akDMG::SculptDirectionalLight& light, ConstItemRef item);
/// Loads a rig's dictionary into the three lights.
void convert(akDMG::SculptShadows& shadows, ConstItemRef item);

// Value to item: a new dictionary with every key.
void convert(ItemRef& out, const akUI::LightDefinition& light);
void convert(ItemRef& out, const akUI::LightRig& rig);

}  // namespace akPLST
