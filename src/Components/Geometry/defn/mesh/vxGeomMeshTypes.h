// The element records of mesh arrays: triangles, lines, vertices, normals,
// texture coordinates and colours.
#pragma once

namespace vxGeom {

/// Three vertex indices; edge k runs from corner k to corner (k + 1) mod 3,
/// counter-clockwise corners face the viewer.
struct MeshTriangle {
    int mV[3];

    int& operator[](int corner) { return mV[corner]; }
    int operator[](int corner) const { return mV[corner]; }
};

/// Two vertex indices.
struct MeshLine {
    int mV[2];

    int& operator[](int end) { return mV[end]; }
    int operator[](int end) const { return mV[end]; }
};

struct MeshVertex {
    float mX, mY, mZ;

    /// Narrows three doubles.
    void set(const double* xyz)
    {
        set(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
    }
    void set(const float* xyz) { set(xyz[0], xyz[1], xyz[2]); }
    void set(float x, float y, float z)
    {
        mX = x;
        mY = y;
        mZ = z;
    }
};

struct MeshNormal {
    float mX, mY, mZ;
};

/// A texture coordinate pair (u, v), or (s, t) for the second set.
struct MeshUV {
    float mU, mV;

    void set(const double& u, const double& v) { set(static_cast<float>(u), static_cast<float>(v)); }
    void set(float u, float v)
    {
        mU = u;
        mV = v;
    }
};

struct MeshColour {
    float mR, mG, mB, mA;

    void set(const float* rgba)
    {
        mR = rgba[0];
        mG = rgba[1];
        mB = rgba[2];
        mA = rgba[3];
    }
};

static_assert(sizeof(MeshTriangle) == 12 && sizeof(MeshLine) == 8 && sizeof(MeshNormal) == 12);
static_assert(sizeof(MeshVertex) == 12 && sizeof(MeshUV) == 8 && sizeof(MeshColour) == 16);

}  // namespace vxGeom
