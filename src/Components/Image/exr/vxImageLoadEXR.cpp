#include "Components/Image/exr/vxImageLoadEXR.h"

#include "Components/Base/OS/vxOSOpenRegularFile.h"
#include "Components/Image/defn/vxImageHalf.h"
#include "Components/Image/exr/vxImageCheckEXRHeaders.h"

#include <OpenEXR/Iex.h>
#include <OpenEXR/IexThrowErrnoExc.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ext/stdio_filebuf.h>
#include <istream>
#include <string>
#include <vector>

namespace vxImage {

namespace {

using Float3 = FloatPixel3<float>;

// Rows are decoded a band at a time, so that the half pixels never take more
// than a band beside the result. 256 rows hold whole chunks of every
// scanline compression, whose chunks start at the window's first row.
constexpr int kBandRows = 256;

Float3* dropAlpha(const Imf::Rgba* from, const Imf::Rgba* end, Float3* to)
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

// OpenEXR's stream over a stream of ours: its own reads only a std::ifstream,
// which opens by name, and a FIFO would hold that open.
class EXRInput : public Imf::IStream {
public:
    EXRInput(std::istream& in, const char* path) : Imf::IStream(path), mIn(in) {}

    bool read(char c[], int n) override
    {
        if (!mIn)
            throw Iex::InputExc("Unexpected end of file.");
        mIn.read(c, n);
        if (!mIn)
            throw Iex::InputExc("Early end of file: read " + std::to_string(mIn.gcount()) + " out of " +
                                std::to_string(n) + " requested bytes.");
        return true;
    }
    std::uint64_t tellg() override { return static_cast<std::uint64_t>(std::streamoff(mIn.tellg())); }
    void seekg(std::uint64_t position) override
    {
        if (!mIn.seekg(static_cast<std::streamoff>(position)))
            throw Iex::InputExc("Cannot seek in the file.");
    }
    void clear() override { mIn.clear(); }

private:
    std::istream& mIn;
};

std::uint64_t sizeOf(std::istream& in, const std::string& path)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0 || !in)
        throw Iex::InputExc("Cannot read image file \"" + path + "\".");
    return static_cast<std::uint64_t>(size);
}

}  // namespace

vx::Reference<Image> loadEXR(const char* path)
{
    limitOpenEXR();
    // One open file for the check and the decoding: the bytes checked are
    // the bytes read. Only a regular file: a FIFO would hold the reader.
    const int descriptor = vxOS::openRegularFile(path);
    if (descriptor < 0)
        Iex::throwErrnoExc("Cannot open image file \"" + std::string(path) + "\". %T.");
    __gnu_cxx::stdio_filebuf<char> buffer(descriptor, std::ios::in | std::ios::binary);
    std::istream in(&buffer);
    checkEXRHeaders(in, sizeOf(in, path), path);
    in.clear();
    in.seekg(0);
    EXRInput stream(in, path);
    Imf::RgbaInputFile file(stream, Imf::globalThreadCount());

    const Imath::Box2i& window = file.dataWindow();
    const long long width = static_cast<long long>(window.max.x) - window.min.x + 1;
    const long long height = static_cast<long long>(window.max.y) - window.min.y + 1;
    if (width < 1 || height < 1 || width > EXRMaxDimension || height > EXRMaxDimension)
        throw Iex::InputExc("Cannot read image file \"" + std::string(path) + "\": its data window of " +
                            std::to_string(width) + " by " + std::to_string(height) +
                            " pixels is beyond the limit of " + std::to_string(EXRMaxDimension) + " by " +
                            std::to_string(EXRMaxDimension) + ".");
    const int w = static_cast<int>(width), h = static_cast<int>(height);

    vx::Reference<TypedImage<Float3>> result = new TypedImage<Float3>;
    result->resize(w, h);
    const int bandRows = std::min(h, kBandRows);
    std::vector<Imf::Rgba> band(static_cast<std::size_t>(w) * bandRows);
    const int shift = 3 * w / 4;
    for (long long top = window.min.y; top <= window.max.y; top += bandRows) {
        const int first = static_cast<int>(top);
        const int last = static_cast<int>(std::min<long long>(window.max.y, top + bandRows - 1));
        // The window's pixel (x, y) goes to band row y - top, column x - min
        // x, at base + x + y * w. For a band off the origin that base lies
        // outside the array, where pointer arithmetic is undefined, so it is
        // reached by address arithmetic, which wraps.
        const std::ptrdiff_t baseOffset =
            -(static_cast<std::ptrdiff_t>(first) * w + window.min.x) * std::ptrdiff_t(sizeof(Imf::Rgba));
        auto* base = reinterpret_cast<Imf::Rgba*>(reinterpret_cast<std::uintptr_t>(band.data()) +
                                                  static_cast<std::uintptr_t>(baseOffset));
        file.setFrameBuffer(base, 1, static_cast<std::size_t>(w));
        file.readPixels(first, last);
        // Rows turn over: the window's row y lands in row max y - y.
        for (int y = first; y <= last; ++y) {
            const Imf::Rgba* from = &band[static_cast<std::size_t>(y - first) * w];
            Float3* to = dropAlpha(from + shift, from + w, &result->at(0, window.max.y - y));
            dropAlpha(from, from + shift, to);
        }
    }
    return result;
}

}  // namespace vxImage
