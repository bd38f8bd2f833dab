/*
 * Moves paint between the framebuffers of a sculpt mesh's charts and their images in memory. A
 * stroke locks its charts, rasterizes into them and commits: the commit reads the paint back,
 * unlocks, copies seam texels to neighbouring charts and sends one texture modification. A chart
 * whose read-back fails is marked in the sculpt draw's shading as holding unread paint; uploads of
 * gutters leave it alone until commitUnreadPaint succeeds. The per-chart operations share one
 * loop, which does nothing when the mesh has no sculpt draw.
 */
#include "Framework/DataModel/gui/akDMGPaintCharts.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGRasterizeGeometry.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <cstdio>
#include <cstring>

namespace akDMG {

namespace {

/// The sculpt draw of the mesh's object in the current document draw, or
/// null, which the trace says.
SculptMeshDraw* chartPaintingDraw(akDMD::SculptMesh& mesh, const char* operation)
{
    DocumentDraw* documentDraw = akSupport::ci().get<DocumentDraw>();
    // A missing document draw, an object without a draw and a draw of another class all end as
    // null here.
    auto* draw = documentDraw ? dynamic_cast<SculptMeshDraw*>(documentDraw->getDraw(mesh.owner())) : nullptr;
    if (!draw) {
        akSupport::DebugPrint trace(operation, akSupport::kDebugGraphicsDraw);
        trace("no sculpt draw for the mesh: its chart textures are left alone");
    }
    return draw;
}

/// Calls `act(draw, chart)` for each flagged chart, in chart order.
template <class Act>
void forEachPaintedChart(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, const char* operation, Act act)
{
    // Tested before the lookup, so that an empty set or an absent mesh leaves no message in the
    // trace.
    if (charts.numBitsSet() == 0 || !mesh.mesh())
        return;
    SculptMeshDraw* draw = chartPaintingDraw(mesh, operation);
    if (!draw)
        return;
    const akSCP::Mesh& charted = *mesh.mesh();
    // Bounded by both counts, since the bit field may be shorter or longer than the mesh's chart
    // list.
    for (int c = 0; c < charted.mNumCharts && c < charts.size(); ++c)
        if (charts.getBit(c))
            act(*draw, charted.mCharts[c]);
}

}  // namespace

void rasterizeCharts(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, akGR::Shader* shader, void* owner)
{
    akGR::DrawSystem* drawSystem = akGR::currentDrawSystem();
    // The lambda uses this without a null test: it runs only after chartPaintingDraw has found a
    // draw through the document draw.
    DocumentDraw* documentDraw = akSupport::ci().get<DocumentDraw>();
    forEachPaintedChart(mesh, charts, "rasterizeCharts", [&](SculptMeshDraw& draw, const akSCP::Chart* chart) {
        akGR::DrawContext context(drawSystem, documentDraw->getID());
        rasterizeGeometry(context, draw.geometry().getMesh(chart), draw.shading().getFBOKey(chart), shader, owner);
    });
}

void lockChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts)
{
    forEachPaintedChart(mesh, charts, "lockChartTextures", [](SculptMeshDraw& draw, const akSCP::Chart* chart) {
        // Each lock needs its unlock, which commitChartTextures does for the charts it is given.
        draw.shading().getFBOKey(chart).lockResource();
    });
}

void unlockChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts)
{
    forEachPaintedChart(mesh, charts, "unlockChartTextures", [](SculptMeshDraw& draw, const akSCP::Chart* chart) {
        draw.shading().getFBOKey(chart).unlockResource();
    });
}

void downloadChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, vxUtil::BitField& unread)
{
    // Sized before the loop, so the caller can combine it with its own set even when no chart is
    // visited.
    unread.resizeAndReset(charts.size());
    forEachPaintedChart(mesh, charts, "downloadChartTextures", [&](SculptMeshDraw& draw, const akSCP::Chart* chart) {
        akSCP::Texture* texture = chart->mTexture;
        const vx::Reference<vxImage::Image> image = texture ? texture->image() : vx::Reference<vxImage::Image>();
        // Read aside: after a failed read the chart's image must stay as it
        // was. Its undo record is made all the same: the paint is an edit,
        // and its read-back may come later.
        vx::Reference<vxImage::Image> texels(new vxImage::ImageRGBA);
        const bool read = image && draw.shading().readPixels(chart, texels) && texels->width() == image->width() &&
                          texels->height() == image->height() && image->sizeofPixel() == 4;
        // Set both ways, so a successful read also clears the mark left by an earlier failure.
        draw.shading().setUnreadPaint(chart, !read);
        // Has to stay ahead of the copy below, which overwrites the old texels that undo needs.
        if (image)
            texture->transactImage();
        if (!read) {
            unread.setBit(chart->mIndex, true);
            std::fprintf(
                stderr, "The paint of chart %d could not be read back from the GPU; it stays there for a later read.\n",
                int(chart->mIndex));
            return;
        }
        // The checks above make this count fit both images: 1024 by 512 texels are 2097152 bytes.
        std::memcpy(image->rawData(), texels->rawData(), std::size_t(image->width()) * image->height() * 4);
    });
}

void uploadChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts)
{
    forEachPaintedChart(mesh, charts, "uploadChartTextures", [](SculptMeshDraw& draw, const akSCP::Chart* chart) {
        if (chart->mTexture)
            draw.shading().writePixels(chart, chart->mTexture->image());
    });
}

void emitChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, void* owner)
{
    DocumentDraw* documentDraw = akSupport::ci().get<DocumentDraw>();
    if (!documentDraw)
        return;
    akGR::DrawContext context(akGR::currentDrawSystem(), documentDraw->getID());
    // Looked up by the sculpt draw's class, so the charts are shaded here under the policy
    // registered for sculpt draws.
    const vx::Reference<akGR::DrawPolicy> policy = documentDraw->getDrawPolicy(typeid(SculptMeshDraw));
    akGR::Draw emitter(context, owner, true);
    forEachPaintedChart(mesh, charts, "emitChartTextures", [&](SculptMeshDraw& draw, const akSCP::Chart* chart) {
        emitter.setType(0);
        emitter.setDepthInteraction(akGR::kDepthTested);
        emitter.setPickable(false);
        draw.shading().apply(emitter, chart, policy);
        emitter.setGeometry(draw.geometry().getMesh(chart));
        emitter.emit();
    });
}

namespace {

/// Copies the seam texels of the charts in `read` into their clones in
/// other charts and uploads those, but for the ones holding unread paint;
/// answers the charts written to.
vxUtil::BitField copyGutters(akDMD::SculptMesh& mesh, const vxUtil::BitField& read, SculptMeshDraw* draw)
{
    vxUtil::BitField gutters(mesh.mesh()->mNumCharts);
    akSCP::updateGutters(*mesh.mesh(), read, gutters);
    // An upload would put the image over the paint a read-back left.
    uploadChartTextures(mesh, draw ? gutters & ~draw->shading().unreadPaint() : gutters);
    // Includes charts whose upload was skipped, because their images changed all the same. If
    // chart 0 has clones in 1 and 2, and 2 holds unread paint, only 1 is uploaded but both are
    // answered.
    return gutters;
}

/// One texture modification of the charts; their FBOs hold their images
/// now, or paint still to be read.
void sendChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& changed, SculptMeshDraw* draw)
{
    akSCP::Mesh& charted = *mesh.mesh();
    akSCP::Modification modification(&charted);
    modification.setTextures(changed);
    charted.modified(modification);
    // Comes after modified(): any flags raised by that call would otherwise stay set and ask for
    // work the framebuffers do not need.
    if (draw && changed.numBitsSet() > 0)
        draw->shading().clearModifiedFlags(changed);
}

}  // namespace

void commitChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& painted, bool updateGutters)
{
    akSCP::Mesh& charted = *mesh.mesh();
    vxUtil::BitField unread;
    // Read before the unlock, as an unlocked framebuffer is no longer held for these charts. The
    // caller must have locked all of them.
    downloadChartTextures(mesh, painted, unread);
    unlockChartTextures(mesh, painted);
    SculptMeshDraw* draw = chartPaintingDraw(mesh, "commitChartTextures");
    vxUtil::BitField changed(charted.mNumCharts);
    // Charts that could not be read count as changed too, since their paint is an edit already.
    changed |= painted;
    if (updateGutters)
        changed |= copyGutters(mesh, painted & ~unread, draw);
    sendChartTextures(mesh, changed, draw);
}

void fillChartGutters(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts)
{
    SculptMeshDraw* draw = chartPaintingDraw(mesh, "fillChartGutters");
    // The image of a chart with unread paint is out of date and must not be spread to its
    // neighbours.
    const vxUtil::BitField read = draw ? charts & ~draw->shading().unreadPaint() : charts;
    sendChartTextures(mesh, copyGutters(mesh, read, draw), draw);
}

bool holdsUnreadPaint(akDMD::SculptMesh& mesh)
{
    SculptMeshDraw* draw = mesh.mesh() ? chartPaintingDraw(mesh, "holdsUnreadPaint") : nullptr;
    return draw && draw->shading().unreadPaint().numBitsSet() > 0;
}

bool commitUnreadPaint(akDMD::SculptMesh& mesh)
{
    // With nothing to read, the answer is true, and no modification is sent.
    if (!holdsUnreadPaint(mesh))
        return true;
    // Not null: holdsUnreadPaint has just found this draw.
    SculptMeshDraw& draw = *chartPaintingDraw(mesh, "commitUnreadPaint");
    // A copy, because the read-back changes the marks while this set is still needed for the
    // unlock and the modification.
    const vxUtil::BitField unread = draw.shading().unreadPaint();
    akDMD::TypedMod<akDMD::SculptMesh> modification(&mesh);
    // Balances the unlock inside commitChartTextures.
    lockChartTextures(mesh, unread);
    commitChartTextures(mesh, unread, true);
    modification.send();
    // Asked again, since a read may fail once more and leave its chart marked.
    return !holdsUnreadPaint(mesh);
}

}  // namespace akDMG
