/*
 * Turns a decoded mesh into the float arrays the viewer uploads, without calling GL. A caller
 * first runs disagreement, since the later functions index the mesh's arrays unchecked. layout
 * then sorts triangle numbers into one coloured list and one list per usable texture material, and
 * cornerNormals computes normals for the whole mesh. forEachBatch cuts a list into slices, which
 * the fill functions write out as floats. Lists hold mesh triangle numbers, so normals and texture
 * coordinates are looked up by that number and not by the position in the list.
 */
#include "Zuvoroda/Viewer/MViewBuffers.h"

#include <array>
#include <cmath>

namespace MViewBuffers {

namespace {

using Vec3 = std::array<float, 3>;

Vec3 vertexAt(const ZuvorodaMesh& mesh, std::uint32_t index)
{
    return {mesh.vertex[3 * index], mesh.vertex[3 * index + 1], mesh.vertex[3 * index + 2]};
}

Vec3 minus(const Vec3& a, const Vec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

float dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void normalise(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A triangle with no area gives a zero vector; dividing by its length would put NaN into the
    // buffer.
    if (length == 0)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

bool texturePixelsAgree(const _material_& material)
{
    // The cast widens the product before it is compared with the pixel count. An empty picture
    // fails even when its pixel array is empty too.
    return material.tex.width > 0 && material.tex.height > 0 &&
           material.tex.pixel.size() == std::size_t(material.tex.width) * material.tex.height;
}

}  // namespace

std::string disagreement(const ZuvorodaMesh& mesh)
{
    const std::size_t faces = mesh.face_count;
    if (mesh.indices.size() != 3 * faces)
        return "indices for " + std::to_string(mesh.indices.size()) + " corners, " + std::to_string(faces) +
               " triangles";
    // Spare coordinates are accepted, since the indices are held below vertex_count further down.
    if (mesh.vertex.size() < 3 * std::size_t(mesh.vertex_count))
        return "coordinates for fewer than " + std::to_string(mesh.vertex_count) + " vertices";
    if (!mesh.matIndex.empty() && mesh.matIndex.size() != faces)
        return "material numbers for " + std::to_string(mesh.matIndex.size()) + " triangles";
    for (std::uint32_t index : mesh.indices)
        if (index >= mesh.vertex_count)
            return "index " + std::to_string(index) + " past the vertices";
    // Texture coordinates matter once some triangle uses a type 1 material. There must then be six
    // floats for every triangle of the mesh, coloured ones included, because fillTextured finds
    // them by mesh triangle number.
    for (std::uint32_t t = 0; t < faces; ++t) {
        const _material_* material = materialOf(mesh, t);
        if (material && material->type == 1 && mesh.ftex.size() != 6 * faces)
            return "texture coordinates for " + std::to_string(mesh.ftex.size() / 6) + " triangles";
    }
    return {};
}

const _material_* materialOf(const ZuvorodaMesh& mesh, std::uint32_t triangle)
{
    // An empty matIndex ends here too, so a mesh without material numbers gives null for each
    // triangle.
    if (triangle >= mesh.matIndex.size())
        return nullptr;
    const std::int32_t number = mesh.matIndex[triangle];
    if (number < 0 || std::size_t(number) >= mesh.m.size())
        return nullptr;
    return &mesh.m[std::size_t(number)];
}

Layout layout(const ZuvorodaMesh& mesh)
{
    Layout result;
    // Maps a material number to its place in result.textured, or -1. Materials of type 1, 0, 1
    // with good pixels get slots 0, -1, 1.
    std::vector<int> texturedSlot(mesh.m.size(), -1);
    for (std::size_t i = 0; i < mesh.m.size(); ++i)
        if (mesh.m[i].type == 1 && texturePixelsAgree(mesh.m[i])) {
            texturedSlot[i] = int(result.textured.size());
            // The entry is made even if no triangle turns out to use the material; its list then
            // stays empty.
            result.textured.push_back({std::int32_t(i), {}});
        }
    for (std::uint32_t t = 0; t < mesh.face_count; ++t) {
        // materialOf points into mesh.m, so subtracting the array's start gives back the material
        // number. A type other than 0 whose slot is -1 falls through both branches and its
        // triangle is left out.
        const _material_* material = materialOf(mesh, t);
        if (!material || material->type == 0)
            result.colored.push_back(t);
        else if (texturedSlot[std::size_t(material - mesh.m.data())] >= 0)
            result.textured[std::size_t(texturedSlot[std::size_t(material - mesh.m.data())])].triangles.push_back(t);
    }
    return result;
}

std::vector<float> cornerNormals(const ZuvorodaMesh& mesh, bool smooth)
{
    std::vector<float> normals(9 * std::size_t(mesh.face_count), 0.f);
    std::vector<float> vertexNormals(smooth ? 3 * std::size_t(mesh.vertex_count) : 0, 0.f);
    for (std::uint32_t t = 0; t < mesh.face_count; ++t) {
        const std::uint32_t* corner = &mesh.indices[3 * std::size_t(t)];
        const Vec3 a = vertexAt(mesh, corner[0]);
        const Vec3 ab = minus(vertexAt(mesh, corner[1]), a);
        const Vec3 ac = minus(vertexAt(mesh, corner[2]), a);
        float n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
        if (smooth) {
            // Dividing by both squared edge lengths makes small triangles count for more.
            // Right-angled legs of 1 and 1 give N of length 1 and weight 1, adding 1; legs of 2
            // and 2 give length 4 and weight 16, adding 0.25.
            const float weight = dot(ab, ab) * dot(ac, ac);
            // Written as a negation so that NaN is skipped as well as zero; either would spoil the
            // sum of every triangle sharing the vertex.
            if (!(weight > 0))
                continue;
            for (int c = 0; c < 3; ++c)
                for (int axis = 0; axis < 3; ++axis)
                    vertexNormals[3 * std::size_t(corner[c]) + axis] += n[axis] / weight;
        } else {
            normalise(n);
            for (int c = 0; c < 3; ++c)
                for (int axis = 0; axis < 3; ++axis)
                    normals[9 * std::size_t(t) + 3 * c + axis] = n[axis];
        }
    }
    if (smooth) {
        // Sums are normalised once all triangles have been added, then copied out to each corner
        // that names the vertex.
        for (std::size_t v = 0; v < mesh.vertex_count; ++v)
            normalise(&vertexNormals[3 * v]);
        for (std::size_t corner = 0; corner < mesh.indices.size(); ++corner)
            for (int axis = 0; axis < 3; ++axis)
                normals[3 * corner + axis] = vertexNormals[3 * std::size_t(mesh.indices[corner]) + axis];
    }
    return normals;
}

void forEachBatch(std::uint32_t total, std::uint32_t batch,
                  const std::function<void(std::uint32_t first, std::uint32_t count)>& upload)
{
    // The batch must be above zero or the loop does not advance. A total of 25000 with batches of
    // 10000 gives (0, 10000), (10000, 10000) and (20000, 5000); a total of 0 gives no call.
    for (std::uint32_t first = 0; first < total; first += batch)
        upload(first, std::min(batch, total - first));
}

namespace {

/// Position and normal of one corner.
float* putCorner(const ZuvorodaMesh& mesh, const std::vector<float>& normals, std::uint32_t triangle, int c, float* out)
{
    const Vec3 position = vertexAt(mesh, mesh.indices[3 * std::size_t(triangle) + c]);
    const float* normal = &normals[9 * std::size_t(triangle) + 3 * c];
    for (int axis = 0; axis < 3; ++axis)
        *out++ = position[axis];
    for (int axis = 0; axis < 3; ++axis)
        *out++ = normal[axis];
    // Points just past the six floats written, so the caller can append a colour or the next
    // corner.
    return out;
}

}  // namespace

void fillColored(const ZuvorodaMesh& mesh, const std::vector<float>& normals,
                 const std::vector<std::uint32_t>& triangles, std::uint32_t first, std::uint32_t count, float* out)
{
    // The range counts places in the triangles list and must lie inside it; t is the mesh's own
    // number for the triangle.
    for (std::uint32_t i = first; i < first + count; ++i) {
        const std::uint32_t t = triangles[i];
        const _material_* material = materialOf(mesh, t);
        const _color_ white{255, 255, 255, 255};
        const _color_& color = material ? material->color : white;
        for (int c = 0; c < 3; ++c) {
            out = putCorner(mesh, normals, t, c, out);
            *out++ = color.r / 255.f;
            *out++ = color.g / 255.f;
            *out++ = color.b / 255.f;
            *out++ = color.a / 255.f;
        }
    }
}

void fillTextured(const ZuvorodaMesh& mesh, const std::vector<float>& normals,
                  const std::vector<std::uint32_t>& triangles, std::uint32_t first, std::uint32_t count,
                  float* vertices, float* coords)
{
    for (std::uint32_t i = first; i < first + count; ++i) {
        const std::uint32_t t = triangles[i];
        for (int c = 0; c < 3; ++c)
            vertices = putCorner(mesh, normals, t, c, vertices);
        for (std::uint32_t k = 0; k < coordFloats; ++k)
            *coords++ = mesh.ftex[coordFloats * std::size_t(t) + k];
    }
}

}  // namespace MViewBuffers
