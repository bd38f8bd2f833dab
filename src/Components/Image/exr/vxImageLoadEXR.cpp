#include "Components/Image/exr/vxImageLoadEXR.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <OpenEXR/Iex.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxImage {

namespace {

using Half4 = FloatPixel4<half>;
using Float3 = FloatPixel3<float>;

static_assert(sizeof(Imf::Rgba) == sizeof(Half4), "OpenEXR writes its RGBA pixels straight into a half image");

Float3* dropAlpha(const Half4* from, const Half4* end, Float3* to)
{
    for (; from != end; ++from, ++to)
        *to = Float3{from->r, from->g, from->b};
    return to;
}

// OpenEXR sizes its line buffers from the header as it opens a file; only
// its own limit stops an outsized window before that.
void limitOpenEXR()
{
    static const bool limited = [] {
        Imf::Header::setMaxImageSize(EXRMaxDimension, EXRMaxDimension);
        Imf::Header::setMaxTileSize(EXRMaxDimension, EXRMaxDimension);
        return true;
    }();
    (void)limited;
}

}  // namespace

vx::Reference<Image> loadEXR(const char* path)
{
    limitOpenEXR();
    Imf::RgbaInputFile file(path, Imf::globalThreadCount());
    const Imath::Box2i& window = file.dataWindow();
    const long long width = static_cast<long long>(window.max.x) - window.min.x + 1;
    const long long height = static_cast<long long>(window.max.y) - window.min.y + 1;
    if (width < 1 || height < 1 || width > EXRMaxDimension || height > EXRMaxDimension)
        throw Iex::InputExc("Cannot read image file \"" + std::string(path) + "\": its data window of " +
                            std::to_string(width) + " by " + std::to_string(height) +
                            " pixels is beyond the limit of " + std::to_string(EXRMaxDimension) + " by " +
                            std::to_string(EXRMaxDimension) + ".");
    const int w = static_cast<int>(width), h = static_cast<int>(height);

    vx::Reference<TypedImage<Half4>> halves = new TypedImage<Half4>;
    halves->resize(w, h);
    // The window's pixel (x, y) goes to column x - min x of row max y - y,
    // at base + x - y * w. For a window off the origin that base lies
    // outside the array, where pointer arithmetic is undefined, so it is
    // reached by address arithmetic, which wraps.
    const std::ptrdiff_t baseOffset =
        (static_cast<std::ptrdiff_t>(window.max.y) * w - window.min.x) * std::ptrdiff_t(sizeof(Imf::Rgba));
    auto* base = reinterpret_cast<Imf::Rgba*>(reinterpret_cast<std::uintptr_t>(halves->pixels()) +
                                              static_cast<std::uintptr_t>(baseOffset));
    file.setFrameBuffer(base, 1, static_cast<std::size_t>(-static_cast<std::ptrdiff_t>(w)));
    file.readPixels(window.min.y, window.max.y);

    vx::Reference<TypedImage<Float3>> result = new TypedImage<Float3>;
    result->resize(w, h);
    const int shift = 3 * w / 4;
    for (int row = 0; row < h; ++row) {
        const Half4* from = &halves->at(0, row);
        Float3* to = dropAlpha(from + shift, from + w, &result->at(0, row));
        dropAlpha(from, from + shift, to);
    }
    return result;
}

}  // namespace vxImage
