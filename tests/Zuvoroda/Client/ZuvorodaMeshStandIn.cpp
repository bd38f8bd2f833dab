// Stands in for the mesh library's record and exchange forms, which are not
// on this branch yet: only what the script tests reach. Remove it, and its
// line in CMakeLists.txt, once the library's own are merged.
#include "Zuvoroda/Mesh/EdgeBreaker.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

ZuvorodaBinaryInputStream::~ZuvorodaBinaryInputStream() = default;

ZuvorodaMesh::ZuvorodaMesh() = default;
ZuvorodaMesh::~ZuvorodaMesh() = default;

void ZuvorodaMesh::zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream&) {}
void ZuvorodaMesh::zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string&) {}
void ZuvorodaMesh::zuvorodaBinaryInputStreamProgress(ZuvorodaBinaryInputStream&, float) {}
void ZuvorodaMesh::zuvorodaBinaryInputStreamMessage(ZuvorodaBinaryInputStream&, const std::string&) {}

// Turns the stored vertices back into model coordinates: each is kept relative to the centre in
// units of half the scale, so the value is centre + 0.5 * scale * stored. With centre 4 and scale
// 4, a stored 1 comes out as 6. flag and matIndex must hold face_count entries, as fromJSON leaves
// them.
std::string ZuvorodaMesh::toDictJSON() const
{
    const float center[3] = {center_x, center_y, center_z};
    QJsonArray v, f, flags, materials;
    for (std::uint32_t i = 0; i < vertex_count * 3; ++i)
        v.append(center[i % 3] + 0.5 * scale * vertex[i]);
    for (std::uint32_t i = 0; i < face_count * 3; ++i)
        f.append(qint64(indices[i]));
    for (std::uint32_t i = 0; i < face_count; ++i) {
        flags.append(flag[i]);
        materials.append(matIndex[i]);
    }
    const QJsonObject dict{{"v", v}, {"f", f}, {"__flag", flags}, {"__matIndex", materials}};
    return QJsonDocument(dict).toJson(QJsonDocument::Compact).toStdString();
}

std::map<std::string, std::string> ZuvorodaMesh::toTempFiles(const std::string& folder) const
{
    std::vector<float> model(vertex.size());
    const float center[3] = {center_x, center_y, center_z};
    for (std::size_t i = 0; i < model.size(); ++i)
        model[i] = center[i % 3] + 0.5f * scale * vertex[i];
    // Gives the path on success and an empty string when the file can't be opened or is written
    // short, so a failure shows up as an empty entry in the map while the other files are still
    // attempted.
    const auto write = [&](const char* name, const void* data, std::size_t size) {
        const std::string path = folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && std::fwrite(data, 1, size, file) == size;
        if (file)
            std::fclose(file);
        return written ? path : std::string();
    };
    // Sizes are in bytes: 4 for a float or material index, 12 for a face's three indices, 1 for a
    // flag.
    return {{"v_file", write("vertex.bin", model.data(), model.size() * 4)},
            {"f_file", write("face.bin", indices.data(), face_count * 12)},
            {"__matIndex_file", write("material.bin", matIndex.data(), face_count * 4)},
            {"__flag_file", write("flag.bin", flag.data(), face_count)}};
}

// Every rejection happens before the first member is assigned, so a false return leaves the mesh
// as it was. A missing "v" or "f" reads as an empty array and passes the checks.
bool ZuvorodaMesh::fromJSON(const std::string& text)
{
    const QJsonObject dict = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QJsonArray v = dict.value("v").toArray(), f = dict.value("f").toArray();
    if (v.size() % 3 || f.size() % 3)
        return false;
    for (const QJsonValue index : f) {
        // Nine numbers in "v" make three vertices, so index 2 is accepted and 3 is refused.
        if (index.toDouble() < 0 || index.toDouble() >= v.size() / 3)
            return false;
    }
    vertex_count = std::uint32_t(v.size() / 3);
    face_count = std::uint32_t(f.size() / 3);
    vertex.assign(v.size(), 0);
    indices.assign(f.size(), 0);
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (qsizetype i = 0; i < v.size(); ++i) {
        vertex[i] = float(v[i].toDouble());
        // The first three values seed the bounds of their axis; otherwise the initial zeros would
        // stretch the box to the origin.
        low[i % 3] = i < 3 ? vertex[i] : std::min(low[i % 3], vertex[i]);
        high[i % 3] = i < 3 ? vertex[i] : std::max(high[i % 3], vertex[i]);
    }
    for (qsizetype i = 0; i < f.size(); ++i)
        indices[i] = std::uint32_t(f[i].toInt());
    float extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // A single point or an empty mesh has no extent, and the division below needs a nonzero one.
    if (extent == 0)
        extent = 1;
    const float center[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    // Maps the longest side onto -1 to 1 and keeps the proportions. For x from 2 to 6 the centre
    // is 4 and the extent 4, so 6 becomes 1.
    for (std::size_t i = 0; i < vertex.size(); ++i)
        vertex[i] = (vertex[i] - center[i % 3]) * 2 / extent;
    center_x = center[0];
    center_y = center[1];
    center_z = center[2];
    scale = extent;
    matIndex.assign(face_count, -1);
    flag.assign(face_count, 0);
    return true;
}
