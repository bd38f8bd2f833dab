// What the graphics benchmarks share: the services a draw system needs,
// the figure picking and frames are timed on, and programs linked from the
// framework's GLSL sources for the by-hand baselines.
#pragma once

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <GLES2/gl2.h>

namespace akGRBench {

/// A cache and a draw system among the services of the process, the draw
/// system initialised; a GL context must be current.
struct Services {
    vxKRCache::Manager cache{vxOS::getTempDirectory().fullname()};
    akSupport::CallInfo services;
    akRES::Loader loader{nullptr};
    akGR::DrawSystem system{loader};

    static inline vxKRCache::Manager* sCache = nullptr;

    Services()
    {
        sCache = &cache;
        vxKRCache::setCacheManagerFunc([] { return sCache; });
        services.add(&cache);
        services.add(&system);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
        system.initialize();
    }
};

/// The default 3D scene, its private state open to benchmarks.
class Scene3D : public akGR::Default3DScene {
public:
    using Default3DScene::Default3DScene;
    using Default3DScene::impl;
};

constexpr int kFigureWidth = 768, kFigureHeight = 1024;
constexpr int kSphereSteps = 112;  // 16 × 112² triangles

/// One depth-tested figure of 200,704 triangles (a unit sphere at the
/// origin) in the active default 3D scene, seen from z = 3 through a
/// 768 x 1024 perspective view that it fills across.
struct Figure : Services {
    vx::Reference<Scene3D> scene;
    vx::Reference<vxGeom::CompactMesh> mesh{new vxGeom::CompactMesh};
    vxGeom::Camera camera;
    int owner = 0;

    /// `selected` makes the item active.
    Figure(bool selected, const vxUtil::Color& color)
    {
        scene = new Scene3D(akGR::Default3DScene::kListScene, system.getDeviceContext());
        system.setActiveScene(scene);
        vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, kSphereSteps, *mesh);
        akGR::DrawContext context(&system, system.allocateID());
        akGR::Draw draw(context, &owner, true);
        draw.setType(0);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setActive(selected);
        draw.setColor(color);
        draw.setMesh(mesh);
        draw.emit();

        vxGeom::Viewport viewport;
        viewport.setOrigin(0, 0);
        viewport.setSize(kFigureWidth, kFigureHeight);
        camera.setViewport(viewport);
        vxGeom::EyeSpaceFrustum frustum;
        frustum.setFrame(vxLinear::Tuple2(-0.5, -0.5 * kFigureHeight / kFigureWidth),
                         vxLinear::Tuple2(0.5, 0.5 * kFigureHeight / kFigureWidth));
        frustum.setDepthRange(1, 100, false);
        camera.setFrustum(frustum);
        vxLinear::AffineMatrix worldToEye(1.0);
        worldToEye.translate(0, 0, -3);
        camera.setWorldToEye(worldToEye);
    }
};

/// A program linked from two GLSL ES sources of the framework, each after
/// "#define VX_GLAPI_ES\n" as the render engine compiles them.
inline GLuint linkProgram(const char* vertex, const char* fragment)
{
    const GLuint p = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const char* texts[] = {"#define VX_GLAPI_ES\n", source};
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 2, texts, nullptr);
        glCompileShader(shader);
        glAttachShader(p, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(p);
    return p;
}

}  // namespace akGRBench
