// ZuvorodaMesh's SVM decoder. Every count is weighed against the bits the
// content has left, and against what a mesh may hold, before an array is
// sized for it, and the stream's sticky failure catches any read past the
// end; a fault empties the mesh.
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Zuvoroda/Mesh/EdgeBreaker.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr std::uint32_t MaterialMagic = 0x4D415430;  // "MAT0"

// Bits of the header's content word. The sections follow the header as faces, materials, vertices,
// then NURBS, which is not the order of the bits, and the NURBS bit is looked at only when there
// is vertex data.
enum Content : std::uint32_t {
    VertexData = 0x001,
    FaceData = 0x002,
    MaterialData = 0x004,
    NurbsData = 0x800,
};

// The attribute lets the compiler check the arguments against the pattern at each call.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // vsnprintf cuts a longer message at 159 characters and still ends it with a zero.
    char text[160];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Rounds down, so a partly read byte does not count: 31 bits left give 3 bytes.
std::uint64_t bytesLeft(const ZuvorodaBinaryInputStream& stream)
{
    return stream.bitsLeft() / 8;
}

// Because the failure is sticky, one call after a run of reads covers them all. The values just
// read must not be relied on until it has returned false.
bool ended(const ZuvorodaBinaryInputStream& stream, const char* section, std::string& error)
{
    if (!stream.failed())
        return false;
    error = format("File too short (%s)", section);
    return true;
}

// Allocates the whole count before reading, so callers must first hold it against the bytes left,
// as decodeMaterial does through its record size.
std::string readBytes(ZuvorodaBinaryInputStream& stream, std::uint32_t count)
{
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(stream.readBits(8));
    return bytes;
}

// The model's cube, centre ± half the scale on each axis, holds only
// floats: a position computed from it is never infinite or NaN.
bool placementInRange(const float center[3], float scale)
{
    const double largest = std::numeric_limits<float>::max();
    // Written as a negated test because a comparison with NaN is false: a NaN scale fails here,
    // and a NaN centre fails the same way below.
    if (!(scale >= 0 && scale <= largest))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::abs(double(center[axis])) + 0.5 * double(scale) <= largest))
            return false;
    return true;
}

float sixteenBitCoordinate(std::uint32_t value)
{
    return float((value + 0.5) * std::ldexp(1.0, -15) - 1.0);
}

enum class TextureFile { Other, PNG, JPEG };

// Goes by the leading bytes of the payload, since the record itself does not name the image
// format.
TextureFile textureFile(const std::string& payload)
{
    if (payload.size() >= 8 && payload.compare(0, 4, "\x89PNG") == 0)
        return TextureFile::PNG;
    if (payload.size() >= 3 && payload.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return TextureFile::JPEG;
    return TextureFile::Other;
}

// The most a texture's decode holds at once, from its file's header: the
// decoder's picture and buffers, then that picture and the material's copy.
std::optional<akImageIO::DecodeCost> textureCost(const std::string& payload)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    std::optional<akImageIO::DecodeCost> cost;
    if (textureFile(payload) == TextureFile::PNG)
        cost = akImageIO::pngDecodeCost(bytes, payload.size());
    else if (textureFile(payload) == TextureFile::JPEG)
        cost = akImageIO::jpegDecodeCost(bytes, payload.size());
    // Eight bytes a pixel stand for two four-byte copies alive together. A picture of 1000 by 1000
    // therefore costs at least 8,000,000 bytes, even if the decoder reports less.
    if (cost)
        cost->bytes = std::max(cost->bytes, std::uint64_t(cost->width) * std::uint64_t(cost->height) * 8);
    return cost;
}

// Rows top first, as the image file stores them; the platform's decoder
// hands them over bottom first. Either format is refused from its header
// when wider or taller than a texture may be.
bool decodeTexture(const std::string& payload, _material_& material, const std::atomic<bool>* abandoned)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    vx::Reference<vxImage::Image> image;
    if (textureFile(payload) == TextureFile::PNG)
        image = akImageIO::readPNG(bytes, unsigned(payload.size()), int(ZuvorodaMesh::MaxTextureSide));
    else if (textureFile(payload) == TextureFile::JPEG)
        image = akImageIO::readJPEG(bytes, payload.size(), int(ZuvorodaMesh::MaxTextureSide), abandoned);
    // The copy below steps through the source four bytes at a time, so another pixel size cannot
    // be read.
    if (!image || image->sizeofPixel() != 4 || !image->rawData())
        return false;
    const std::uint32_t width = std::uint32_t(image->width());
    const std::uint32_t height = std::uint32_t(image->height());
    if (width > ZuvorodaMesh::MaxTextureSide || height > ZuvorodaMesh::MaxTextureSide)
        return false;
    const auto* pixels = static_cast<const std::uint8_t*>(image->rawData());
    material.tex.pixel.resize(std::size_t(width) * height);
    for (std::uint32_t row = 0; row < height; ++row) {
        // Turns the rows over: in a picture 4 rows high, target row 0 is taken from source row 3.
        // The product is formed in size_t so that it does not overflow 32 bits.
        const std::uint8_t* source = pixels + std::size_t(height - 1 - row) * width * 4;
        _color_* target = material.tex.pixel.data() + std::size_t(row) * width;
        for (std::uint32_t column = 0; column < width; ++column, source += 4)
            target[column] = {source[0], source[1], source[2], 255};
    }
    material.tex.width = width;
    material.tex.height = height;
    return true;
}

}  // namespace

// Runs before a decode, so nothing of an earlier mesh remains, and again after a failed one. The
// header's version, content, centre and scale are left as read.
void ZuvorodaMesh::clearGeometry()
{
    face_count = vertex_count = vertex_ibits = 0;
    mi = texture_count = handle_count = 0;
    indices.clear();
    vertex.clear();
    m.clear();
    matIndex.clear();
    ftex.clear();
    flag.clear();
}

// Resizing keeps the values already there and fills only the new places. It is called from
// decodeFaceInfo and again at the end of decodeSVM, because without a face section face_count is
// set only when the vertices are read.
void ZuvorodaMesh::completeFaceArrays()
{
    matIndex.resize(face_count, -1);
    flag.resize(face_count, 0);
    ftex.resize(std::size_t(face_count) * 6, 0.0f);
}

// The sections must be decoded in stream order: the materials' face information needs face_count,
// and the vertex section checks the indices and, in version 2, continues with the EdgeBreaker that
// the face section made. The flag decoded stops the chain at the first fault, so error keeps that
// fault's text.
bool ZuvorodaMesh::decodeSVM(ZuvorodaBinaryInputStream& stream, std::string& error)
{
    clearGeometry();
    // A wrong magic is let through, as the service's older files may have it.
    stream.readInt();
    version = stream.readInt();
    content = stream.readInt();
    stream.readInt();  // compression: named, never applied
    center_x = stream.readFloat();
    center_y = stream.readFloat();
    center_z = stream.readFloat();
    scale = stream.readFloat();

    bool decoded = !ended(stream, "header", error);
    if (decoded && version > 2) {
        error = format("Unsupported file version %d", int(version));
        decoded = false;
    }
    const float center[3] = {center_x, center_y, center_z};
    if (decoded && !placementInRange(center, scale)) {
        error = format("centre (%g, %g, %g) or scale %g out of range", double(center_x), double(center_y),
                       double(center_z), double(scale));
        decoded = false;
    }
    decoded = decoded && (!(content & FaceData) || decodeFaceContent(stream, error));
    decoded = decoded && (!(content & MaterialData) || decodeMaterials(stream, error));
    if (decoded && (content & VertexData))
        decoded = decodeVertexContent(stream, error) && (!(content & NurbsData) || decodeNurbs(stream, error));
    else if (decoded && face_count > 0) {
        // Indices without vertices would point at nothing, so faces alone are refused. Materials
        // without faces or vertices pass.
        error = format("%u faces without vertex data", face_count);
        decoded = false;
    }
    // The EdgeBreaker is needed from the face section to the vertex section only, and is dropped
    // on success and failure alike.
    mEb.reset();
    if (!decoded) {
        clearGeometry();
        return false;
    }
    completeFaceArrays();
    return true;
}

// Version 2 stores compressed connectivity, whose decoder is kept for the vertex section. The
// other versions store plain indices of a fixed bit width. Both set face_count only after the
// indices are in place.
bool ZuvorodaMesh::decodeFaceContent(ZuvorodaBinaryInputStream& stream, std::string& error)
{
    const std::uint32_t length = stream.readInt();
    const std::uint32_t faces = stream.readInt();
    if (version == 2) {
        const std::uint32_t handles = stream.readInt();
        if (ended(stream, "face section", error))
            return false;
        // A triangle costs at least 3 bits of what follows: its symbol (a C
        // takes one bit, and its new vertex three more in the vertex
        // section), or, first of a component, its three vertices. The
        // decoder's tables take 32 bytes a triangle, so they stay within
        // about 86 times the content, and within the triangles a mesh holds.
        if (faces > stream.bitsLeft() / 3) {
            error = format("%u faces beyond the content", faces);
            return false;
        }
        if (faces > MaxTriangles || handles > MaxTriangles) {
            error = format("%u faces or %u handles, more than a mesh may hold (%u)", faces, handles, MaxTriangles);
            return false;
        }
        mEb = std::make_unique<EdgeBreaker>(stream);
        if (!mEb->decodeConnectivity(faces, handles)) {
            error = mEb->error().empty() ? std::string("Decode Failed") : mEb->error();
            return false;
        }
        // V() has four entries a triangle, of which the first three are its corners: triangle 2 is
        // read from entries 8, 9 and 10.
        const std::vector<std::uint32_t>& corners = mEb->V();
        indices.resize(std::size_t(faces) * 3);
        for (std::size_t i = 0; i < faces; ++i)
            for (std::size_t k = 0; k < 3; ++k)
                indices[3 * i + k] = corners[4 * i + k];
        face_count = faces;
        handle_count = handles;
        // The connectivity may end inside a byte, while the next section starts on a whole one.
        stream.alignToByte();
        return !ended(stream, "face section", error);
    }

    if (ended(stream, "face section", error))
        return false;
    // The length includes the face count just read, hence the 4 bytes added to what is left.
    if (length > bytesLeft(stream) + 4) {
        error = format("face section of %u bytes beyond the content", length);
        return false;
    }
    if (faces > MaxTriangles) {
        error = format("%u faces, more than a mesh may hold (%u)", faces, MaxTriangles);
        return false;
    }
    // Must come before the width is worked out, which divides by the face count.
    if (faces == 0) {
        stream.alignToByte();
        return true;
    }
    // The width is not stored but follows from the length: after the 32-bit face count, each face
    // takes four numbers of equal width, its corner count and three indices. A length of 12 with 2
    // faces gives (96 - 32) / 8 = 8 bits. The min keeps a length below 4 from going under zero.
    const std::uint64_t width =
        (8 * std::uint64_t(length) - std::min<std::uint64_t>(32, 8 * length)) / (4 * std::uint64_t(faces));
    // A width of at least 1 also bounds the face count by the section's length before the indices
    // are sized, and 32 is the most an index can hold.
    if (width == 0 || width > 32) {
        error = format("index width %llu of %u faces out of 1 to 32", (unsigned long long)width, faces);
        return false;
    }
    vertex_ibits = std::uint32_t(width);
    indices.resize(std::size_t(faces) * 3);
    for (std::uint32_t i = 0; i < faces; ++i) {
        const std::uint32_t corners = stream.readBits(vertex_ibits);
        if (corners != 3) {
            error = format("polygonal face not supported at %d (%d)", int(i), int(corners));
            return false;
        }
        for (std::size_t k = 0; k < 3; ++k)
            indices[3 * i + k] = stream.readBits(vertex_ibits);
    }
    face_count = faces;
    stream.alignToByte();
    return !ended(stream, "face section", error);
}

// Reads the list of materials, then the face information that assigns them. The records come first
// because a face's material number is checked against mi.
bool ZuvorodaMesh::decodeMaterials(ZuvorodaBinaryInputStream& stream, std::string& error)
{
    // The section's size and the word after it bound nothing here, whatever
    // their sign: the records are weighed against the bytes left instead.
    stream.readInt();
    stream.readInt();
    const std::int32_t count = std::int32_t(stream.readInt());
    if (ended(stream, "material section", error))
        return false;
    if (count < 0) {
        error = format("negative material count %d", int(count));
        return false;
    }
    // A record holds at least its size, magic, kind and name length.
    if (std::uint64_t(count) * 16 > bytesLeft(stream)) {
        error = format("%d materials beyond the content", int(count));
        return false;
    }
    if (std::uint32_t(count) > MaxMaterials) {
        error = format("%d materials, more than a mesh may hold (%u)", int(count), MaxMaterials);
        return false;
    }
    // Sized once, before any record is read, so decodeMaterial can write to its element by index.
    m.resize(std::size_t(count));
    mi = std::uint32_t(count);
    // Runs across all the records, so that the texture limits apply to the mesh as a whole and not
    // to one picture.
    std::uint64_t texturePixels = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (!decodeMaterial(stream, i, texturePixels, error))
            return false;
    return decodeFaceInfo(stream, error);
}

// The size does not count its own four bytes, but does count the magic, kind and name length, 12
// bytes together. A size of 40 with a name of 8 leaves a payload of 20, and whatever of it is not
// used is skipped, so the next record starts where it should.
bool ZuvorodaMesh::decodeMaterial(ZuvorodaBinaryInputStream& stream, std::int32_t index, std::uint64_t& texturePixels,
                                  std::string& error)
{
    const std::int32_t size = std::int32_t(stream.readInt());
    if (size < 12 || std::uint64_t(size) > bytesLeft(stream)) {
        error = format("material %d: record size %d out of 12 to the bytes left", int(index), int(size));
        return false;
    }
    if (stream.readInt() != MaterialMagic) {
        error = "BadMagic";
        return false;
    }
    const std::uint32_t kind = stream.readInt();
    const std::uint32_t nameLength = stream.readInt();
    if (kind > 3) {
        error = format("material %d: unknown kind %u", int(index), kind);
        return false;
    }
    // The size is known to be at least 12 here, so the unsigned subtraction cannot wrap.
    if (nameLength > std::uint32_t(size) - 12) {
        error = format("material %d: name of %u bytes beyond its record of %d", int(index), nameLength, int(size));
        return false;
    }
    _material_& material = m[std::size_t(index)];
    // Kinds 0 to 3 become types -1 to 2. Type 0 is a colour and type 1 a texture; the payload of
    // the other two is skipped.
    material.type = std::int32_t(kind) - 1;
    // Kept as a zero-terminated text.
    material.name = readBytes(stream, nameLength).c_str();
    std::uint32_t payload = std::uint32_t(size) - 12 - nameLength;
    if (material.type == 0) {
        if (payload < 4) {
            error = format("material %d: colour record without its colour", int(index));
            return false;
        }
        // The top byte of the word is the alpha: 0xFF102030 gives 0x10, 0x20, 0x30 and, last,
        // alpha 0xFF.
        const std::uint32_t word = stream.readInt();
        material.color = {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word),
                          std::uint8_t(word >> 24)};
        payload -= 4;
    } else if (material.type == 1) {
        // Asked before each texture, the costly part of the decode. The pointer may be null, in
        // which case nothing can abandon it.
        if (mAbandoned && *mAbandoned) {
            error = "abandoned";
            return false;
        }
        const std::string file = readBytes(stream, payload);
        const std::optional<akImageIO::DecodeCost> cost = textureCost(file);
        const auto refuseFile = [&] {
            error = format("material %d: texture neither PNG nor JPEG, damaged, or wider or taller than %u", int(index),
                           MaxTextureSide);
            return false;
        };
        // No cost means that the header was not recognised or could not be read, so the file is
        // refused before its pixels are decoded.
        if (!cost || std::uint32_t(cost->width) > MaxTextureSide || std::uint32_t(cost->height) > MaxTextureSide)
            return refuseFile();
        // Weighed before it is decoded: what the mesh keeps, and what the
        // decode holds beyond it, stay within the budget.
        if (texturePixels + std::uint64_t(cost->width) * std::uint64_t(cost->height) > MaxTexturePixels) {
            error = format("material %d: textures of more than %llu pixels in all", int(index),
                           (unsigned long long)MaxTexturePixels);
            return false;
        }
        // The textures kept so far take four bytes a pixel, and the peak of this decode comes on
        // top of them.
        if (texturePixels * 4 + cost->bytes > MaxTextureBytes) {
            error =
                format("material %d: a texture whose decode takes %llu bytes, more than the %llu left of %llu",
                       int(index), (unsigned long long)cost->bytes,
                       (unsigned long long)(MaxTextureBytes - texturePixels * 4), (unsigned long long)MaxTextureBytes);
            return false;
        }
        if (!decodeTexture(file, material, mAbandoned))
            return refuseFile();
        // Added only after a successful decode, so the next record is weighed against what the
        // mesh really keeps.
        texturePixels += material.tex.pixel.size();
        ++texture_count;
        // readBytes has already consumed the whole payload; skipping it again would run into the
        // next record.
        payload = 0;
    }
    stream.skipBytes(payload);
    return !ended(stream, "material record", error);
}

// Two passes over the faces: first flags and material numbers, then texture coordinates for the
// faces whose flags ask for them. Faces given neither keep material -1, flag 0 and zero
// coordinates.
bool ZuvorodaMesh::decodeFaceInfo(ZuvorodaBinaryInputStream& stream, std::string& error)
{
    completeFaceArrays();
    stream.readInt();  // unused
    for (std::uint32_t face = 0; face < face_count && !stream.failed(); ++face) {
        // One face takes any number of flag bytes, from 0xC0 up, and then one closing byte. Below
        // 0x80 that byte starts a material number; 0x80 and 0x81 have 3 and 4 bytes to skip; the
        // rest up to 0xBF stand alone and leave the material at -1.
        for (std::uint32_t flagBytes = 0;; ++flagBytes) {
            const std::uint32_t byte = stream.readBits(8);
            if (byte < 0x80) {
                // The byte is the top of a 32-bit number, high byte first: 00 00 00 05 gives
                // material 5. Being below 0x80, it keeps the number from turning negative.
                matIndex[face] = std::int32_t((byte << 24) | stream.readBits(24));
                // After a failed read the number means nothing, so the stream's end is left for
                // the final check to report. With no materials, mi is 0 and any number is refused.
                if (!stream.failed() && std::uint32_t(matIndex[face]) >= mi) {
                    error =
                        format("face %u: material %d not below the material count %u", face, int(matIndex[face]), mi);
                    return false;
                }
                break;
            }
            if (byte >= 0xC0) {
                // Only the flag bits that fit in the byte are kept.
                if (flagBytes < 2)
                    flag[face] |= std::uint8_t((byte & 0x3F) << (6 * flagBytes));
                continue;
            }
            if (byte == 0x80)
                stream.skipBytes(3);
            else if (byte == 0x81)
                stream.skipBytes(4);
            break;
        }
    }
    stream.readInt();  // unused
    for (std::uint32_t face = 0; face < face_count && !stream.failed(); ++face) {
        // Only faces with this flag have coordinates in the stream, so the flags must be complete
        // before this pass or the reads would fall out of step.
        if (!(flag[face] & 0x02))
            continue;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            ftex[6 * face + 2 * corner] = stream.readFloat();
            // The second coordinate is stored with its sign turned.
            ftex[6 * face + 2 * corner + 1] = -stream.readFloat();
        }
    }
    return !ended(stream, "face information", error);
}

bool ZuvorodaMesh::decodeVertexContent(ZuvorodaBinaryInputStream& stream, std::string& error)
{
    stream.readInt();  // section length, unused
    const std::uint32_t count = stream.readInt();
    const std::uint32_t qbits = stream.readInt();
    if (ended(stream, "vertex section", error))
        return false;
    // Three coordinates of at least one bit (version 2) or 16 bits each.
    const std::uint64_t bitsPerVertex = version == 2 ? 3 : 48;
    // bitsPerVertex is 64 bits wide, so the product cannot overflow and let a huge count through.
    if (count * bitsPerVertex > stream.bitsLeft()) {
        error = format("%u vertices beyond the content", count);
        return false;
    }
    if (count > MaxVertices) {
        error = format("%u vertices, more than a mesh may hold (%u)", count, MaxVertices);
        return false;
    }
    // Without a face section, each run of three vertices makes a triangle: 7 vertices give 2
    // triangles, and the last vertex belongs to none.
    if (!(content & FaceData)) {
        face_count = count / 3;
        indices.resize(std::size_t(face_count) * 3);
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = std::uint32_t(i);
    }
    // Must precede the reading of coordinates, since readVertex uses these indices to address the
    // vertex array.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= count) {
            error = format("face %zu: vertex %u not below the vertex count %u", i / 3, indices[i], count);
            return false;
        }
    vertex_count = count;
    // Replaces the width that the plain face section stored here; the indices have been read by
    // now.
    vertex_ibits = ilog2(count);
    // NaN marks a vertex as not yet read, which readVertex tests on its x coordinate.
    vertex.assign(std::size_t(count) * 3, std::numeric_limits<float>::quiet_NaN());

    if (version == 2) {
        // The connectivity comes from the face section, so version 2 content without one cannot be
        // decoded.
        if (!mEb) {
            error = format("read error (triangle %d/%d) ", 0, int(face_count));
            return false;
        }
        // The calls go in a fixed order: the start with count and qbits, one decodeNextTriangle
        // for each face, then getVertices into the array.
        if (!mEb->decodeVertexInit(count, qbits)) {
            error = mEb->error();
            return false;
        }
        for (std::uint32_t i = 0; i < face_count; ++i)
            if (!mEb->decodeNextTriangle()) {
                error = format("read error (triangle %d/%d) ", int(i), int(face_count));
                return false;
            }
        if (!mEb->getVertices(vertex.data())) {
            error = mEb->error();
            return false;
        }
        stream.alignToByte();
        return !ended(stream, "vertex section", error);
    }

    // Stored by first use: a triangle's corners bring their vertices along.
    auto readVertex = [&](std::uint32_t v) {
        float* xyz = &vertex[std::size_t(v) * 3];
        // A vertex shared by several triangles is stored once, at its first use. Corners 0 2 1 and
        // 2 1 3 read the vertices in the order 0, 2, 1, 3.
        if (!std::isnan(xyz[0]))
            return;
        for (std::size_t axis = 0; axis < 3; ++axis)
            xyz[axis] = sixteenBitCoordinate(stream.readUnsignedShort());
    };
    for (std::uint32_t corner : indices)
        readVertex(corner);
    // Vertices that no triangle names follow in the order of their numbers. Those already read are
    // passed over without touching the stream.
    for (std::uint32_t v = 0; v < count; ++v)
        readVertex(v);
    return !ended(stream, "vertex section", error);
}

// The NURBS data is stepped over, not kept. The size includes the two words read here, so a size
// of 40 skips 32 bytes, and one below 8 would make the skip negative.
bool ZuvorodaMesh::decodeNurbs(ZuvorodaBinaryInputStream& stream, std::string& error)
{
    const std::uint32_t size = stream.readInt();
    stream.readInt();  // unused
    if (ended(stream, "NURBS section", error))
        return false;
    if (size < 8) {
        error = format("NURBS section size %u below its 8 header bytes", size);
        return false;
    }
    stream.skipBytes(std::int64_t(size) - 8);
    return !ended(stream, "NURBS section", error);
}
