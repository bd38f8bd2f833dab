// akGR::ActiveSceneScope, a draw system's active scene for the length of a
// scope.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Graphics/Scene/akGRScene.h"
#include "Framework/Graphics/akGRDrawSystem.h"

#include <utility>

namespace akGR {

/// Makes a scene the active one, and the previous one active again when it
/// goes, also when an exception leaves the scope: items emitted later must
/// not be filed into a scene made for one pass.
class ActiveSceneScope {
public:
    ActiveSceneScope(DrawSystem& system, vx::Reference<Scene> scene)
        : mSystem(system), mPrevious(system.setActiveScene(std::move(scene)))
    {
    }
    ~ActiveSceneScope() { mSystem.setActiveScene(mPrevious); }
    ActiveSceneScope(const ActiveSceneScope&) = delete;
    ActiveSceneScope& operator=(const ActiveSceneScope&) = delete;

private:
    DrawSystem& mSystem;
    vx::Reference<Scene> mPrevious;
};

}  // namespace akGR
