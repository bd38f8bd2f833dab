/*
 * Files draw items into the worlds that the passes draw, and answers for the scene's draw order,
 * bounds and settings. Item changes come in through modified(), which keeps the draw-order list
 * and then picks worlds from the item's space, transformer, depth interaction, type, geometry and
 * active flag. Removal repeats the same choices, so those properties must be the same at both
 * calls. Filing or unfiling a type-0 surface also marks the shadows dirty for the next draw.
 */
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"

#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Scene/akGRConsolidatedWorld.h"
#include "Framework/Graphics/Scene/akGRDefault3DSceneImpl.h"
#include "Framework/Graphics/akGRDrawItem.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

Default3DSceneImpl::Default3DSceneImpl(Default3DScene::SceneType type, DeviceContext* context)
    : deviceContext(context), sceneType(type)
{
    if (type == Default3DScene::kConsolidatedScene)
        mainWorld = new ConsolidatedWorld;
    else
        mainWorld = new ListWorld(true);
}

World& Default3DSceneImpl::surfaceWorldFor(const DrawItem& item) const
{
    if (item.mType != 0 && item.mType != 1)
        return *typedSurfaceWorld;
    // A consolidated main world holds only compact meshes, so other geometry has to go to the
    // plain list.
    if (dynamic_cast<const CompactMeshGeometry*>(item.getGeometry().get()))
        return *mainWorld;
    return *plainSurfaceWorld;
}

Default3DScene::Default3DScene(SceneType type, DeviceContext* context)
    : DrawItemScene(context), mImpl(std::make_unique<Default3DSceneImpl>(type, context))
{
}

Default3DScene::~Default3DScene() = default;

void Default3DScene::modified(DrawItem& item, ModificationType type)
{
    Default3DSceneImpl& d = *mImpl;
    if (!item.getGeometry()) {
        akSupport::DebugPrint trace("Default3DScene::modified", akSupport::kDebugGraphicsDraw);
        trace("item without geometry not filed: %s", item.mDebugString.asChar());
        return;
    }
    switch (type) {
    case kAdded: {
        d.drawOrder.push_back(&item);
        // List iterators stay valid while other items come and go, so the index can later erase
        // this item without a search.
        auto last = d.drawOrder.end();
        d.drawOrderIndex.insert({&item, --last});
        break;
    }
    case kRemoved: {
        auto found = d.drawOrderIndex.find(&item);
        d.drawOrder.erase(found->second);
        d.drawOrderIndex.erase(found);
        break;
    }
    case kShadingChanged:
        d.surfaceWorldFor(item).onShadingAssignment(item);
        return;
    default:
        return;
    }
    // Removal takes the path of the addition: a filed item never changes.
    auto put = [type, &item](World& world) {
        if (type == kAdded)
            world.add(item);
        else
            world.remove(item);
    };
    if (item.mSpace == kSpaceBackground) {
        put(*d.backgroundWorld);
        return;
    }
    if (item.mSpace == kSpaceScreen) {
        put(*d.overlayWorld);
        return;
    }
    if (item.mSpace != kSpaceScene)
        return;
    if (item.getTransformer()) {
        put(*d.billboardWorld);
        return;
    }
    if (item.mDepthInteraction == kDepthTested) {
        if (item.getGeometry()->hasSurfaceData()) {
            if (item.mType == 0)
                d.shadowsDirty = true;
            put(d.surfaceWorldFor(item));
        } else {
            put(*d.otherGeometryWorld);
        }
        // The worlds overlap: an active, depth-tested compact mesh of type 0 lands in the main,
        // shadow-caster and selected worlds.
        put(*d.shadowCasterWorld);
    }
    // Being active wins over the depth interaction: an active x-ray item goes to the selected
    // world only.
    if (item.mActive)
        put(*d.selectedWorld);
    else if (item.mDepthInteraction == kDepthOnTop)
        put(*d.onTopWorld);
    else if (item.mDepthInteraction == kDepthXRay)
        put(*d.xrayWorld);
}

const vx::list<DrawItem*>& Default3DScene::getItemsInDrawOrder() const
{
    return mImpl->drawOrder;
}

void Default3DScene::getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const
{
    const Default3DSceneImpl& d = *mImpl;
    box.setInvalid();
    vxGeom::BoundingBox worlds{{0, 0, 0}, {0, 0, 0}};
    // The shadow-caster world holds the depth-tested items of the surface and other-geometry
    // worlds, so those need not be asked.
    for (const ListWorld* world : {d.shadowCasterWorld.get(), d.xrayWorld.get(), d.onTopWorld.get()}) {
        world->getBoundingBox(worlds, filter);
        if (!worlds.isValid())
            continue;
        if (box.isValid())
            box.extend(worlds);
        else
            box = worlds;
    }
    if (!filter) {
        // With the initial half extents of 10 this adds the box from (-10, -10, 0) to (10, 10, 0).
        const float w = float(d.shadowHalfWidth), h = float(d.shadowHalfHeight);
        box.extend(vxGeom::BoundingBox{{-w, -h, 0}, {w, h, 0}});
    }
}

void Default3DScene::setDrawSettings(const DrawSettings& settings)
{
    // The shadows are not marked dirty here: a switch of soft shadows shows up in the next draw as
    // a wrong map size.
    mImpl->settings = settings;
}

const DrawSettings& Default3DScene::getDrawSettings() const
{
    return mImpl->settings;
}

bool Default3DScene::shadowsDirty() const
{
    return mImpl->shadowsDirty;
}

}  // namespace akGR
