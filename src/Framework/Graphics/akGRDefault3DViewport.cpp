/*
 * Swaps the scene's draw settings in preDraw and restores them in postDraw; a second preDraw in
 * between would overwrite the saved ones.
 */
#include "Framework/Graphics/akGRDefault3DViewport.h"

#include "Framework/Graphics/Scene/akGRDefault3DScene.h"

namespace akGR {

Default3DScene& Default3DViewport::scene() const
{
    return static_cast<Default3DScene&>(*getScene());
}

void Default3DViewport::preDraw()
{
    mSaved = scene().getDrawSettings();
    scene().setDrawSettings(mSettings);
}

void Default3DViewport::postDraw()
{
    scene().setDrawSettings(mSaved);
}

}  // namespace akGR
