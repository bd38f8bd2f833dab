// akHUD::Object3d.
#include "Framework/HUD/akHUDObject3d.h"

namespace akHUD {

void Object3d::addSubObject(vx::Reference<Object3d> object)
{
    // The parent is set first, since the move gives `object` away.
    object->mParent = this;
    mSubObjects.push_back(std::move(object));
}

}  // namespace akHUD
