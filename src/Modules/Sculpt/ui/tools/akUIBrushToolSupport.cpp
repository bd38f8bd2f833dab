/*
 * Gives the brush tools their common helpers. A tool copies its property values into its brush
 * through BrushSizeStrength and then calls driveCursor; the copy has to come first, because
 * driveCursor reads size and strength from the brush parameters, not from the handles. The panel,
 * camera and default-image functions find their service through the current call information, and
 * do nothing or return an empty name when it is missing.
 */
#include "Modules/Sculpt/ui/tools/akUIBrushToolSupport.h"

#include "Framework/DataModel/gui/akDMGImageGenerators.h"
#include "Framework/Manipulators/brush/akMNPBrushManip.h"
#include "Framework/Resources/akRESImageLibrary.h"
#include "Framework/Resources/akRESLibrary.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIPropertyBar.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

namespace akUI {

namespace {

const char* const kSculptLibrary = "Sculpt";
const char* const kStamps = "Stamps";

// Null when the host has no loader; both callers turn that into an empty name.
vx::Reference<akRES::Library> sculptLibrary()
{
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    return loader ? loader->getLibrary(kSculptLibrary) : vx::Reference<akRES::Library>();
}

// Takes the first entry in the container's order and builds its resource name from the library's
// name and the entry's value.
vxString::CString firstImageOf(const akRES::ImageLibrary& images)
{
    if (images.images().empty())
        return {};
    return akRES::Loader::getImageResourceName(kSculptLibrary, images.images().begin()->second);
}

}  // namespace

void BrushSizeStrength::apply(akSCP::BrushParams& params) const
{
    params.setSize(float(size.get()));
    params.setStrength(float(strength.get()));
}

// Matches by the identity of the property object, not by name or value, so the argument must be
// the very object a handle refers to.
bool BrushSizeStrength::copy(const akSupport::Property* property, akSCP::BrushParams& params) const
{
    if (property == size.pty().get())
        params.setSize(float(size.get()));
    else if (property == strength.pty().get())
        params.setStrength(float(strength.get()));
    else
        return false;
    return true;
}

void BrushSizeStrength::driveCursor(akMNP::BrushManip& manipulator, const akSCP::BrushParams& params,
                                    akSupport::PropertyModType kind) const
{
    const akSupport::BoundedDouble range = akSupport::get<akSupport::BoundedDouble>(strength.pty());
    // A strength of 0.75 in a range of 0.5 to 1 gives (0.75 - 0.5) / (1 - 0.5) = 0.5. The range's
    // ends must differ, or this divides by zero.
    const double fraction = (double(params.mStrength) - range.minValue()) / (range.maxValue() - range.minValue());
    switch (kind) {
    case akSupport::ModStart:
        manipulator.showBrush();
        // Falling through gives the cursor its size and strength at the start too, so it does not
        // appear with the values of an earlier drag.
        [[fallthrough]];
    case akSupport::ModPerform:
        manipulator.setSize(params.mSize);
        manipulator.setStrengthPercent(fraction);
        break;
    case akSupport::ModEnd:
        manipulator.hideBrush();
        break;
    default:
        break;
    }
}

akRES::ImageKey colored(const akRES::ImageKey& image, const vxUtil::Color& color)
{
    // The colour lives in the generator, and the source image is the key's single input.
    return vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new akDMG::MultColorGenerator(color)), vx::vector<akRES::ImageKey>{image});
}

void showPropertyBar(const char* layout, std::initializer_list<const akSupport::PropertyTBase*> properties)
{
    PropertyBar* bar = akSupport::ci().get<PropertyBar>();
    if (!bar)
        return;
    PropertyBar::Properties shown;
    for (const akSupport::PropertyTBase* property : properties)
        shown.push_back(property->pty());
    bar->show(layout, shown);
}

void setPointOfInterest(const vxLinear::Point& point)
{
    if (CameraEventClient* camera = akSupport::ci().get<CameraEventClient>())
        camera->setPOI(point);
}

vxString::CString firstSculptImage(const vxString::CString& imageLibrary)
{
    const vx::Reference<akRES::Library> library = sculptLibrary();
    if (!library)
        return {};
    const auto found = library->imageLibraries().find(imageLibrary);
    return found == library->imageLibraries().end() ? vxString::CString() : firstImageOf(*found->second);
}

vxString::CString firstSculptTexture()
{
    const vx::Reference<akRES::Library> library = sculptLibrary();
    if (!library)
        return {};
    // An image library without images does not end the search; its empty result is passed over and
    // the next one is tried. With an empty Bark, then Stamps, then Wood, the result is Wood's
    // first image.
    for (const auto& [name, images] : library->imageLibraries()) {
        if (name.isEmpty() || name == kStamps)
            continue;
        const vxString::CString first = firstImageOf(*images);
        if (!first.isEmpty())
            return first;
    }
    return {};
}

}  // namespace akUI
