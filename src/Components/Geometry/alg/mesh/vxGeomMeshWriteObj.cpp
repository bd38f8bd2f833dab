/*
 * Streams a mesh to a text file in one pass, holding no copy of the geometry: the entry function
 * opens the writer, sends each vertex array as a block of tagged lines, then sends the triangles.
 * The pointers to normals and texture coordinates decide both whether a block is written and which
 * separators a face line gets, so the two stay in step. Nothing tests for write errors on the way;
 * the result rests on the closing call.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshWriteObj.h"

#include "Components/Base/OS/vxOSTextFileWriter.h"

namespace vxGeom {

namespace {

// The OBJ lines, through a text writer that never reads the locale.
class Writer {
public:
    explicit Writer(const char* path) : mOut(path) {}

    bool isOpen() const { return mOut.isOpen(); }
    bool close() { return mOut.close(); }

    void text(const char* s) { mOut << s; }
    void number(float value) { mOut << value; }
    void number(int value) { mOut << value; }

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
            // With both arrays present, triangle (0, 1, 2) becomes "f 1/1/1 2/2/2 3/3/3".
            const int index = tri[corner] + 1;
            text(" ");
            number(index);
            if (normals && uvs) {
                text("/");
                number(index);
                text("/");
                number(index);
            } else if (normals) {
                // The gap between the slashes stands for the absent texture coordinate; after a
                // single slash the number would be read as a texture index.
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

private:
    vxOS::TextFileWriter mOut;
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
    // OBJ numbers records by their order in the file, so each block must run in index order
    // without skipping an entry.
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
