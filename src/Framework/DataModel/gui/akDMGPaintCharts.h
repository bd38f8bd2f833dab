// The GPU painting of the sculpt mesh's charts: a shader rasterised over
// chart textures, and the transfers between the charts' images (the
// document's, undoable) and their textures in the sculpt draw's FBOs.
#pragma once

namespace akDMD {
class SculptMesh;
}
namespace akGR {
class Shader;
}
namespace vxUtil {
class BitField;
}

namespace akDMG {

// Each operation acts on the charts whose bit is set in `charts` (bit c for
// chart c), in chart order, through the sculpt draw of the mesh's object in
// the current document draw, with the current draw system. Without a sculpt
// draw they do nothing and say so on "Graphics Draw". Main thread, GL
// context current.

/// Draws each chart's triangles, at their texture coordinates, with the
/// shader into the chart's FBO, blending over what it holds. The items are
/// emitted under the owner key, whose draw data the caller deletes.
void rasterizeCharts(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, akGR::Shader* shader, void* owner);
/// Keeps the FBOs resident: a dropped one would be rebuilt from the chart's
/// image, which lacks the paint until it is read back. Counted: balance
/// each lock with an unlock.
void lockChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts);
void unlockChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts);
/// Reads each FBO back into its chart's image, recording the old image for
/// undo first (call inside a transaction). A chart that cannot be read (an
/// incomplete framebuffer, a lost context) keeps its image; its bit is set
/// in `unread`, sized to `charts`, its FBO keeps the paint as the draw's
/// unread paint, and the application output says so.
void downloadChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, vxUtil::BitField& unread);
/// Writes each chart's image into its FBO, in place of any unread paint.
void uploadChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts);

/// Emits each chart once more, as the sculpt draw does (its shading under
/// the document draw's registered sculpt draw policy, its geometry), into
/// the draw system's active scene under the owner key, replacing the
/// owner's earlier items: a stroke shows its paint in the overdraw scene.
void emitChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts, void* owner);

/// Makes what was painted into the locked FBOs of `painted` the charts'
/// images, as the end of a stroke or a fill: reads them back, unlocks them,
/// copies seam texels into their clones in other charts when asked and
/// uploads those charts, sends one texture modification of every chart
/// whose texels changed, and clears their draw's modified flags (their FBOs
/// hold the images already). A chart that could not be read keeps its
/// image, and its FBO keeps the paint, still shown, as unread paint; no
/// seam copy goes into such a chart's FBO. Inside a transaction and a typed
/// modification of the mesh.
void commitChartTextures(akDMD::SculptMesh& mesh, const vxUtil::BitField& painted, bool updateGutters);

/// The gutters part of commitChartTextures, for charts committed without
/// it: copies the seam texels of each of `charts` whose paint was read back
/// into their clones in other charts, uploads those and sends one texture
/// modification of them. Inside a transaction and a typed modification of
/// the mesh.
void fillChartGutters(akDMD::SculptMesh& mesh, const vxUtil::BitField& charts);

/// Whether some chart's FBO holds paint that a read-back could not take into
/// its image.
bool holdsUnreadPaint(akDMD::SculptMesh& mesh);
/// Commits the unread paint of every chart that holds some, as a stroke's
/// end does, in a typed modification of its own (call inside a
/// transaction); false while some of it still cannot be read.
bool commitUnreadPaint(akDMD::SculptMesh& mesh);

}  // namespace akDMG
