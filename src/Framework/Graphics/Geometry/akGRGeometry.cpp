/*
 * Orders geometries of two dynamic types by std::type_info::before, and leaves those of one type
 * to doCompare.
 */
#include "Framework/Graphics/Geometry/akGRGeometry.h"

#include <typeinfo>

namespace akGR {

int Geometry::compare(const Geometry& other) const
{
    const std::type_info& mine = typeid(*this);
    const std::type_info& theirs = typeid(other);
    if (mine != theirs)
        return mine.before(theirs) ? -1 : 1;
    return doCompare(&other);
}

}  // namespace akGR
