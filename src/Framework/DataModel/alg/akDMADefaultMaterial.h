// akDMA::createDefaultMaterial, the materials every new project starts with.
#pragma once

namespace akDMA {

/// Gives the service table's document, a new one, its stamps (an empty
/// layered material) and its active material (a Blinn material named
/// "Default", grey 0.585227 at colour UV (0.190184, 0.20122)), each in an
/// object of its own, added in that order. Throws std::runtime_error when
/// the service table holds no document.
void createDefaultMaterial();

}  // namespace akDMA
