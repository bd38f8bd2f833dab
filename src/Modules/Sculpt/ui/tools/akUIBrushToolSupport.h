// What the brush tools share: their size and strength handling with the brush
// cursor, the camera's point of interest, and the default images of the
// "Sculpt" resource library.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Support/Properties/akSupportPropertyModType.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"

#include <initializer_list>

namespace akMNP {
class BrushManip;
}
namespace akSCP {
class BrushParams;
}

namespace akUI {

/// The size and strength session properties of a brush tool, as the tool's
/// untransacted handles.
struct BrushSizeStrength {
    akSupport::PropertyT<double> size;
    akSupport::PropertyT<double> strength;

    /// Copies both values into the brush, narrowed to floats.
    void apply(akSCP::BrushParams& params) const;
    /// Copies the property's value into the brush when it is the size or the
    /// strength handle's; false, changing nothing, for any other property.
    bool copy(const akSupport::Property* property, akSCP::BrushParams& params) const;
    /// The cursor while a slider is held: kind ModStart shows it, ModStart
    /// and ModPerform give it the brush size and the strength's fraction of
    /// its range (unclamped), ModEnd hides it; a complete change arrives as
    /// the three in turn.
    void driveCursor(akMNP::BrushManip& manipulator, const akSCP::BrushParams& params,
                     akSupport::PropertyModType kind) const;
};

/// The image times the colour, as a procedural image (akDMG::MultColorGenerator).
akRES::ImageKey colored(const akRES::ImageKey& image, const vxUtil::Color& color);

/// Shows the property panel's layout with the properties, in order; a host
/// without a panel shows nothing.
void showPropertyBar(const char* layout, std::initializer_list<const akSupport::PropertyTBase*> properties);

/// The camera gestures turn about the point from now on.
void setPointOfInterest(const vxLinear::Point& point);

/// The resource name of the first image of the "Sculpt" library's image
/// library `imageLibrary`; empty when either is missing or the image
/// library is empty.
vxString::CString firstSculptImage(const vxString::CString& imageLibrary);
/// The first image of the first image library of "Sculpt", in name order,
/// that is neither the unnamed one nor "Stamps": the default picture of
/// the projection paint tool. Empty when there is none.
vxString::CString firstSculptTexture();

}  // namespace akUI
