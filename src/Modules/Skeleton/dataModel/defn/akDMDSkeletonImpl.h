// akDMD::SkeletonImpl, the state of a skeleton attribute.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/String/vxStringCString.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMD {

/// The sets are ordered by identity: only the packet writer walks them in
/// that order. The adjacency holds two entries per segment, one under each
/// end, each vertex's in the order its segments were attached.
class SkeletonImpl {
public:
    using Vertex = Skeleton::Vertex;
    using Segment = Skeleton::Segment;

    void attach(Segment* s)
    {
        segments.insert(s);
        adjacency.insert({s->vertex1(), s});
        adjacency.insert({s->vertex2(), s});
    }
    /// Removes the segment and the first entry naming it under each end.
    void detach(Segment* s);

    vx::set<Vertex*> vertices;
    vx::set<Segment*> segments;
    vx::multimap<Vertex*, Segment*> adjacency;
    vxString::CString parentAssetID;
};

}  // namespace akDMD
