/*
 * Carries a three-light rig between its property-list form, plain structs and the live lights of
 * an akDMG::SculptShadows. A dictionary is read into a LightDefinition, whose applyTo() turns the
 * angles into a view and sets the light; the last two converters write the structs back out. The
 * rig-level functions repeat the light-level ones for indices 0 to 2, with the key names in one
 * table that reading and writing share.
 */
#include "Modules/Sculpt/ui/tools/akUILightRig.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/DataModel/gui/akDMGSculptShadows.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTView.h"

namespace akUI {

vxLinear::AffineMatrix LightDefinition::view() const
{
    // Rotations do not commute, so the order of these calls is part of the file format: the same
    // angles applied x, y, z would aim the light elsewhere. With yup and zero angles the view is
    // just the 90 degree turn about x.
    vxLinear::AffineMatrix view;
    if (yup)
        view.rotateX(vxLinear::toRadians(90));
    view.rotateZ(vxLinear::toRadians(rotate.mZ));
    view.rotateY(vxLinear::toRadians(rotate.mY));
    view.rotateX(vxLinear::toRadians(rotate.mX));
    return view;
}

void LightDefinition::applyTo(akDMG::SculptDirectionalLight& light) const
{
    light.setColor(color);
    light.setView(view());
    light.setIntensity(intensity);
    light.setShadowFactor(shadowFactor);
}

bool LightDefinition::operator==(const LightDefinition& other) const
{
    // The float members compare exactly, without a tolerance, so two lights whose intensity
    // differs in the last bit are unequal.
    return color.red == other.color.red && color.green == other.color.green && color.blue == other.color.blue &&
           color.alpha == other.color.alpha && yup == other.yup && rotate == other.rotate &&
           intensity == other.intensity && shadowFactor == other.shadowFactor;
}

void LightRig::applyTo(akDMG::SculptShadows& shadows) const
{
    for (int i = 0; i < 3; ++i)
        lights[i].applyTo(*shadows.getLight(i));
}

bool LightRig::operator==(const LightRig& other) const
{
    for (int i = 0; i < 3; ++i)
        if (!(lights[i] == other.lights[i]))
            return false;
    return true;
}

}  // namespace akUI

namespace akPLST {

namespace {

// The key's number is one above the index: lights[0] is "light1".
const char* const kLightRigLightKeys[3] = {"light1", "light2", "light3"};

}  // namespace

void convert(akUI::LightDefinition& target, ConstItemRef item)
{
    vx::Reference<const Dictionary> dictionary = asDictionary(item);
    if (!dictionary)
        return;
    convert(target.color, dictionary->find("color"));
    convert(target.yup, dictionary->find("yup"));
    convert(target.rotate, dictionary->find("rotate"));
    convert(target.intensity, dictionary->find("intensity"));
    convert(target.shadowFactor, dictionary->find("shadowFactor"));
}

void convert(akUI::LightRig& target, ConstItemRef item)
{
    vx::Reference<const Dictionary> dictionary = asDictionary(item);
    if (!dictionary)
        return;
    for (int i = 0; i < 3; ++i)
        convert(target.lights[i], dictionary->find(kLightRigLightKeys[i]));
}

void convert(akDMG::SculptDirectionalLight& light, ConstItemRef item)
{
    // Checked before the definition is made. Otherwise a light missing from the rig would be
    // overwritten with the defaults, black at intensity 1.
    if (!asDictionary(item))
        return;
    // Starts from the defaults, not from the light's present state, so a key the dictionary lacks
    // resets that setting of the light.
    akUI::LightDefinition definition;
    convert(definition, item);
    definition.applyTo(light);
}

void convert(akDMG::SculptShadows& shadows, ConstItemRef item)
{
    vx::Reference<const Dictionary> dictionary = asDictionary(item);
    if (!dictionary)
        return;
    for (int i = 0; i < 3; ++i)
        convert(*shadows.getLight(i), dictionary->find(kLightRigLightKeys[i]));
}

void convert(ItemRef& out, const akUI::LightDefinition& light)
{
    vx::Reference<Dictionary> dictionary = new Dictionary;
    ItemRef value;
    convert(value, light.color);
    dictionary->insert("color", value);
    convert(value, light.yup);
    dictionary->insert("yup", value);
    vx::Reference<Array> angles = new Array;
    // Written as x, y, z, the order the file uses, although view() applies them as z, y, x.
    for (double angle : {light.rotate.mX, light.rotate.mY, light.rotate.mZ}) {
        convert(value, angle);
        angles->insert(value);
    }
    dictionary->insert("rotate", angles);
    // Widening a float to double is exact, so narrowing it again on reading gives the same float
    // and a saved light compares equal in this field.
    convert(value, double(light.intensity));
    dictionary->insert("intensity", value);
    convert(value, double(light.shadowFactor));
    dictionary->insert("shadowFactor", value);
    out = dictionary;
}

void convert(ItemRef& out, const akUI::LightRig& rig)
{
    vx::Reference<Dictionary> dictionary = new Dictionary;
    for (int i = 0; i < 3; ++i) {
        ItemRef light;
        convert(light, rig.lights[i]);
        dictionary->insert(kLightRigLightKeys[i], light);
    }
    out = dictionary;
}

}  // namespace akPLST
