// Transforms for objects that cannot be moved on their own: they refuse
// rather than pretend.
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
