/*
 * Holds the fixed table that translates preset filter classes into GEGL operations, with lookups
 * by class name and by parameter name. The filter stack finds a row first, then asks it for each
 * preset value's parameter; the row's pad, kinds and property names decide how the node is wired
 * and set. The table does not change once built, so the pointers handed out stay valid.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilters.h"

namespace {

using Kind = vornPhotoRoomParameter::Kind;

// Only what the presets and the composition use. Generators have no input
// pad; source-over takes the stack's picture as its foreground.
const QList<vornPhotoRoomFilter>& photoRoomFilters()
{
    // A row reads: class name, operation, input pad, then parameters as name, kind and properties.
    // Property names must be the operation's own, since filterStackSetNumber passes over unknown
    // ones. A Vector needs exactly two properties and a Radius four, or filterStackApply skips it.
    // The kind also decides scaling: at scale 2 an inputRadius of 5 gives CIGaussianBlur
    // deviations of 10, while CIVignette, where it is a Number, keeps 5. A value whose parameter
    // is not listed has no effect.
    static const QList<vornPhotoRoomFilter> filters{
        {"CISourceOverCompositing", "gegl:over", "aux",
         {{"inputImage", Kind::Image, {"aux"}}, {"inputBackgroundImage", Kind::Image, {"input"}}}},
        {"CIMultiplyCompositing", "gegl:multiply", "aux",
         {{"inputImage", Kind::Image, {"aux"}}, {"inputBackgroundImage", Kind::Image, {"input"}}}},
        {"CIConstantColorGenerator", "gegl:color", "", {{"inputColor", Kind::Color, {"value"}}}},
        {"CILinearGradient", "gegl:linear-gradient", "",
         {{"inputPoint0", Kind::Vector, {"start-x", "start-y"}},
          {"inputPoint1", Kind::Vector, {"end-x", "end-y"}},
          {"inputColor0", Kind::Color, {"start-color"}},
          {"inputColor1", Kind::Color, {"end-color"}}}},
        {"CIRadialGradient", "gegl:radial-gradient", "",
         {{"inputCenter", Kind::Vector, {"start-x", "start-y"}},
          {"inputRadius1", Kind::Radius, {"end-x", "end-y", "start-x", "start-y"}},
          {"inputColor0", Kind::Color, {"start-color"}},
          {"inputColor1", Kind::Color, {"end-color"}}}},
        {"CICheckerboardGenerator", "gegl:checkerboard", "",
         {{"inputWidth", Kind::Distance, {"x", "y"}},
          {"inputColor0", Kind::Color, {"color1"}},
          {"inputColor1", Kind::Color, {"color2"}}}},
        {"CIGaussianBlur", "gegl:gaussian-blur", "input", {{"inputRadius", Kind::Distance, {"std-dev-x", "std-dev-y"}}}},
        {"CIBloom", "gegl:bloom", "input",
         {{"inputRadius", Kind::Distance, {"radius"}}, {"inputIntensity", Kind::Number, {"strength"}}}},
        {"CISepiaTone", "gegl:sepia", "input", {{"inputIntensity", Kind::Number, {"scale"}}}},
        {"CIColorMonochrome", "gegl:color-overlay", "input", {{"inputColor", Kind::Color, {"value"}}}},
        {"CIColorControls", "gegl:brightness-contrast", "input",
         {{"inputBrightness", Kind::Number, {"brightness"}}, {"inputContrast", Kind::Number, {"contrast"}}}},
        {"CIHueAdjust", "gegl:hue-chroma", "input", {{"inputAngle", Kind::Number, {"hue"}}}},
        {"CIColorPosterize", "gegl:posterize", "input", {{"inputLevels", Kind::Number, {"levels"}}}},
        {"CIColorInvert", "gegl:value-invert", "input", {}},
        {"CIEdges", "gegl:edge-sobel", "input", {}},
        {"CIPixellate", "gegl:pixelize", "input", {{"inputScale", Kind::Distance, {"size-x", "size-y"}}}},
        {"CIVignette", "gegl:vignette", "input",
         {{"inputRadius", Kind::Number, {"radius"}}, {"inputIntensity", Kind::Number, {"softness"}}}},
        {"CIBumpDistortion", "gegl:spherize", "input", {{"inputScale", Kind::Number, {"amount"}}}},
    };
    return filters;
}

}  // namespace

// Exact, case-sensitive match. The pointer leads into this filter's own list, so it must not
// outlive the filter; null tells the caller to skip the value.
const vornPhotoRoomParameter* vornPhotoRoomFilter::parameter(const QString& name) const
{
    for (const vornPhotoRoomParameter& p : parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

// A plain scan is enough for a table this short. Class names are unique in it, so the order of
// rows does not matter.
const vornPhotoRoomFilter* vornPhotoRoomFilterNamed(const QString& className)
{
    for (const vornPhotoRoomFilter& f : photoRoomFilters())
        if (f.className == className)
            return &f;
    return nullptr;
}
