#include "Components/Geometry/alg/mesh/vxGeomMeshWriteObj.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace vxGeom {

namespace {

// Buffers the text and writes it with stdio. Numbers go through to_chars,
// which never reads the locale: a comma-decimal locale would otherwise make
// the file unreadable to other programs.
class Writer {
public:
    explicit Writer(const char* path) : mFile(std::fopen(path, "w")) { mText.reserve(BufferSize); }
    ~Writer()
    {
        if (mFile)
            std::fclose(mFile);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool isOpen() const { return mFile != nullptr; }

    void text(const char* s)
    {
        mText += s;
        flushIfFull();
    }
    void number(float value)
    {
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        mText.append(digits, result.ptr);
    }
    void number(int value)
    {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        mText.append(digits, result.ptr);
    }

    void writeNormals(const MeshNormal* normals, int count)
    {
        for (int i = 0; i < count; ++i)
            triple("vn ", normals[i].mX, normals[i].mY, normals[i].mZ);
    }
    void writeUVs(const MeshUV* uvs, int count)
    {
        for (int i = 0; i < count; ++i) {
            text("vt ");
            number(uvs[i].mU);
            text(" ");
            number(uvs[i].mV);
            text("\n");
        }
    }
    void triple(const char* tag, float x, float y, float z)
    {
        text(tag);
        number(x);
        text(" ");
        number(y);
        text(" ");
        number(z);
        text("\n");
    }
    /// One corner: the index, then the separator-and-index groups for the
    /// texture coordinate and normal that the mesh has.
    void writeFace(const MeshTriangle& tri, bool normals, bool uvs)
    {
        text("f");
        for (int corner = 0; corner < 3; ++corner) {
            const int index = tri[corner] + 1;
            text(" ");
            number(index);
            if (normals && uvs) {
                text("/");
                number(index);
                text("/");
                number(index);
            } else if (normals) {
                text("//");
                number(index);
            } else if (uvs) {
                text("/");
                number(index);
            } else {
                // The bare form has a blank after each index: "f 1  2  3 ".
                text(" ");
            }
        }
        text("\n");
    }

    /// Writes what is buffered and closes the file; false when any write or
    /// the close failed.
    bool close()
    {
        flush();
        const bool closed = std::fclose(mFile) == 0;
        mFile = nullptr;
        return closed && !mFailed;
    }

private:
    static constexpr std::size_t BufferSize = 1 << 16;

    void flushIfFull()
    {
        if (mText.size() >= BufferSize - 256)
            flush();
    }
    void flush()
    {
        if (!mText.empty() && std::fwrite(mText.data(), 1, mText.size(), mFile) != mText.size())
            mFailed = true;
        mText.clear();
        if (std::ferror(mFile))
            mFailed = true;
    }

    std::FILE* mFile;
    std::string mText;
    bool mFailed = false;
};

}  // namespace

bool meshWriteObj(const CompactMesh& mesh, const vxOS::Filename& file)
{
    // A copy, because converting a string fills its cache.
    const vxString::IString path(file.fullname());
    Writer out(path.asUTF8());
    if (!out.isOpen())
        return false;

    const int numVertices = mesh.getNumVertices();
    const MeshVertex* vertices = mesh.getVertices();
    const MeshNormal* normals = mesh.getNormals();
    const MeshUV* uvs = mesh.getUVs();
    if (vertices) {
        for (int i = 0; i < numVertices; ++i)
            out.triple("v ", vertices[i].mX, vertices[i].mY, vertices[i].mZ);
    }
    if (normals)
        out.writeNormals(normals, numVertices);
    if (uvs)
        out.writeUVs(uvs, numVertices);

    const MeshTriangle* triangles = mesh.getTriangles();
    for (int i = 0; i < mesh.getNumTriangles(); ++i)
        out.writeFace(triangles[i], normals != nullptr, uvs != nullptr);
    return out.close();
}

}  // namespace vxGeom
