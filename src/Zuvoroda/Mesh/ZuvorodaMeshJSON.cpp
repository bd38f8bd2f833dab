// ZuvorodaMesh's exchange forms with the customisation scripts: the
// dictionary as JSON text, the four raw files, and the scan of a script's
// answer.
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

// The per-face arrays cut or padded to the face count.
template <class T>
void perFace(const std::vector<T>& values, std::size_t count, T missing, std::vector<T>& cut)
{
    // Taking the smaller length keeps the copied range inside the array. With 3 faces, five values
    // lose their last two, while two values gain one copy of missing.
    cut.assign(values.begin(), values.begin() + std::min(values.size(), count));
    cut.resize(count, missing);
}

// Writes the key, colon and bracket without spaces, the form KeyTexts looks for, so readJSON can
// read the text back.
template <class T>
void appendArray(std::string& json, const char* key, const std::vector<T>& values)
{
    json += '"';
    json += key;
    json += "\":[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            json += ',';
        // 32 characters hold the longest float or 32-bit integer in to_chars' shortest form. A
        // uint8_t flag is written as digits, not as a character.
        char number[32];
        // JSON has no infinities or NaN; a coordinate never holds one.
        const auto value = std::isfinite(double(values[i])) ? values[i] : T(0);
        json.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    }
    json += ']';
}

// Writes the elements as they lie in memory, with no header or count, so a reader must work out
// the length from the file size.
template <class T>
bool writeFile(const std::string& path, const std::vector<T>& values)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty mesh has no array to hand over: fwrite takes none.
    const bool written = values.empty() || std::fwrite(values.data(), sizeof(T), values.size(), file) == values.size();
    // The close comes first in the test so that the file is closed even after a failed write. Its
    // result counts as well, since buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// A number as a refusal quotes it: its first characters only, since a script
// may write one of millions of digits.
std::string quoted(std::string_view number)
{
    constexpr std::size_t kept = 24;
    return number.size() <= kept ? std::string(number) : std::string(number.substr(0, kept)) + "\u2026";
}

// The values index KeyTexts as well as the counts and present arrays in readJSON. None must stay
// last, as it doubles as the number of keys.
enum Key { Vertices, Faces, Flags, Materials, None };
// Matched character for character, bracket included. The leading quote keeps a longer key that
// merely ends in the same letter, such as "uv", from passing for "v".
constexpr std::string_view KeyTexts[] = {"\"v\":[", "\"f\":[", "\"__flag\":[", "\"__matIndex\":["};

// The key whose numbers follow a text passed over.
Key keyBefore(std::string_view text)
{
    // Separators between the bracket and the first number are dropped first, so a line break after
    // "[" does not hide the key.
    while (!text.empty() && std::string_view(" ,\r\n").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    for (int key = Vertices; key < None; ++key)
        if (text.ends_with(KeyTexts[key]))
            return Key(key);
    return None;
}

}  // namespace

// Goes through tempFileContents, so the text carries placed coordinates and per-face arrays
// matched to the face count, the same values as the raw files.
std::string ZuvorodaMesh::toDictJSON() const
{
    const ZuvorodaMeshFiles files = tempFileContents();
    std::string json = "{";
    appendArray(json, "v", files.vertices);
    json += ',';
    appendArray(json, "f", files.faces);
    json += ',';
    appendArray(json, "__flag", files.flags);
    json += ',';
    appendArray(json, "__matIndex", files.materials);
    json += '}';
    return json;
}

// Composes the names without touching the disk. ZuvorodaMeshFiles::write looks its targets up by
// these same four keys, so a renamed key must change there too.
std::map<std::string, std::string> ZuvorodaMesh::tempFilePaths(const std::string& folder)
{
    return {{"v_file", folder + "/vertex.bin"},
            {"f_file", folder + "/face.bin"},
            {"__matIndex_file", folder + "/material.bin"},
            {"__flag_file", folder + "/flag.bin"}};
}

// A count may claim more than its array holds, so the smaller of the two wins: a face_count of 10
// with 27 indices gives 9 faces. The copies in tempFileContents rely on this to stay in bounds.
ZuvorodaMeshFiles::Counts ZuvorodaMesh::tempFileCounts() const
{
    return {std::min<std::size_t>(face_count, indices.size() / 3),
            std::min<std::size_t>(vertex_count, vertex.size() / 3)};
}

// Zero-filled arrays of the sizes tempFileContents will need, so that filling them later need not
// allocate.
ZuvorodaMeshFiles ZuvorodaMeshFiles::room(Counts counts)
{
    return {std::vector<float>(counts.vertices * 3), std::vector<std::uint32_t>(counts.faces * 3),
            std::vector<std::int32_t>(counts.faces), std::vector<std::uint8_t>(counts.faces)};
}

ZuvorodaMeshFiles ZuvorodaMesh::tempFileContents() const
{
    ZuvorodaMeshFiles files;
    tempFileContents(files);
    return files;
}

// Overwrites whatever files held. Resizing and assigning reuse the vectors' capacity, so one
// object can serve for several exports.
void ZuvorodaMesh::tempFileContents(ZuvorodaMeshFiles& files) const
{
    const ZuvorodaMeshFiles::Counts counts = tempFileCounts();
    const float center[3] = {center_x, center_y, center_z};
    // Stored coordinates are relative to the model's cube. With centre 12 and scale 4, a stored 1
    // becomes 12 + 0.5 * 4 * 1 = 14; readJSON does the reverse.
    files.vertices.resize(counts.vertices * 3);
    for (std::size_t i = 0; i < files.vertices.size(); ++i)
        files.vertices[i] = center[i % 3] + 0.5f * scale * vertex[i];
    files.faces.assign(indices.begin(), indices.begin() + counts.faces * 3);
    perFace<std::int32_t>(matIndex, counts.faces, -1, files.materials);
    perFace<std::uint8_t>(flag, counts.faces, 0, files.flags);
}

// Stops at the first file that fails and leaves those already written in place.
bool ZuvorodaMeshFiles::write(const std::string& folder) const
{
    const std::map<std::string, std::string> paths = ZuvorodaMesh::tempFilePaths(folder);
    return writeFile(paths.at("v_file"), vertices) && writeFile(paths.at("f_file"), faces) &&
           writeFile(paths.at("__matIndex_file"), materials) && writeFile(paths.at("__flag_file"), flags);
}

// An empty map tells the caller that some file could not be written.
std::map<std::string, std::string> ZuvorodaMesh::toTempFiles(const std::string& folder) const
{
    return tempFileContents().write(folder) ? tempFilePaths(folder) : std::map<std::string, std::string>();
}

// The text is read into a separate geometry first, so a refused text leaves the mesh as it was.
bool ZuvorodaMesh::fromJSON(std::string_view text, std::string* reason)
{
    ZuvorodaScriptGeometry geometry;
    if (!readJSON(text, geometry, reason))
        return false;
    takeGeometry(std::move(geometry));
    return true;
}

// Fills geometry only after the last check has passed, so a refusal leaves it untouched. The
// reason may be null.
bool ZuvorodaMesh::readJSON(std::string_view text, ZuvorodaScriptGeometry& geometry, std::string* reason)
{
    const auto refuse = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    // Scanned, not parsed: after a key of the dictionary form the numbers are
    // read until something else comes. The arrays grow only as numbers are
    // read, and no further than a mesh may hold.
    std::vector<float> points;
    std::vector<std::uint32_t> corners;
    // Numbers read after each key; an array without numbers counts too.
    std::size_t counts[None] = {0, 0, 0, 0};
    bool present[None] = {false, false, false, false};
    // Looks for keys anywhere in the passed text, not just at its end: in "v":[],"f":[0 the empty
    // "v" has no number of its own, yet must be noted.
    auto notePresent = [&](std::string_view passed) {
        for (int key = Vertices; key < None; ++key)
            present[key] = present[key] || passed.find(KeyTexts[key]) != std::string_view::npos;
    };
    const char* const end = text.data() + text.size();
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = std::min(text.find_first_of("0123456789-.", position), text.size());
        const std::string_view passed = text.substr(position, start - position);
        notePresent(passed);
        const Key key = keyBefore(passed);
        position = start;
        while (position < text.size()) {
            position = std::min(text.find_first_not_of(" ,\r\n", position), text.size());
            // from_chars also accepts "inf" and "nan" without an error, hence the separate check
            // for finite values below.
            double number = 0;
            const auto [next, failure] = std::from_chars(text.data() + position, end, number);
            const std::string_view written(text.data() + position, std::size_t(next - (text.data() + position)));
            if (failure == std::errc::result_out_of_range)
                return refuse("the number " + quoted(written) + " is out of range");
            if (failure != std::errc())
                break;
            position = std::size_t(next - text.data());
            if (!std::isfinite(number))
                return refuse("the number " + quoted(written) + " is not finite");
            if (key == None)
                break;  // a number of another key's value
            ++counts[key];
            if (key == Vertices) {
                // Checked before the cast, because converting a double outside the float range is
                // undefined.
                if (std::abs(number) > std::numeric_limits<float>::max())
                    return refuse("the coordinate " + quoted(written) + " is beyond the range of a float");
                if (points.size() == 3 * std::size_t(MaxScriptVertices))
                    return refuse("more than " + std::to_string(MaxScriptVertices) + " vertices");
                points.push_back(float(number));
            }
            if (key == Faces) {
                // Compared as a double, so that the cast to 32 bits is defined. 2.0 passes as
                // corner 2; 2.5 and -1 are refused.
                if (number < 0 || number > std::numeric_limits<std::uint32_t>::max() || number != std::floor(number))
                    return refuse("the corner " + quoted(written) + " is not a vertex number");
                if (corners.size() == 3 * std::size_t(MaxScriptTriangles))
                    return refuse("more than " + std::to_string(MaxScriptTriangles) + " triangles");
                corners.push_back(std::uint32_t(number));
            }
        }
        if (position == start)
            ++position;  // a sign or point that starts no number
    }

    if (points.size() % 3 != 0 || corners.size() % 3 != 0)
        return refuse("the coordinates or vertex numbers are not in threes");
    const std::size_t faces = corners.size() / 3;
    // A key that is absent is accepted, but one that is present must give one number for each
    // triangle, so an empty array passes only when there are no triangles.
    if ((present[Flags] && counts[Flags] != faces) || (present[Materials] && counts[Materials] != faces))
        return refuse("the flags or material numbers do not match the " + std::to_string(faces) + " triangles");
    const std::size_t vertices = points.size() / 3;
    if (std::any_of(corners.begin(), corners.end(), [&](std::uint32_t v) { return v >= vertices; }))
        return refuse("a triangle names a vertex past the " + std::to_string(vertices) + " vertices");

    // In double precision: the range of two floats may exceed a float.
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::size_t axis = 0; axis < 3 && vertices > 0; ++axis) {
        low[axis] = high[axis] = points[axis];
        for (std::size_t i = axis; i < points.size(); i += 3) {
            low[axis] = std::min(low[axis], double(points[i]));
            high[axis] = std::max(high[axis], double(points[i]));
        }
    }
    // The longest side of the bounding box scales all three axes alike, which keeps the
    // proportions.
    double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    if (extent > std::numeric_limits<float>::max()) {
        char written[32];
        std::snprintf(written, sizeof written, "%g", extent);
        return refuse("the model's extent " + std::string(written) + " is beyond the range of a float");
    }
    // A single point, coinciding points or no points at all would divide by zero below. With 1
    // they land on the origin of the cube.
    if (extent == 0)
        extent = 1;
    // For x from 10 to 14 as the longest side, the centre is 12 and the extent 4, so 14 becomes
    // (14 - 12) * 2 / 4 = 1 and 10 becomes -1.
    const double center[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = float((double(points[i]) - center[i % 3]) * 2 / extent);

    points.shrink_to_fit();
    corners.shrink_to_fit();
    geometry.vertex = std::move(points);
    geometry.indices = std::move(corners);
    for (std::size_t axis = 0; axis < 3; ++axis)
        geometry.center[axis] = float(center[axis]);
    geometry.scale = float(extent);
    // The text's own flags and material numbers do not survive.
    geometry.matIndex.assign(faces, -1);
    geometry.flag.assign(faces, 0);
    // Six floats a face: two texture coordinates for each of the three corners.
    geometry.ftex.assign(faces * 6, 0.0f);
    return true;
}

// The counts are derived from the arrays after the moves, so they cannot disagree with them.
void ZuvorodaMesh::takeGeometry(ZuvorodaScriptGeometry&& geometry)
{
    vertex = std::move(geometry.vertex);
    indices = std::move(geometry.indices);
    matIndex = std::move(geometry.matIndex);
    flag = std::move(geometry.flag);
    ftex = std::move(geometry.ftex);
    vertex_count = std::uint32_t(vertex.size() / 3);
    face_count = std::uint32_t(indices.size() / 3);
    center_x = geometry.center[0];
    center_y = geometry.center[1];
    center_z = geometry.center[2];
    scale = geometry.scale;
}
