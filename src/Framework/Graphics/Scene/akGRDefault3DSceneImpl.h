// The private state of akGR::Default3DScene, for the scene's own files.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Materials/Shaders/akGRBlurFrame.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Graphics/Scene/akGRListWorld.h"

#include <memory>

namespace akGR {

struct Default3DSceneImpl {
    Default3DSceneImpl(Default3DScene::SceneType type, DeviceContext* context);

    /// The surface world of a surface item: the main world for types 0 and
    /// 1 over compact meshes, the plain one for those types over other
    /// geometry, the typed one for other types.
    World& surfaceWorldFor(const DrawItem& item) const;

    DrawSettings settings;
    vx::list<DrawItem*> drawOrder;
    vx::map<DrawItem*, vx::list<DrawItem*>::iterator> drawOrderIndex;
    DeviceContext* deviceContext;
    Default3DScene::SceneType sceneType;

    vx::Reference<ListWorld> otherGeometryWorld{new ListWorld(true)};
    vx::Reference<World> mainWorld;
    vx::Reference<ListWorld> plainSurfaceWorld{new ListWorld(true)};
    vx::Reference<ListWorld> typedSurfaceWorld{new ListWorld(true)};
    vx::Reference<ListWorld> shadowCasterWorld{new ListWorld(true)};
    vx::Reference<ListWorld> selectedWorld{new ListWorld(true)};
    vx::Reference<ListWorld> xrayWorld{new ListWorld(true)};
    vx::Reference<ListWorld> onTopWorld{new ListWorld(true)};
    vx::Reference<ListWorld> backgroundWorld{new ListWorld(true)};
    vx::Reference<ListWorld> billboardWorld{new ListWorld(true)};
    vx::Reference<ListWorld> overlayWorld{new ListWorld(true)};

    bool shadowsDirty = true;
    /// Half extents of the shadow frame in x and y.
    double shadowHalfWidth = 10;
    double shadowHalfHeight = 10;

    std::unique_ptr<BlurFrame> blurFrame;
    FBOKey shadowMapKey;
    FBOKey blurredShadowKey;
    double softShadowMapSize[2] = {512, 512};
    double hardShadowMapSize[2] = {1024, 1024};
    double blurTempSize[2] = {128, 128};
    double blurredShadowSize[2] = {128, 128};
    double groundZ = -7;
    const double lightTargetZ = 10;
};

}  // namespace akGR
