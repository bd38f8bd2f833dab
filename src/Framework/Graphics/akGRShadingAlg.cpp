/*
 * Orders shading algorithms by class and then by material, so that those which can share a batch
 * compare as equivalent.
 */
#include "Framework/Graphics/akGRShadingAlg.h"

#include <typeinfo>

namespace akGR {
namespace {

bool materialBefore(const akMAT::Material* a, const akMAT::Material* b)
{
    // Null against a material is before; a material against null, or null against null, is not.
    if (!a || !b)
        return !a && b;
    return *a < *b;
}

// Of the same class as `alg`, else null.
const ShadingAlg* sameClass(const ShadingAlg& alg, const vxRen::ShadingAlg& other)
{
    // The exact classes must match, which is what makes the static cast valid.
    return typeid(alg) == typeid(other) ? static_cast<const ShadingAlg*>(&other) : nullptr;
}

}  // namespace

bool ShadingAlg::equivalent(const vxRen::ShadingAlg& other) const
{
    const ShadingAlg* same = sameClass(*this, other);
    // Neither before the other means equal, which keeps this consistent with operator<.
    return same && !materialBefore(material(), same->material()) && !materialBefore(same->material(), material());
}

bool ShadingAlg::operator<(const vxRen::ShadingAlg& other) const
{
    const ShadingAlg* same = sameClass(*this, other);
    if (!same)
        return typeid(*this).before(typeid(other));
    return materialBefore(material(), same->material());
}

}  // namespace akGR
