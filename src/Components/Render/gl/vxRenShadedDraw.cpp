/*
 * Draws a vertex cache in two rounds, each walking the cache groups partition by partition. Opaque
 * partitions are drawn during the walk, object by object or as merged chunk meshes; transparent
 * ones become nodes with eye-space depths that are sorted and drawn after the walk. Both rounds
 * end in drawMeshShaded. The algorithms and passes share one draw context, which has to be set up
 * before an algorithm is reset. Winding and culling are changed on the top of the state stack
 * without a push, so the code sets them back by hand.
 */
#include "Components/Render/gl/vxRenShadedDraw.h"

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/defn/vxRenDrawObject.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Components/Render/gl/vxRenCacheDrawIterator.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenDrawMesh.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Components/Render/gl/vxRenTextureTransforms.h"

#include <cmath>

namespace vxRen {

namespace {

const char* nameOf(const ShadingAlg& alg)
{
    return alg.mName.asChar();
}

// Merges the winding alone into the top rasterizer state. Nothing is pushed, so callers that
// select clockwise set counterclockwise again afterwards.
void applyWinding(StateMachine& stateMachine, Winding winding)
{
    RasterizerState state;
    state.winding(winding);
    stateMachine.applySet(state);
}

void applyCulling(StateMachine& stateMachine, bool on)
{
    RasterizerState state;
    state.culling(on);
    stateMachine.applySet(state);
}

void applyCullMode(StateMachine& stateMachine, CullMode mode)
{
    RasterizerState state;
    state.cullMode(mode);
    stateMachine.applySet(state);
}

bool isIdentity(const vxLinear::ProjMatrixFlt& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(m.m[r][c] - (r == c ? 1.0f : 0.0f)) > vxLinear::epsilonTolFlt)
                return false;
    return true;
}

}  // namespace

ShadedDrawContext::~ShadedDrawContext()
{
    mDeviceContext = nullptr;
    mCamera = nullptr;
}

ShadedDraw::~ShadedDraw() = default;

StateMachine& ShadedDraw::stateMachine() const
{
    return *mContext->deviceContext()->stateMachine();
}

void ShadedDraw::preFrame(vx::list<CacheGroup*>& groups, SceneContext* scene)
{
    for (CacheDrawIterator walk(groups, stateMachine(), false); walk.valid(); walk.next()) {
        walk.pushMatrix();
        ShadingAlg* alg = getShadingAlg(walk.partitionAlg());
        resetDrawContext(mContext, nullptr);
        for (alg->reset(mContext); alg->morePasses(); alg->nextPass())
            alg->getPass()->preFrame(scene);
    }
}

void ShadedDraw::drawOpaqueObjects(vx::list<CacheGroup*>& groups, bool activeOnly)
{
    debugChannelDraw().print("drawOpaqueObjects start\n");
    for (CacheDrawIterator walk(groups, stateMachine(), false); walk.valid(); walk.next()) {
        walk.pushMatrix();
        ShadingAlg* alg = getShadingAlg(walk.partitionAlg());
        // Transparent partitions wait for drawTransparentObjects; hidden glow sources are drawn by
        // neither round. The key is handed on rather than alg because drawByShader maps it through
        // getShadingAlg itself.
        if (!alg->hasTransparency() && !alg->isHiddenGlowSource())
            drawByShader(walk.partitionAlg(), walk.partitionFormats(), activeOnly);
    }
    debugChannelDraw().print("drawOpaqueObjects end\n");
}

void ShadedDraw::drawByShader(ShadingAlg* key, FormatChunks& formats, bool activeOnly)
{
    ShadingAlg* alg = getShadingAlg(key);
    debugChannelDraw().print("drawByShader called for %s\n", nameOf(*alg));
    preAlg(*alg);
    // Single-sided drawing needs the object route because the face to cull depends on the object's
    // isOpposite. Only a double-sided algorithm without per-object shading can draw several
    // sources as one merged mesh.
    if (alg->hasPerObjectShading() || !alg->doubleSided())
        drawPerObject(*alg, formats, activeOnly);
    else
        drawByChunks(*alg, formats, activeOnly);
    postAlg(*alg);
}

void ShadedDraw::drawPerObject(ShadingAlg& alg, FormatChunks& formats, bool activeOnly)
{
    debugChannelDraw().print("drawPerObject called for %s\n", nameOf(alg));
    const bool cull = !alg.doubleSided();
    if (cull)
        applyCulling(stateMachine(), true);
    int objects = 0;
    for (auto& format : formats) {
        for (DrawChunk* chunk : format.second) {
            int index = 0;
            for (DrawObject* object : chunk->getSources()) {
                resetDrawContext(mContext, object);
                alg.reset(mContext);
                if (cull)
                    applyCullMode(stateMachine(), object->isOpposite() ? kCullFront : kCullBack);
                for (; alg.morePasses(); alg.nextPass()) {
                    ShadingPass* pass = alg.getPass();
                    pass->enable();
                    // wantDraw is asked after enable, and disable runs either way, so a pass that
                    // declines still has its enable undone.
                    if (pass->wantDraw()) {
                        pass->preChunk(*chunk);
                        drawObject(chunk, *pass, object, index, activeOnly);
                        pass->postChunk(*chunk);
                    }
                    pass->disable();
                }
            }
            objects += chunk->getSources().size();
        }
    }
    if (cull)
        applyCulling(stateMachine(), false);
    debugChannelDraw().print("numObjects = %d\n", objects);
}

void ShadedDraw::drawObject(DrawChunk* chunk, ShadingPass& pass, DrawObject* object, int& index, bool activeOnly)
{
    if (activeOnly && !object->isActive()) {
        ++index;
        return;
    }
    vx::vector<const vxGeom::CompactMesh*> meshes;
    object->getMeshes(meshes);
    if (meshes.empty())
        return;
    StateMachine& machine = stateMachine();
    machine.matrixMode(kModelView);
    machine.pushMatrix();
    machine.multMatrix(object->getModelToWorldMatrixA());
    // A negative determinant means the matrix mirrors, which reverses the order of triangle
    // corners on screen. Clockwise becomes the front winding for these meshes so that culling
    // still treats the same faces as front.
    const bool mirrored = object->getModelToWorldDet() < 0;
    if (mirrored) {
        RasterizerState counter;
        counter.winding(kCounterClockwise);
        machine.assertSet(counter);
        applyWinding(machine, kClockwise);
    }
    for (const vxGeom::CompactMesh* mesh : meshes) {
        if (mesh->getNumVertices() == 0)
            continue;
        pass.preObject(chunk, object, index);
        const vxGeom::MeshAttributes* uvs = mesh->getAttributes(vxGeom::PointMesh::UVsName);
        TextureTransforms::getInstance().transformExplicitUnits(machine, uvs);
        drawMeshShaded(*mesh, pass, false, false, nullptr, nullptr, nullptr);
        TextureTransforms::getInstance().restoreExplicitUnits(machine, uvs);
        pass.postObject(chunk, index);
        ++index;
    }
    // The mode is chosen again because popMatrix works on the current one, which the hooks and
    // texture calls above may have switched.
    machine.matrixMode(kModelView);
    machine.popMatrix();
    if (mirrored)
        applyWinding(machine, kCounterClockwise);
}

// Runs passes outermost and formats inside them, so one enable serves the chunks of a format. The
// context is prepared from the first source of the first chunk and stands for the rest, which is
// why algorithms with per-object shading must not come here.
void ShadedDraw::drawByChunks(ShadingAlg& alg, FormatChunks& formats, bool activeOnly)
{
    debugChannelDraw().print("drawByChunks called for %s\n", nameOf(alg));
    resetDrawContext(mContext, nullptr);
    int passes = 0;
    int chunks = 0;
    for (alg.reset(mContext); alg.morePasses(); alg.nextPass()) {
        ShadingPass* pass = alg.getPass();
        for (auto& format : formats) {
            vx::list<DrawChunk*>& list = format.second;
            if (list.empty())
                continue;
            resetDrawContext(mContext, list.front()->getSources()[0]);
            pass->enable();
            if (!pass->wantDraw()) {
                pass->disable();
                continue;
            }
            // Counts pass and format pairs, not passes: two passes that both draw three non-empty
            // formats print 6. The chunk count likewise grows again with each pass.
            ++passes;
            for (DrawChunk* chunk : list) {
                pass->preChunk(*chunk);
                // A single source is drawn from its own meshes with its matrix multiplied in. The
                // merged mesh below gets no object matrix and uses the model-view matrix already
                // current.
                if (chunk->isSingleSource()) {
                    int index = 0;
                    drawObject(chunk, *pass, chunk->getSources()[0], index, activeOnly);
                } else if (activeOnly) {
                    for (DrawObject* source : chunk->getSources())
                        if (source->isActive())
                            drawChunk(*chunk, *pass, source);
                } else {
                    drawMeshShaded(chunk->getChunkMesh(), *pass, false, false, nullptr, nullptr, nullptr);
                }
                pass->postChunk(*chunk);
                ++chunks;
            }
            pass->disable();
        }
    }
    debugChannelDraw().print("num Passes = %d\n", passes);
    debugChannelDraw().print("num Chunks = %d\n", chunks);
}

void ShadedDraw::drawChunk(DrawChunk& chunk, ShadingPass& pass, DrawObject* object)
{
    const MeshShortIndices* indices = nullptr;
    int offset = 0;
    int count = 0;
    if (object) {
        indices = chunk.getSubIndices(object);
        // A source's triangles run from its offset to the next source's offset, or to the end of
        // the chunk mesh for the last one. With offsets 0, 10 and 25 in a mesh of 32 triangles,
        // the second source gets count 15 and the third count 7. An object not among the sources
        // keeps offset 0 and count 0.
        for (int i = 0; i < chunk.getSources().size(); ++i) {
            if (chunk.getSources()[i] == object) {
                offset = chunk.getTriangleOffset(i);
                const int next = i + 1 < chunk.getSources().size() ? chunk.getTriangleOffset(i + 1)
                                                                   : chunk.getChunkMesh().getNumTriangles();
                count = next - offset;
            }
        }
    }
    drawMeshShaded(chunk.getChunkMesh(), pass, false, false, indices, object ? &offset : nullptr,
                   object ? &count : nullptr);
}

// The pass lists the attributes it wants by name, and each is looked up in this particular mesh,
// so the same pass can serve meshes with different data. preMesh and postMesh enclose the whole
// draw.
void ShadedDraw::drawMeshShaded(const vxGeom::CompactMesh& mesh, ShadingPass& pass, bool, bool singleCopy,
                                const MeshShortIndices* indices, int* offset, int* count)
{
    pass.preMesh(mesh);
    vx::list<MeshAttribute> attributes;
    pass.getAttributes(*mContext->deviceContext(), attributes);
    for (MeshAttribute& attribute : attributes)
        attribute.mSource = mesh.getAttributes(attribute.mName);
    DrawMesh draw(mesh, pass.stride());
    draw.enableSingleCopy(singleCopy);
    draw.setSequenceOverride(indices);
    draw.setSubIndices(offset, count);
    draw.allFilledSmooth(attributes);
    Stats::get().addTrianglesDrawn(draw.getTrianglesDrawn());
    Stats::get().addVectorsDrawn(draw.getVectorsDrawn());
    pass.postMesh(mesh);
}

// Appends one node for each source that is shade-visible and, under activeOnly, active. Nodes
// borrow their chunk, object, algorithm and transform, so these must stay alive until
// drawTransparentNodes has cleared the list.
void ShadedDraw::setupForTransparency(ShadingAlg* alg, DrawChunk& chunk, const vxLinear::AffineMatrixFlt& modelView,
                                      const vxLinear::ProjMatrixFlt* transform, bool flipped, bool activeOnly)
{
    for (DrawObject* source : chunk.getSources()) {
        if (!source->isToggleShadeVisible() || (activeOnly && !source->isActive()))
            continue;
        // The bounding box centre stands for the whole object, so the order is per object, not per
        // triangle. Only z takes part in the sort: a centre at z -10 is drawn before one at z -2.
        const vxLinear::Point center = source->getBBoxCenter();
        const vxLinear::PointFlt eye =
            vxLinear::PointFlt(float(center.mX), float(center.mY), float(center.mZ)) * modelView;
        mTransparent.push_back({&chunk, source, alg, eye.mX, eye.mY, eye.mZ, transform, flipped});
    }
}

void ShadedDraw::drawTransparentObjects(vx::list<CacheGroup*>& groups, bool activeOnly, bool chunked)
{
    mTransparent.clear();
    CacheGroup* group = nullptr;
    const vxLinear::ProjMatrixFlt* transform = nullptr;
    bool flipped = false;
    for (CacheDrawIterator walk(groups, stateMachine(), false); walk.valid(); walk.next()) {
        walk.pushMatrix();
        ShadingAlg* alg = getShadingAlg(walk.partitionAlg());
        if (!alg->hasTransparency() || alg->isHiddenGlowSource())
            continue;
        preAlg(*alg);
        vxLinear::AffineMatrixFlt modelView;
        stateMachine().getModelViewMatrixFlt(modelView);
        // The transform is examined only when the walk reaches another group. Nodes are drawn
        // after the walk and therefore carry the transform with them; an identity becomes null,
        // which spares them the push and multiply.
        if (walk.group() != group) {
            group = walk.group();
            const bool identity = isIdentity(group->getTransform());
            transform = identity ? nullptr : &group->getTransform();
            flipped = !identity && group->getTransformDeterminant() < 0;
        }
        for (auto& format : walk.partitionFormats())
            for (DrawChunk* chunk : format.second)
                setupForTransparency(alg, *chunk, modelView, transform, flipped, activeOnly);
        postAlg(*alg);
    }
    // Eye space looks down -z: ascending z runs back to front.
    mTransparent.sort([](const TransparentNode& a, const TransparentNode& b) { return a.z < b.z; });
    if (!mTransparent.empty())
        drawTransparentNodes(activeOnly, chunked);
}

void ShadedDraw::drawTransparentNode(TransparentNode& node, ShadingPass& pass, bool chunked, bool activeOnly,
                                     int& counter)
{
    // With chunked, a source that shares its chunk is drawn as a range of the merged mesh.
    // Otherwise its own meshes are drawn, and the hooks receive a null chunk.
    if (chunked && node.chunk->getSources().size() > 1) {
        pass.preChunk(*node.chunk);
        drawChunk(*node.chunk, pass, node.object);
        pass.postChunk(*node.chunk);
    } else {
        pass.preObject(nullptr, node.object, 0);
        drawObject(nullptr, pass, node.object, counter, activeOnly);
        pass.postObject(nullptr, 0);
    }
}

// Here current is the enabled pass of a single-pass algorithm, kept across neighbouring nodes
// where possible, and previous is the algorithm it belongs to. preAlg and postAlg still run for
// each node, even while a pass stays enabled.
void ShadedDraw::drawTransparentNodes(bool activeOnly, bool chunked)
{
    StateMachine& machine = stateMachine();
    applyCulling(machine, true);
    ShadingAlg* previous = nullptr;
    ShadingPass* current = nullptr;
    int counter = 0;
    for (TransparentNode& node : mTransparent) {
        ShadingAlg* alg = node.alg;
        if (!previous || previous != alg) {
            resetDrawContext(mContext, node.object);
            alg->reset(mContext);
        }
        // The enabled pass survives only if this node has the same algorithm and that algorithm
        // has no per-object shading; otherwise it is disabled before another is enabled.
        if (previous && !(previous == alg && !alg->hasPerObjectShading()) && current) {
            current->disable();
            current = nullptr;
        }
        preAlg(*alg);
        RasterizerState state;
        state.winding(node.flipped ? kClockwise : kCounterClockwise);
        if (node.transform) {
            machine.matrixMode(kModelView);
            machine.pushMatrix();
            machine.multMatrix(*node.transform);
        }
        machine.applySet(state);

        // A mirroring group swaps which faces each sweep culls.
        const CullMode sweepCull[2] = {node.flipped ? kCullBack : kCullFront, node.flipped ? kCullFront : kCullBack};
        // Opposite objects give 0, others 1. In an unmirrored group sweep 0 culls front faces and
        // sweep 1 back faces, so single-sided objects get the same cull mode as in drawPerObject,
        // while double-sided ones run both sweeps and draw their back faces first.
        const int onlySweep = 1 - (node.object->isOpposite() ? 1 : 0);
        auto sweeps = [&](auto&& drawSweep) {
            for (int sweep = 0; sweep < 2; ++sweep) {
                if (!alg->doubleSided() && sweep != onlySweep)
                    continue;
                applyCullMode(machine, sweepCull[sweep]);
                drawSweep();
            }
        };
        if (!alg->multipass()) {
            if (!(current && previous == alg)) {
                current = alg->getPass();
                current->enable();
                if (!current->wantDraw()) {
                    current->disable();
                    current = nullptr;
                }
            }
            // A pass that does not want to draw leaves no algorithm behind,
            // so the next node of this one starts afresh.
            if (current) {
                sweeps([&] { drawTransparentNode(node, *current, chunked, activeOnly, counter); });
                previous = alg;
            }
        } else {
            // Sweeps are outermost, so the passes for one set of faces finish before the other set
            // starts. The algorithm is reset in each sweep because the pass loop has run to its
            // end.
            sweeps([&] {
                resetDrawContext(mContext, node.object);
                for (alg->reset(mContext); alg->morePasses(); alg->nextPass()) {
                    ShadingPass* pass = alg->getPass();
                    pass->enable();
                    if (pass->wantDraw())
                        drawTransparentNode(node, *pass, chunked, activeOnly, counter);
                    pass->disable();
                }
            });
            // No pass stays enabled after a multipass node, and a null previous makes the next
            // node reset its algorithm even if it is the same one.
            previous = nullptr;
            current = nullptr;
        }

        if (node.transform) {
            machine.matrixMode(kModelView);
            machine.popMatrix();
        }
        if (node.flipped)
            applyWinding(machine, kCounterClockwise);
        postAlg(*alg);
    }
    if (current)
        current->disable();
    mTransparent.clear();
    applyCulling(machine, false);
}

}  // namespace vxRen
