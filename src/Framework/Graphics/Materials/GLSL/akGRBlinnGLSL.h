// The GLSL ES sources of the Blinn material: a main stage per shader stage
// and, for each of the colour, bump and reflection maps, a function with the
// map and one without.
#pragma once

namespace akGR::glsl {

/// Which maps a Blinn program uses.
struct BlinnMaps {
    bool color = false;
    bool bump = false;
    bool reflection = false;
};

/// The vertex stage (main, bump coordinates, colour coordinates) and the
/// fragment stage (main, reflection, bump, colour) of the maps, each
/// concatenated into one source, as GL ES links one shader per stage. The
/// texts live for the run, one pair per combination.
const char* blinnVertex(const BlinnMaps& maps);
const char* blinnFragment(const BlinnMaps& maps);

}  // namespace akGR::glsl
