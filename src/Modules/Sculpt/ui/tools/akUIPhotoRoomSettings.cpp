/*
 * Moves the seven photo-room settings between the struct and three stores: the sculpt mesh, a map
 * of session properties and a property-list dictionary. The last two share photoRoomForEach(), a
 * single table of names and fields, so they cannot drift apart. The mesh functions list the fields
 * themselves, so a new setting has to be added there as well as to the table.
 */
#include "Modules/Sculpt/ui/tools/akUIPhotoRoomSettings.h"

#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

#include <cstring>

namespace akUI {

const char* const kSculptRenderPrefix = "ak.tools.SculptRender.";

namespace {

// Calls f(name, field) for every setting, in the order of the declaration.
template <class Settings, class F>
void photoRoomForEach(Settings& s, F f)
{
    // The fields differ in type, so f must be generic; Settings is deduced so that a const object
    // can be walked too. Each name serves as both property suffix and dictionary key, so changing
    // one leaves dictionaries already written with a key that is no longer looked up.
    f("activeLightRig", s.lightRig);
    f("lightRigTilt", s.lightRigTilt);
    f("lightRigRotation", s.lightRigRotation);
    f("photoroom.background", s.background);
    f("photoroom.effect", s.effect);
    f("photoroom.frameIsPortrait", s.frameIsPortrait);
    f("photoroom.frameHasBorder", s.frameHasBorder);
}

// Looks up the full name, for example "ak.tools.SculptRender.lightRigTilt" for "lightRigTilt". The
// result is null when the map has no such entry, which both callers test.
vx::Reference<akSupport::Property> photoRoomProperty(const akSupport::PropertySet::Map& properties, const char* name)
{
    auto found = properties.find(vxString::CString(kSculptRenderPrefix) + name);
    return found == properties.end() ? vx::Reference<akSupport::Property>() : found->second;
}

// A bounded double's value member, or the plain number.
void photoRoomRead(const vx::Reference<const akSupport::Property>& property, double& value)
{
    // For a double field this overload and the template match equally well, and the non-template
    // wins, so tilt and rotation are read here.
    akSupport::get<double>(property, value);
}
template <class T>
void photoRoomRead(const vx::Reference<const akSupport::Property>& property, T& value)
{
    value = akSupport::get<T>(property);
}

}  // namespace

PhotoRoomSettings PhotoRoomSettings::of(const akDMD::SculptMesh& mesh)
{
    // Filled by position, so the order must be that of the declaration. Swapping neighbours of one
    // type, such as tilt and rotation, would still compile.
    return {mesh.lightRig(),        mesh.lightRigTilt(),    mesh.lightRigRotation(), mesh.photoroomBackground(),
            mesh.photoroomEffect(), mesh.frameIsPortrait(), mesh.frameHasBorder()};
}

void PhotoRoomSettings::storeIn(akDMD::SculptMesh& mesh) const
{
    // The setters stand between opening the modification and send(), so all seven values travel in
    // one modification.
    akDMD::TypedMod<akDMD::SculptMesh> modification(&mesh);
    modification.setLightRigModified();
    mesh.setLightRig(lightRig);
    mesh.setLightRigTilt(lightRigTilt);
    mesh.setLightRigRotation(lightRigRotation);
    mesh.setPhotoroomBackground(background);
    mesh.setPhotoroomEffect(effect);
    mesh.setFrameIsPortrait(frameIsPortrait);
    mesh.setFrameHasBorder(frameHasBorder);
    modification.send();
}

PhotoRoomSettings PhotoRoomSettings::of(const akSupport::PropertySet::Map& properties)
{
    PhotoRoomSettings settings;
    photoRoomForEach(settings, [&](const char* name, auto& field) {
        if (vx::Reference<akSupport::Property> property = photoRoomProperty(properties, name))
            photoRoomRead(property, field);
    });
    return settings;
}

void PhotoRoomSettings::storeIn(const akSupport::PropertySet::Map& properties, bool withLightRig) const
{
    photoRoomForEach(*this, [&](const char* name, const auto& field) {
        // strcmp compares the text, where == would compare the pointers. The other six settings
        // are still stored.
        if (!withLightRig && std::strcmp(name, "activeLightRig") == 0)
            return;
        if (vx::Reference<akSupport::Property> property = photoRoomProperty(properties, name))
            akSupport::set(property, field, akSupport::ModComplete);
    });
}

}  // namespace akUI

namespace akPLST {

void convert(akUI::PhotoRoomSettings& target, ConstItemRef item)
{
    vx::Reference<const Dictionary> dictionary = asDictionary(item);
    if (!dictionary)
        return;
    // The field's type picks the convert() overload: string, double or bool. The table has
    // internal linkage, so this function has to stay in the same source file.
    akUI::photoRoomForEach(target, [&](const char* name, auto& field) { convert(field, dictionary->find(name)); });
}

void convert(ItemRef& out, const akUI::PhotoRoomSettings& settings)
{
    vx::Reference<Dictionary> dictionary = new Dictionary;
    akUI::photoRoomForEach(settings, [&](const char* name, const auto& field) {
        ItemRef value;
        convert(value, field);
        dictionary->insert(name, value);
    });
    out = dictionary;
}

}  // namespace akPLST
