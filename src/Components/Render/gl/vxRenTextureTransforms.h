// vxRen::TextureTransforms, the texture matrices of explicitly registered
// texture units, fitted to a mesh's uv range around its draw.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"

namespace vxGeom {
class MeshAttributes;
}

namespace vxRen {

class StateMachine;

class TextureTransforms {
public:
    /// Made on first use, with the context current.
    static TextureTransforms& getInstance();

    /// Registers a texture unit (0 based) whose matrix maps the uv range of
    /// each mesh onto the unit square.
    void addExplicitUnit(int unit) { mUnits.insert(unit); }
    /// Both do nothing without uvs.
    void transformExplicitUnits(StateMachine& stateMachine, const vxGeom::MeshAttributes* uvs);
    void restoreExplicitUnits(StateMachine& stateMachine, const vxGeom::MeshAttributes* uvs);

private:
    TextureTransforms();

    vx::set<int> mUnits;
    bool mMultitexture;
};

}  // namespace vxRen
