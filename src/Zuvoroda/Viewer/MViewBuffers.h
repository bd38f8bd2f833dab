// MViewBuffers, the viewer's vertex data made from a decoded mesh, without
// GL: which triangles go into which buffer, their corner normals and the
// interleaved floats of one batch.
#pragma once

#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MViewBuffers {

/// Triangles per upload and per high-quality draw call.
constexpr std::uint32_t uploadBatch = 10000;
constexpr std::uint32_t hqBatch = 5000;
/// Floats per triangle: coloured corners are position, normal and colour;
/// textured ones position and normal, with u, v in a buffer of their own.
constexpr std::uint32_t coloredFloats = 30;
constexpr std::uint32_t texturedFloats = 18;
constexpr std::uint32_t coordFloats = 6;

/// Which triangles (their numbers, in mesh order) each buffer holds.
struct Layout {
    std::vector<std::uint32_t> colored;
    struct Textured {
        std::int32_t material = 0;
        std::vector<std::uint32_t> triangles;
    };
    /// One per material of the texture kind, in material order.
    std::vector<Textured> textured;
};

/// Empty when the mesh's arrays agree with its triangle and vertex counts
/// and every index names a vertex; else what disagrees. A mesh without
/// material numbers agrees: its triangles have none.
std::string disagreement(const ZuvorodaMesh& mesh);

/// A triangle's material, or none (null) for -1 and for a number past the
/// materials.
const _material_* materialOf(const ZuvorodaMesh& mesh, std::uint32_t triangle);

/// Coloured: no material or one of the colour kind. Textured: a texture
/// material whose pixels agree with its size. Others are not drawn.
Layout layout(const ZuvorodaMesh& mesh);

/// 9 floats per triangle, its corners' normals. Flat: the face normal
/// N = (B - A) x (C - A) normalised. Smooth: each vertex sums
/// N / (|B - A|^2 |C - A|^2) of its triangles, normalised. A zero vector
/// stays zero. The mesh's arrays must agree.
std::vector<float> cornerNormals(const ZuvorodaMesh& mesh, bool smooth);

/// Calls `upload(first, count)` for consecutive slices of `total` of at most
/// `batch` each.
void forEachBatch(std::uint32_t total, std::uint32_t batch,
                  const std::function<void(std::uint32_t first, std::uint32_t count)>& upload);

/// Writes `count` triangles of `triangles` from `first` into `out`
/// (coloredFloats each): white without a material, else its colour / 255.
void fillColored(const ZuvorodaMesh& mesh, const std::vector<float>& normals,
                 const std::vector<std::uint32_t>& triangles, std::uint32_t first, std::uint32_t count, float* out);
/// The same for textured triangles: texturedFloats into `vertices`,
/// coordFloats (the mesh's ftex) into `coords`.
void fillTextured(const ZuvorodaMesh& mesh, const std::vector<float>& normals,
                  const std::vector<std::uint32_t>& triangles, std::uint32_t first, std::uint32_t count,
                  float* vertices, float* coords);

}  // namespace MViewBuffers
