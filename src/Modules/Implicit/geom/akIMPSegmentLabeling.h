// Labels mesh vertices by the skeleton segment whose field dominates them.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Modules/Implicit/geom/akIMPSegment.h"

namespace vxGeom {
class CompactMesh;
}

namespace akIMP {

/// "SkelSegment", the per-vertex float attribute of the labels.
vxString::CString segmentLabelingAttribName();

/// Writes, per vertex, the index of the segment with the strongest field
/// there (ties keep the earlier segment; -1 where none reaches, and
/// everywhere when there are no segments). Sets count to the number of
/// segments and returns the attribute's name. The double is not used.
vxString::CString computeSegmentLabeling(vxGeom::CompactMesh& mesh, const vx::vector<Segment>& segments, double,
                                         int& count);

}  // namespace akIMP
