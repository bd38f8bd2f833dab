// Transforms for objects that cannot be moved on their own (they refuse
// rather than pretend), and for objects with nothing of their own to move.
#pragma once

#include "Components/ZQ/src/zq_records.h"

namespace zq_unmovable {

inline int mirror(zq_ob*, double*, double*)
{
    return -1;
}

inline int scale(zq_ob*, double*, double)
{
    return -1;
}

inline int transform(zq_ob*, double**)
{
    return -1;
}

inline int translate(zq_ob*, double*)
{
    return -1;
}

}  // namespace zq_unmovable

// They succeed and leave the object as it is.
namespace zq_unmoved {

inline int mirror(zq_ob*, double*, double*)
{
    return 0;
}

inline int scale(zq_ob*, double*, double)
{
    return 0;
}

inline int transform(zq_ob*, double**)
{
    return 0;
}

inline int translate(zq_ob*, double*)
{
    return 0;
}

}  // namespace zq_unmoved
