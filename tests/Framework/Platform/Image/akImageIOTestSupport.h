// Files the platform image tests decode, written by the formats' own libraries
// or by the image service itself.
#pragma once

#include "Components/Image/akRESImageIO.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace akImageIOTest {

// The service's PNG encoding of the image, empty when it made none.
inline std::vector<unsigned char> encodePNG(akRES::ImageIO& io, vx::Reference<vxImage::Image> image)
{
    // With null and 0 left in place the range below is empty and delete[] does nothing, which is
    // how a failed encoding becomes an empty vector.
    unsigned char* data = nullptr;
    unsigned int size = 0;
    io.createPNGData(image, data, size);
    std::vector<unsigned char> bytes(data, data + size);
    // The caller owns the buffer and frees it with delete[], after the bytes are copied out.
    delete[] data;
    return bytes;
}

// Choices for writeJPEG. The defaults give a baseline, Huffman-coded file from RGB samples,
// without restart markers.
struct Encoding {
    J_COLOR_SPACE input = JCS_RGB;
    // The colour space stored in the file; JCS_UNKNOWN keeps libjpeg's choice.
    J_COLOR_SPACE stored = JCS_UNKNOWN;
    int quality = 90;
    bool fullResolutionColour = false;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0;
};

inline int componentsOf(J_COLOR_SPACE space)
{
    // Spaces other than grey and CMYK count as three, as RGB and YCbCr do.
    return space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
}

// A file written by libjpeg's compressor from samples given top row first.
inline std::vector<unsigned char> writeJPEG(int width, int height, const std::vector<unsigned char>& samples,
                                            const Encoding& encoding)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so an impossible encoding
    // stops the whole test run.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates this buffer with malloc and enlarges it as needed; the pointer and size
    // are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = componentsOf(encoding.input);
    info.in_color_space = encoding.input;
    // Reads the input colour space set above and resets the other parameters, so every choice
    // below has to come after it.
    jpeg_set_defaults(&info);
    if (encoding.stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&info, encoding.stored);
    // TRUE keeps the quantization values within 255, as baseline files require.
    jpeg_set_quality(&info, encoding.quality, TRUE);
    // By default the first component of a YCbCr file is sampled 2 x 2 against 1 x 1 for the
    // colours. Lowering it to 1 x 1 makes all three equal, so no colour is averaged away.
    // jpeg_set_colorspace sets these factors too and must run first.
    if (encoding.fullResolutionColour)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    // The scan script depends on the stored colour space and its components, so it is made once
    // those are settled.
    if (encoding.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = encoding.arithmetic;
    info.restart_in_rows = encoding.restartRows;
    jpeg_start_compress(&info, TRUE);
    const int stride = width * info.input_components;
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row, though its type is not const. For a picture 5 wide with 3
        // components the stride is 15 and row 2 starts at byte 30.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// A picture with edges and gradients, so that every coding step has work.
inline std::vector<unsigned char> picture(int width, int height, int components)
{
    std::vector<unsigned char> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Dividing by the width keeps the gradient below 255: a width of 5 gives 0, 51, 102,
            // 153 and 204. The third value is a checkerboard of cells 5 wide and 3 high.
            const unsigned char values[4] = {(unsigned char)(x * 255 / width), (unsigned char)(y * 255 / height),
                                             (unsigned char)((x / 5 + y / 3) % 2 ? 220 : 30),
                                             (unsigned char)(x * y % 256)};
            // Takes the first values of the four, so components must be at most 4.
            samples.insert(samples.end(), values, values + components);
        }
    return samples;
}

// Most significant byte first, the order PNG uses for its numbers: 0x01020304 becomes 1, 2, 3, 4.
inline void put32(std::vector<unsigned char>& bytes, png_uint_32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the body alone, while the checksum covers type and body. A body of 13 bytes
// thus adds 25: 4 for the length, 4 for the type, 13, and 4 for the checksum.
inline void putChunk(std::vector<unsigned char>& bytes, const char* type, const std::vector<unsigned char>& body)
{
    put32(bytes, static_cast<png_uint_32>(body.size()));
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    put32(bytes, crc32(0, bytes.data() + start, static_cast<uInt>(bytes.size() - start)));
}

// A file written by libpng's low-level writer from rows of packed samples.
inline std::vector<unsigned char> encodeWithLibpng(png_uint_32 width, int depth, int colour, int interlace,
                                                   std::vector<std::vector<unsigned char>> rows,
                                                   const std::vector<png_color>& palette = {},
                                                   const std::vector<png_byte>& alphas = {})
{
    std::vector<unsigned char> out;
    std::vector<png_bytep> pointers;
    // The rows are a copy owned by this function because libpng wants pointers to non-const bytes.
    // Their number becomes the height, and each must hold its packed samples: 10 pixels of 1 bit
    // need 2 bytes.
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below jumps back here and gives an empty vector. The vectors and
    // both pointers are set before this line and the pointers are not changed after it, so they
    // are still valid for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(rows.size()), depth, colour, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Alphas belong to the palette entries in order; entries beyond the list stay opaque.
    if (!alphas.empty())
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_write_info(png, info);
    // Writes all seven passes of an Adam7 picture from the same rows, where a plain loop over the
    // rows would write one.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

#ifdef PLASMOR_TEST_DATA
// A file of tests/data/Pictures, which scripts/make-hostile-pictures writes:
// headers that promise little over bytes that hold much.
inline std::vector<unsigned char> hostilePicture(const std::string& name)
{
    // A file that cannot be opened gives an empty vector and no error, so callers check for that
    // before they use the bytes.
    std::ifstream in(PLASMOR_TEST_DATA "/Pictures/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

}  // namespace akImageIOTest
