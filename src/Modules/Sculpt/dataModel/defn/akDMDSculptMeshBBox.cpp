/*
 * Computes a sculpt object's box on demand from the boxes its mesh's charts already hold, without
 * visiting vertices. The mesh is reached through the SculptMesh attribute of the same owner, which
 * must exist and hold a mesh. Nothing of the box is stored in the file, so the result is only as
 * current as the charts' boxes.
 */
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshBBox.h"

#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

#include <algorithm>

namespace akDMD {

vxLinear::Range3d SculptMeshBBox::onGetObjectSpace() const
{
    const akSCP::Mesh& mesh = *owner()->findAttribute<SculptMesh>()->mesh();
    if (mesh.mCharts.empty())
        return vxLinear::Range3d(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 0));
    float box[6];
    // Starts from a real chart, not from zeros, which would pull the origin into the box. Charts
    // spanning 2 to 4 and 3 to 7 in x give 2 to 7; a zero start would give 0 to 7. Minima are at 0
    // to 2, maxima at 3 to 5.
    std::copy(mesh.mCharts[0]->mBBox, mesh.mCharts[0]->mBBox + 6, box);
    for (const akSCP::Chart* chart : mesh.mCharts)
        for (int axis = 0; axis < 3; ++axis) {
            box[axis] = std::min(box[axis], chart->mBBox[axis]);
            box[axis + 3] = std::max(box[axis + 3], chart->mBBox[axis + 3]);
        }
    return vxLinear::Range3d(vxLinear::Point(box[0], box[1], box[2]), vxLinear::Point(box[3], box[4], box[5]));
}

Attribute* SculptMeshBBox::onClone(Creator& creator, CloneInfo& info) const
{
    return new SculptMeshBBox(creator, info);
}

void SculptMeshBBox::writePF(akPF::WriteInterface& wi) const
{
    writeWithNoFieldsPF(wi);
}

void SculptMeshBBox::readPF(akPF::ReadInterface& ri)
{
    readWithNoFieldsPF(ri);
}

}  // namespace akDMD
