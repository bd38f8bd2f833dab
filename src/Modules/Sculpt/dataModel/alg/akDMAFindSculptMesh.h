// akDMA::findSculptMesh, the current document's sculpt mesh.
#pragma once

namespace akDMD {
class SculptMesh;
}

namespace akDMA {

/// The first SculptMesh among the current document's objects, in object and
/// attribute order; null without a document or sculpt object.
akDMD::SculptMesh* findSculptMesh();

}  // namespace akDMA
