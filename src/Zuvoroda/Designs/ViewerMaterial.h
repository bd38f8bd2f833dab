// The shading record the 3D viewer reads for a print material.
#pragma once

#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <cstdint>

struct _fcolor_ {
    float r = 0, g = 0, b = 0, a = 0;
};

struct _xmaterial_ {
    _fcolor_ ambient;
    _fcolor_ diffuse;
    _fcolor_ specular;
    _fcolor_ emissive;
    _fcolor_ transmit;
    float specular_exponent = 0;
    float ior = 0;
    float mean_free_path = 0;
    std::uint32_t envmap = 0;
    std::uint32_t smooth = 0;
    /// Never filled for a print material: type 0 and nothing else.
    _material_ normalmap{0, {}, {}, {}};
};
