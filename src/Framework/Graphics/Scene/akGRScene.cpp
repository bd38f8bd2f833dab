/*
 * Traces the scene's debug string under the graphics-draw category, without drawing or changing
 * anything.
 */
#include "Framework/Graphics/Scene/akGRScene.h"

#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

void Scene::log() const
{
    akSupport::DebugPrint trace("log", akSupport::kDebugGraphicsDraw);
    trace("Scene: %s", mDebugString.asUTF8());
}

}  // namespace akGR
