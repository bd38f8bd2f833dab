/*
 * Stores item pointers in a list, with a map from item to list position, and draws them in one
 * pass. render() loads the camera matrices, draws items through Impl::drawItem as it meets them,
 * and sets translucent ones aside for a sorted second pass when sorting is on. The shader left
 * enabled is carried from item to item in currentShader and released at the end of render().
 * Bounds are computed on demand and cached until add() or remove() clears them.
 */
#include "Framework/Graphics/Scene/akGRListWorld.h"

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Render/gl/vxRenDrawMesh.h"
#include "Components/Render/gl/vxRenMeshVBOMgr.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawItem.h"

#include <algorithm>
#include <vector>

namespace akGR {

namespace {

// A translucent item set aside by render(), with the eye-space z of its box centre as sort key.
struct TransparentNode {
    DrawItem* item;
    double z;
};

bool zLess(const TransparentNode& a, const TransparentNode& b)
{
    return a.z < b.z;
}

// Maps a textured mesh's texture-coordinate range onto the unit square.
vxLinear::AffineMatrix textureMatrix(const Geometry* geometry)
{
    auto* compact = dynamic_cast<const CompactMeshGeometry*>(geometry);
    // Without texture coordinates or triangles there is no range to map, so the matrix of 1.0 is
    // used instead.
    if (!compact || !compact->mesh().getUVs() || !compact->mesh().getNumTriangles())
        return vxLinear::AffineMatrix(1.0);
    return unitSquareTextureMatrix(compact->mesh().getUVRange());
}

// A surface whose vertices 16-bit indices cannot all reach, where the driver
// offers no 32-bit ones: the render engine draws it from 16-bit sub-meshes.
const vxGeom::CompactMesh* surfaceNeedingSplit(const Geometry* geometry)
{
    auto* compact = dynamic_cast<const CompactMeshGeometry*>(geometry);
    // 16-bit indices run from 0 to 65535, so a mesh of 65536 vertices still draws whole and one of
    // 65537 is split.
    if (!compact || !compact->hasSurfaceData() || compact->mesh().getNumVertices() <= 65536 ||
        vxRen::getMeshVBOMgr().switches().uintIndices)
        return nullptr;
    return &compact->mesh();
}

}  // namespace

struct ListWorld::Impl {
    explicit Impl(bool sort) : sortTransparent(sort) {}

    void drawItem(DrawItem& item, const vxGeom::Camera& camera, DeviceContext& context, ShaderMapping mapping);
    // Makes the shader current, keeping the current program when it is
    // shared; false when it does not build.
    bool useShader(const vx::Reference<Shader>& shader, DeviceContext& context);

    vx::list<DrawItem*> items;
    // Gives each item's place in the list, so that remove() need not search for it.
    vx::map<DrawItem*, vx::list<DrawItem*>::iterator> itemIndex;
    // While true, bounds holds the unfiltered union of the item boxes after their transforms.
    mutable bool boundsValid = false;
    mutable vxGeom::BoundingBox bounds;
    // The shader now enabled, or null; render() leaves it null when it finishes.
    vx::Reference<Shader> currentShader;
    bool sortTransparent;
};

bool ListWorld::Impl::useShader(const vx::Reference<Shader>& shader, DeviceContext& context)
{
    // With a shared program neither disable nor enable is called; only the reference moves on, so
    // that the final disable goes to the shader used last.
    if (currentShader && shader->shareProgram(*currentShader)) {
        currentShader = shader;
        return true;
    }
    if (currentShader)
        currentShader->disable(context);
    // A failed enable leaves null here, so the next item starts with a full enable instead of
    // comparing against a shader that is not current.
    currentShader = shader->enable(context) ? shader : nullptr;
    return bool(currentShader);
}

void ListWorld::Impl::drawItem(DrawItem& item, const vxGeom::Camera& camera, DeviceContext& context,
                               ShaderMapping mapping)
{
    // Leaving before pushMatrix keeps the matrix stack balanced.
    if (!item.mVisible || !item.mDrawable)
        return;
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.pushMatrix();
    machine.multMatrix(item.getTransform());
    const vx::Reference<Geometry>& geometry = item.getGeometry();
    machine.matrixMode(vxRen::kTexture);
    // Loaded, not multiplied, so an earlier item's texture matrix cannot carry over. Model-view
    // mode is set again straight after, because popMatrix at the end has to undo the push made
    // above.
    machine.loadMatrix(textureMatrix(geometry.get()));
    machine.matrixMode(vxRen::kModelView);

    vxKRCache::Key<Sampler2DKeyData> texture;
    // An image key wins over a sampler key; with neither, the item is drawn with no texture
    // enabled here.
    if (item.mImageKey.hasData())
        texture = vxKRCache::Key<TextureKeyData>::create(item.mImageKey, false);
    else if (item.mSamplerKey.hasData())
        texture = item.mSamplerKey;
    if (texture.hasData())
        texture->enable();

    // An item the mapping gives no shader is not drawn.
    vx::Reference<Shader> shader = mapping(context, item);
    if (shader && useShader(shader, context)) {
        const vx::list<vxRen::MeshAttribute>& attributes = shader->getAttributes(context);
        // The split path hands the attributes to DrawMesh, while the ordinary path has to enable
        // them around drawGeometry and disable them again. Both set uniforms only after useShader
        // has made the program current.
        if (const vxGeom::CompactMesh* large = surfaceNeedingSplit(geometry.get())) {
            shader->setupUniforms(camera, context);
            vxRen::DrawMesh(*large, 1.0f).allFilledSmooth(attributes);
            shader->clearUniforms(context);
        } else {
            enableAttribs(geometry, attributes);
            shader->setupUniforms(camera, context);
            drawGeometry(camera, geometry);
            shader->clearUniforms(context);
            disableAttribs(geometry, attributes);
        }
    }

    // Reached also when no shader was found or it failed to build, so the texture and matrix set
    // up above are always undone.
    if (texture.hasData())
        texture->disable();
    machine.popMatrix();
}

ListWorld::ListWorld(bool sortTransparent) : mImpl(std::make_unique<Impl>(sortTransparent)) {}

ListWorld::~ListWorld() = default;

void ListWorld::add(DrawItem& item)
{
    mImpl->items.push_back(&item);
    auto last = mImpl->items.end();
    // The stored iterator points at the new last element and is used much later, so the list must
    // keep iterators valid while other items come and go.
    mImpl->itemIndex.insert({&item, --last});
    mImpl->boundsValid = false;
}

void ListWorld::remove(DrawItem& item)
{
    auto found = mImpl->itemIndex.find(&item);
    mImpl->items.erase(found->second);
    mImpl->itemIndex.erase(found);
    mImpl->boundsValid = false;
}

bool ListWorld::empty() const
{
    return mImpl->items.empty();
}

int ListWorld::size() const
{
    return mImpl->items.size();
}

void ListWorld::render(const vxGeom::Camera& camera, DeviceContext* context, ShaderMapping mapping,
                       ItemFilter filter, bool transparentDepthWrite)
{
    Impl& d = *mImpl;
    if (d.items.empty())
        return;
    // Must come before any item, since drawItem multiplies the item's transform onto the matrix
    // already loaded.
    loadCameraMatrices(*context, camera);
    vxRen::StateMachine& machine = *context->stateMachine();
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);

    std::vector<TransparentNode> deferred;
    for (DrawItem* item : d.items) {
        if (filter && filter(*item))
            continue;
        // Without sorting, translucent items stay in insertion order among the opaque ones, and
        // the depth-write argument has no effect.
        if (d.sortTransparent && item->getColor().alpha < 1.0f) {
            const vxGeom::BoundingBox box = item->getGeometry()->getBoundingBox();
            // The sum is taken in double before halving: sides at 1 and 4 give 2.5. Points
            // multiply from the left, so the centre goes through the item's transform first and
            // then from world to eye.
            const vxLinear::Point centre((box.mMin[0] + double(box.mMax[0])) / 2,
                                         (box.mMin[1] + double(box.mMax[1])) / 2,
                                         (box.mMin[2] + double(box.mMax[2])) / 2);
            deferred.push_back({item, (centre * item->getTransform() * worldToEye).mZ});
        } else {
            d.drawItem(*item, camera, *context, mapping);
        }
    }

    if (!deferred.empty()) {
        machine.pushState(vxRen::kDepthStencilState);
        if (!transparentDepthWrite) {
            vxRen::DepthStencilState noWrites;
            noWrites.depthWrite(false);
            // applySet is relied on to change just the fields set in the object, here depth
            // writing, leaving the depth test as the caller had it.
            machine.applySet(noWrites);
        }
        machine.pushState(vxRen::kRasterizerState);
        vxRen::RasterizerState culling;
        culling.culling(true);
        machine.applySet(culling);
        // Farthest first: eye-space z grows towards the eye.
        std::stable_sort(deferred.begin(), deferred.end(), zLess);
        for (const TransparentNode& node : deferred) {
            // Culling front faces first draws the far side of a closed shape, so that its near
            // side then blends over it.
            for (vxRen::CullMode cull : {vxRen::kCullFront, vxRen::kCullBack}) {
                vxRen::RasterizerState faces;
                faces.cullMode(cull);
                machine.applySet(faces);
                d.drawItem(*node.item, camera, *context, mapping);
            }
        }
        machine.popState(vxRen::kDepthStencilState);
        machine.popState(vxRen::kRasterizerState);
    }

    // Dropping the shader here means the next render() begins with a full enable and does not
    // depend on what was drawn in between.
    if (d.currentShader) {
        d.currentShader->disable(*context);
        d.currentShader = nullptr;
    }
}

void ListWorld::getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const
{
    Impl& d = *mImpl;
    vxGeom::BoundingBox own;
    // A filtered request neither reads nor fills the cache, as its box may cover only some of the
    // items.
    if (!filter && d.boundsValid) {
        own = d.bounds;
    } else {
        own.setInvalid();
        for (DrawItem* item : d.items) {
            if (filter && filter(*item))
                continue;
            vxGeom::BoundingBox itemBox = item->getGeometry()->getBoundingBox();
            // Boxes without extent are left out before the transform, so they cannot distort the
            // union.
            if (!itemBox.isValid())
                continue;
            itemBox.transform(item->getTransform());
            own.extend(itemBox);
        }
        // The world's own box, not the caller's: the caller may bring one
        // extended by other worlds.
        if (!filter) {
            d.bounds = own;
            d.boundsValid = true;
        }
    }
    // With no items, or none with a valid box, the caller's box stays untouched.
    if (!own.isValid())
        return;
    if (box.isValid())
        box.extend(own);
    else
        box = own;
}

}  // namespace akGR
