/*
 * Holds three directional lights and passes each rig setting on to all of them. Shadow maps are
 * brought up to date over repeated calls of update, one light at a time. Neither apply overload
 * calls update, so a caller that needs current shadows repeats update until it returns true and
 * applies the lights afterwards.
 */
#include "Framework/DataModel/gui/akDMGSculptShadows.h"

#include "Framework/Graphics/Materials/Shaders/akGRGroundPlaneShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRRenderShader.h"
#include "Framework/Support/akSupportDebug.h"

#include <algorithm>

namespace akDMG {

SculptShadows::SculptShadows()
{
    // Both apply overloads index lights 0 to 2 without a check, so the count made here must stay
    // three.
    for (int i = 0; i < 3; ++i)
        mLights.push_back(new SculptDirectionalLight);
}

vx::Reference<SculptDirectionalLight> SculptShadows::getLight(int light) const
{
    if (light < 0 || light >= int(mLights.size())) {
        akSupport::Debug::getInstance().print_(akSupport::kDebugGraphicsDraw, "SculptShadows: no light %d\n", light);
        return nullptr;
    }
    return mLights[light];
}

bool SculptShadows::update()
{
    // Only the first light that is out of date gets a step. With light 0 current and light 1
    // stale, light 1 is updated and light 2 waits for a later call, whatever its state.
    for (const vx::Reference<SculptDirectionalLight>& light : mLights)
        if (!light->shadowsUpToDate())
            return light->updateShadows() && upToDate();
    return true;
}

bool SculptShadows::upToDate() const
{
    return std::all_of(mLights.begin(), mLights.end(),
                       [](const vx::Reference<SculptDirectionalLight>& light) { return light->shadowsUpToDate(); });
}

void SculptShadows::setRigTilt(double degrees)
{
    for (const vx::Reference<SculptDirectionalLight>& light : mLights)
        light->setRigTilt(degrees);
}

void SculptShadows::setRigRotation(double degrees)
{
    for (const vx::Reference<SculptDirectionalLight>& light : mLights)
        light->setRigRotation(degrees);
}

void SculptShadows::setInteractive(bool interactive)
{
    for (const vx::Reference<SculptDirectionalLight>& light : mLights)
        light->setInteractive(interactive);
}

void SculptShadows::apply(vx::Reference<akGR::RenderShader> shader) const
{
    for (int i = 0; i < 3; ++i) {
        mLights[i]->applyShadow(shader->mLights[i]);
        shader->mColors[i].mValue = mLights[i]->colorWithIntensity();
        shader->mDirections[i].mValue = mLights[i]->direction();
    }
}

void SculptShadows::apply(vx::Reference<akGR::GroundPlaneShader> shader) const
{
    for (int i = 0; i < 3; ++i)
        mLights[i]->applyShadow(shader->mLights[i]);
}

}  // namespace akDMG
