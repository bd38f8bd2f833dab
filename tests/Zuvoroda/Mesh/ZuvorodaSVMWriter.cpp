/*
 * Builds SVM files in memory, bit by bit, along with small fixtures for the tests. Integers,
 * floats and vertex coordinates pass through SVMWriter::bits, which packs them most significant
 * bit first into data; whole bytes skip it while the writer stands on a byte boundary. A section
 * method appends where the last write stopped, so the caller must go in file order, header first,
 * and set content bits that match the sections. writeSVMVersion2 and triangleSVM do this
 * themselves and return a finished file.
 */
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zuvorodaTest {

SVMHeader svmHeader(std::uint32_t content, std::uint32_t version)
{
    SVMHeader header;
    header.content = content;
    header.version = version;
    return header;
}

SVMMaterial svmMaterial(std::uint32_t kindCode, std::string name, std::vector<std::uint8_t> payload)
{
    SVMMaterial material;
    material.kindCode = kindCode;
    material.name = std::move(name);
    material.payload = std::move(payload);
    return material;
}

void SVMWriter::f32(float value)
{
    std::uint32_t word;
    // Copies the bit pattern, not the value, so 1.0f goes out as 3F 80 00 00.
    std::memcpy(&word, &value, sizeof word);
    u32(word);
}

void SVMWriter::bits(std::uint32_t value, std::uint32_t count)
{
    for (std::uint32_t i = count; i-- > 0;) {
        // 8 means that the last byte is full or data is still empty, so a zero byte is opened.
        // From there bits(5, 3) sets 101 at its top, giving 0xA0, and the next value continues at
        // the fourth bit.
        if (mBitsInLastByte == 8) {
            data.push_back(0);
            mBitsInLastByte = 0;
        }
        data.back() |= std::uint8_t(((value >> i) & 1) << (7 - mBitsInLastByte));
        ++mBitsInLastByte;
    }
}

void SVMWriter::bytes(const std::vector<std::uint8_t>& more)
{
    // On a byte boundary, as most are, whole bytes go in at once.
    if (mBitsInLastByte == 8) {
        data.insert(data.end(), more.begin(), more.end());
        return;
    }
    for (std::uint8_t byte : more)
        bits(byte, 8);
}

void SVMWriter::align()
{
    // The unused low bits are already zero, so it is enough to make the next write open a new
    // byte.
    mBitsInLastByte = 8;
}

void SVMWriter::header(const SVMHeader& header)
{
    u32(header.magic);
    u32(header.version);
    u32(header.content);
    u32(header.compression);
    for (float c : header.center)
        f32(c);
    f32(header.scale);
}

void SVMWriter::faces(const std::vector<Triangle>& triangles, std::uint32_t indexWidth)
{
    const std::uint32_t count = std::uint32_t(triangles.size());
    // A face takes four values, the leading 3 and its corners; the total is rounded up to the
    // whole bytes that align() leaves.
    const std::uint32_t faceBytes = (4 * indexWidth * count + 7) / 8;
    const std::uint32_t length = 4 + faceBytes;
    // Works the width back out of the length. One face of width 8 fills 4 bytes, and 32 / 4 gives
    // 8 again; one of width 3 needs 12 bits, fills 2 bytes, and 16 / 4 gives 4, so it throws.
    // Without faces there is nothing to divide by.
    if (count && (8 * length - 32) / (4 * count) != indexWidth)
        throw std::invalid_argument("index width not expressible for this face count");
    u32(length);
    u32(count);
    for (const Triangle& t : triangles) {
        bits(3, indexWidth);
        for (std::uint32_t v : t)
            bits(v, indexWidth);
    }
    align();
}

void SVMWriter::materials(const std::vector<SVMMaterial>& records, std::optional<std::int32_t> count,
                          std::optional<std::int32_t> sectionSize)
{
    // The 8 counts the zero word and the record count. A record adds 4 for its size word, which
    // recordSize leaves out, and 12 for magic, kind and name length: a 1-byte name with 2 payload
    // bytes has size 15 and makes the section 27. Overrides change the numbers written, not the
    // bytes that follow.
    std::int32_t size = 8;
    for (const SVMMaterial& r : records)
        size += 4 + r.recordSize.value_or(std::int32_t(12 + r.name.size() + r.payload.size()));
    u32(std::uint32_t(sectionSize.value_or(size)));
    u32(0);
    u32(std::uint32_t(count.value_or(std::int32_t(records.size()))));
    for (const SVMMaterial& r : records) {
        u32(std::uint32_t(r.recordSize.value_or(std::int32_t(12 + r.name.size() + r.payload.size()))));
        u32(r.magic);
        u32(r.kindCode);
        u32(r.nameLength.value_or(std::uint32_t(r.name.size())));
        bytes(std::vector<std::uint8_t>(r.name.begin(), r.name.end()));
        bytes(r.payload);
    }
}

void SVMWriter::faceInfo(const std::vector<std::uint8_t>& runs, const std::vector<float>& coordinates)
{
    u32(0);
    bytes(runs);
    u32(0);
    for (float c : coordinates)
        f32(c);
}

void SVMWriter::vertices(const std::vector<Quantised>& positions, const std::vector<Triangle>& triangles,
                         std::uint32_t qbits)
{
    u32(0);
    u32(std::uint32_t(positions.size()));
    u32(qbits);
    // Keeps a shared corner from being written twice: four positions and the triangle 2, 0, 1 come
    // out as 2, 0, 1, 3. Corners must be below positions.size().
    std::vector<bool> written(positions.size(), false);
    auto write = [&](std::uint32_t v) {
        if (written[v])
            return;
        written[v] = true;
        // Coordinates take 16 bits whatever qbits announces.
        for (std::uint16_t c : positions[v])
            bits(c, 16);
    };
    for (const Triangle& t : triangles)
        for (std::uint32_t v : t)
            write(v);
    for (std::uint32_t v = 0; v < positions.size(); ++v)
        write(v);
}

void SVMWriter::nurbs(std::uint32_t size)
{
    // Here the size covers both leading words: 12 gives 4 filler bytes and 12 in all, and a size
    // below 8 still writes the two words.
    u32(size);
    u32(0);
    bytes(std::vector<std::uint8_t>(size > 8 ? size - 8 : 0, 0xAB));
}

std::vector<std::uint8_t> writeSVMVersion2(const SVMHeader& header, std::uint32_t faceCount, std::uint32_t handleCount,
                                           const std::vector<std::uint8_t>& connectivity, std::uint32_t vertexCount,
                                           std::uint32_t qbits, const std::vector<std::uint8_t>& vertexBits)
{
    SVMWriter w;
    SVMHeader h = header;
    h.version = 2;
    w.header(h);
    if (h.content & ContentFaces) {
        // The size leaves out its own word but counts the two after it.
        w.u32(std::uint32_t(8 + connectivity.size()));
        w.u32(faceCount);
        w.u32(handleCount);
        w.bytes(connectivity);
    }
    if (h.content & ContentVertices) {
        w.u32(std::uint32_t(8 + vertexBits.size()));
        w.u32(vertexCount);
        w.u32(qbits);
        w.bytes(vertexBits);
    }
    return w.data;
}

std::uint16_t quantise16(float x)
{
    // 0 gives 32767.5 and rounds to 32768; the ends -1 and 1 round to -1 and 65536, which the
    // clamp brings to 0 and 65535.
    const double u = std::round((double(x) + 1.0) * 32768.0 - 0.5);
    return std::uint16_t(std::fmin(65535.0, std::fmax(0.0, u)));
}

std::string triangleSVM(float size)
{
    SVMHeader header = svmHeader(ContentFaces | ContentVertices, 1);
    header.scale = size;
    const std::vector<Triangle> triangles{{0, 1, 2}};
    SVMWriter writer;
    writer.header(header);
    writer.faces(triangles, 8);
    writer.vertices({{quantise16(0), quantise16(0), quantise16(0)},
                     {quantise16(1), quantise16(0), quantise16(0)},
                     {quantise16(0), quantise16(1), quantise16(0)}},
                    triangles);
    return std::string(writer.data.begin(), writer.data.end());
}

std::string uniqueTempPath(const std::string& name)
{
    // The process id keeps parallel runs apart; within one process the same name gives the same
    // path again.
    return testing::TempDir() + "zuvoroda" + std::to_string(getpid()) + "-" + name;
}

std::vector<std::uint8_t> pngFile(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer the call only reports the size needed. A row stride of 0 means tightly
    // packed rows, so rgba must hold 4 * width * height bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::vector<std::uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png write");
    file.resize(size);
    return file;
}

}  // namespace zuvorodaTest
