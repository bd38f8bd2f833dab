// ZuvorodaMesh's parametric tube: a grid closed along its seam and capped
// at both ends by fans.
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

// nu below 2 or nv below 1 gives an empty mesh: a single column has no seam.
void ZuvorodaMesh::initParametricSurface(const std::function<void(int u, int v, float xyz[3])>& point, int nu, int nv)
{
    vertex.clear();
    indices.clear();
    if (nu >= 2 && nv >= 1) {
        vertex.resize(std::size_t(nu) * std::size_t(nv) * 3);
        for (int i = 0; i < nv; ++i)
            for (int j = 0; j < nu; ++j)
                point(j, i, &vertex[(std::size_t(i) * nu + j) * 3]);
        auto triangle = [&](int a, int b, int c) {
            indices.insert(indices.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
        };
        for (int i = 0; i + 1 < nv; ++i)
            for (int j = 0; j + 1 < nu; ++j) {
                const int a = i * nu + j, b = (i + 1) * nu + j;
                triangle(a, b, a + 1);
                triangle(a + 1, b, b + 1);
            }
        for (int i = 0; i + 1 < nv; ++i) {
            const int s = i * nu;
            triangle(s + nu - 1, s + 2 * nu - 1, s);
            triangle(s, s + 2 * nu - 1, s + nu);
        }
        const int h = (nv - 1) * nu;
        for (int j = 0; j + 3 <= nu; ++j)
            triangle(j + 1, j + 2, 0);
        for (int j = 0; j + 3 <= nu; ++j)
            triangle(h + j + 1, h, h + j + 2);
    }
    vertex_count = std::uint32_t(vertex.size() / 3);
    face_count = std::uint32_t(indices.size() / 3);
    matIndex.assign(face_count, -1);
    flag.assign(face_count, 0);
    ftex.assign(std::size_t(face_count) * 6, 0.0f);
}
