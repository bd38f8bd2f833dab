/*
 * Derives measures of a draw object from its meshes and images, asking the object afresh on each
 * call.
 */
#include "Components/Render/defn/vxRenDrawObject.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Image/defn/vxImageImage.h"

namespace vxRen {

int DrawObject::orderedFormatCode()
{
    // Codes run from 0 to 3, so the invalid code 4 matches none. An object with a 64 by 64 image
    // and tangents gets 3.
    return (getTextureResolution(*this) > 0 ? 2 : 0) | (canPrepareUVTangents() ? 1 : 0);
}

int getNumVertices(const DrawObject& object)
{
    vx::vector<const vxGeom::CompactMesh*> meshes;
    object.getMeshes(meshes);
    int count = 0;
    for (const vxGeom::CompactMesh* mesh : meshes)
        count += mesh->getNumVertices();
    return count;
}

int getTextureResolution(DrawObject& object)
{
    const PerObjTexture* texture = object.getPerObjTexture();
    if (!texture)
        return 0;
    int pixels = 0;
    for (int i = 0; i < texture->getNumImages(); ++i) {
        // Null entries add nothing.
        if (const vxImage::Image* image = texture->getImage(i))
            pixels += image->width() * image->height();
    }
    return pixels;
}

}  // namespace vxRen
