/*
 * Builds a draw item tied to this scene and returns it in a counted reference; filing is a
 * separate step.
 */
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"

#include "Framework/Graphics/akGRDrawItem.h"

namespace akGR {

vx::Reference<DrawItem> DrawItemScene::createDrawItem(int drawID, void* owner)
{
    return new DrawItem(this, drawID, owner);
}

}  // namespace akGR
