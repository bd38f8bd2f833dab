/*
 * Orders image generators by run-time class before parameters, so onCompare can cast its argument
 * to its own class, and supplies the class hash and colour comparison that parameter-holding
 * generators use.
 */
#include "Framework/Resources/akRESImageGenerator.h"

#include <typeinfo>

namespace akRES {

int ImageGenerator::compare(const ImageGenerator* other) const
{
    const std::type_info& mine = typeid(*this);
    const std::type_info& theirs = typeid(*other);
    if (mine != theirs)
        return mine.before(theirs) ? -1 : 1;
    return onCompare(other);
}

std::uint32_t ImageGenerator::getTypeHash() const
{
    return vx::hashfunction(typeid(*this).name());
}

int compareParameter(const vxUtil::Color& a, const vxUtil::Color& b)
{
    const float mine[] = {a.red, a.green, a.blue, a.alpha};
    const float theirs[] = {b.red, b.green, b.blue, b.alpha};
    // The first differing channel decides: (0.5, 0.2, 0, 1) against (0.5, 0.3, 0, 0) gives -1 at
    // green, and alpha is not reached.
    for (int i = 0; i < 4; ++i) {
        if (mine[i] < theirs[i])
            return -1;
        if (mine[i] > theirs[i])
            return 1;
    }
    return 0;
}

}  // namespace akRES
