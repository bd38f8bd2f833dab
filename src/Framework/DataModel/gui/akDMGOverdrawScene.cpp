/*
 * Drops a kept framebuffer key once the scene has no items left.
 */
#include "Framework/DataModel/gui/akDMGOverdrawScene.h"

namespace akDMG {

void OverdrawScene::keepWhileItems(const akGR::FBOKey& image)
{
    mKeptImage = getItemsInDrawOrder().empty() ? akGR::FBOKey() : image;
}

void OverdrawScene::modified(akGR::DrawItem& item, ModificationType type)
{
    // Runs first, so the test below sees the updated item list.
    SimpleScene::modified(item, type);
    if (getItemsInDrawOrder().empty())
        mKeptImage = akGR::FBOKey();
}

}  // namespace akDMG
