// akHUD::EmbeddedView3d and akHUD::EmbeddedView2d: the links that join the
// 2D and 3D parts of a HUD tree.
#include "Framework/HUD/akHUDEmbeddedView2d.h"
#include "Framework/HUD/akHUDEmbeddedView3d.h"
#include "Framework/HUD/akHUDView3d.h"

namespace akHUD {

void EmbeddedView3d::setView(View3d* view)
{
    if (mView)
        mView->mEmbedding = nullptr;
    mView = view;
    if (mView)
        mView->mEmbedding = this;
}

void EmbeddedView2d::setView(vx::Reference<View2d> view)
{
    if (mView)
        mView->setEmbedding(nullptr);
    mView = std::move(view);
    if (mView)
        mView->setEmbedding(this);
}

}  // namespace akHUD
