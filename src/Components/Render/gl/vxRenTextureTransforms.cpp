/*
 * Scales and shifts the texture matrix of each registered unit so that a mesh's uv range covers
 * the unit square. One matrix is pushed per unit before the draw and popped after it, so both
 * calls need the same set of units and uvs that are null in both or in neither. Each leaves the
 * matrix mode at model-view.
 */
#include "Components/Render/gl/vxRenTextureTransforms.h"

#include "Components/GL/vxGL.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAttributes.h"
#include "Components/Render/gl/vxRenStateMachine.h"

namespace vxRen {

TextureTransforms& TextureTransforms::getInstance()
{
    static TextureTransforms* instance = new TextureTransforms;
    return *instance;
}

TextureTransforms::TextureTransforms() : mMultitexture(vxGL::extensionExists(vxGL::kMultiTexture)) {}

void TextureTransforms::transformExplicitUnits(StateMachine& stateMachine, const vxGeom::MeshAttributes* uvs)
{
    if (!uvs)
        return;
    const vxLinear::Range2d range = uvs->getRange2();
    const bool unitSquare =
        range.mMin[0] == 0.0 && range.mMin[1] == 0.0 && range.mMax[0] == 1.0 && range.mMax[1] == 1.0;
    for (int unit : mUnits) {
        if (mMultitexture)
            vx_glActiveTexture(GL_TEXTURE0 + unit);
        stateMachine.matrixMode(kTexture);
        stateMachine.pushMatrix();
        const double du = range.mMax[0] - range.mMin[0];
        const double dv = range.mMax[1] - range.mMin[1];
        // The push above happens even when no fit follows, which keeps the later pop balanced. A
        // range without extent in u or v is left unfitted, as it would divide by zero.
        if (!unitSquare && du > 0 && dv > 0) {
            vxLinear::AffineMatrix fit;
            fit.m[0][0] = 1.0 / du;
            fit.m[1][1] = 1.0 / dv;
            // For u from 2 to 6, du is 4: scale 0.25 and shift -0.5 take 2 to 0 and 6 to 1.
            fit.m[3][0] = -range.mMin[0] / du;
            fit.m[3][1] = -range.mMin[1] / dv;
            stateMachine.multMatrix(fit);
        }
        stateMachine.matrixMode(kModelView);
    }
    if (mMultitexture)
        vx_glActiveTexture(GL_TEXTURE0);
}

void TextureTransforms::restoreExplicitUnits(StateMachine& stateMachine, const vxGeom::MeshAttributes* uvs)
{
    if (!uvs)
        return;
    for (int unit : mUnits) {
        if (mMultitexture)
            vx_glActiveTexture(GL_TEXTURE0 + unit);
        stateMachine.matrixMode(kTexture);
        stateMachine.popMatrix();
        stateMachine.matrixMode(kModelView);
    }
    if (mMultitexture)
        vx_glActiveTexture(GL_TEXTURE0);
}

}  // namespace vxRen
