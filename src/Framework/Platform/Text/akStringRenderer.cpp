/*
 * Turns one line of text into a white image whose alpha channel is the glyph coverage. The text is
 * split into code points, the font name is resolved to a face that is kept open for later calls,
 * and two passes follow: the first loads each glyph to find pen positions and the total extent,
 * the second renders the glyphs into an image of that size. Both passes go through the face's
 * single glyph slot, which each load overwrites, so what a pass needs is taken before the next
 * load.
 */
#include "Framework/Platform/Text/akStringRenderer.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

/// The code points of UTF-8 text; a malformed byte stands for itself.
std::vector<char32_t> codePoints(const char* text)
{
    std::vector<char32_t> points;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives U+00E9.
        int extra = *s >= 0xF0 ? 3 : *s >= 0xE0 ? 2 : *s >= 0xC0 ? 1 : 0;
        char32_t point = extra ? *s & (0x3F >> extra) : *s;
        const unsigned char* start = s++;
        for (; extra > 0 && (*s & 0xC0) == 0x80; --extra)
            point = (point << 6) | (*s++ & 0x3F);
        // A sequence cut short yields its lead byte alone and reading resumes at the byte after
        // it. The closing null is no continuation byte, so a cut at the end cannot run past the
        // text.
        if (extra > 0) {
            point = *start;
            s = start + 1;
        }
        points.push_back(point);
    }
    return points;
}

/// 26.6 fixed point to whole pixels, rounded up.
int ceilPixels(FT_Pos value)
{
    // 64 units make a pixel: 64 stays 1, 65 becomes 2.
    return int((value + 63) >> 6);
}

}  // namespace

struct akStringRenderer::Impl {
    ~Impl()
    {
        // Faces go before the library, since FT_Done_FreeType would destroy them itself and leave
        // these pointers dangling.
        for (auto& [name, face] : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
        if (config)
            FcConfigDestroy(config);
    }

    /// The face for the name, opened once; null when nothing matches.
    FT_Face face(const std::string& name)
    {
        auto found = faces.find(name);
        if (found != faces.end())
            return found->second;
        FT_Face face = nullptr;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (config && pattern && FcConfigSubstitute(config, pattern, FcMatchPattern)) {
            FcDefaultSubstitute(pattern);
            FcResult result;
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                // The match owns the file string, so the face is opened before the pattern is
                // destroyed.
                FcChar8* file = nullptr;
                int index = 0;
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0)
                    face = nullptr;
                FcPatternDestroy(match);
            }
        }
        if (pattern)
            FcPatternDestroy(pattern);
        // A failure is stored too, as null, so an unknown name is searched for only once.
        faces[name] = face;
        return face;
    }

    double scale;
    // A configuration of its own, so that nothing of fontconfig outlives the
    // renderer.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
};

akStringRenderer::akStringRenderer(double displayScale) : mImpl(std::make_unique<Impl>())
{
    mImpl->scale = displayScale;
    if (FT_Init_FreeType(&mImpl->library) != 0)
        mImpl->library = nullptr;
}

akStringRenderer::~akStringRenderer() = default;

vx::Reference<vxImage::Image> akStringRenderer::render(const vxString::IString& text, const akGR::Font& font)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    FT_Face face = mImpl->library ? mImpl->face(font.mName.asUTF8()) : nullptr;
    // Set on each call because sizes share the cached face. At 72 dpi a point is a pixel: size 12
    // at scale 2 gives 1536, which is 24 pixels.
    if (!face || FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(font.mSize * mImpl->scale * 64)), 72, 72) != 0) {
        image->resize(0, 0);
        return image;
    }

    // The glyphs' indices and pen positions, then the extent they take.
    const std::vector<char32_t> points = codePoints(text.asUTF8());
    std::vector<FT_UInt> glyphs;
    std::vector<FT_Pos> pens;
    FT_Pos pen = 0;
    for (char32_t point : points) {
        const FT_UInt glyph = FT_Get_Char_Index(face, point);
        // Kerning shifts the pen before this glyph's position is recorded, so it applies between
        // the previous glyph and this one.
        if (!glyphs.empty() && FT_HAS_KERNING(face)) {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, glyphs.back(), glyph, FT_KERNING_DEFAULT, &kerning) == 0)
                pen += kerning.x;
        }
        glyphs.push_back(glyph);
        pens.push_back(pen);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0)
            pen += face->glyph->advance.x;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    const int width = ceilPixels(pen);
    const int height = ceilPixels(metrics.ascender - metrics.descender);
    const int baseline = ceilPixels(metrics.ascender);
    image->resize(width, height);
    auto* pixels = static_cast<vxImage::Byte4*>(image->rawData());
    std::fill(pixels, pixels + long(width) * height, vxImage::Byte4{255, 255, 255, 0});

    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (FT_Load_Glyph(face, glyphs[i], FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int left = int(pens[i] >> 6) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline: with the baseline at 20 and a top of 15,
        // the glyph starts at row 5.
        const int top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + int(row);
            if (y < 0 || y >= height)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + int(column);
                // A glyph may reach beyond its advance or the face's height; what falls outside
                // the image is cut off.
                if (x < 0 || x >= width)
                    continue;
                // Rows bottom first; overlapping glyphs keep the larger coverage.
                std::uint8_t& alpha = pixels[long(height - 1 - y) * width + x].a;
                alpha = std::max(alpha, bitmap.buffer[int(row) * bitmap.pitch + int(column)]);
            }
        }
    }
    return image;
}
