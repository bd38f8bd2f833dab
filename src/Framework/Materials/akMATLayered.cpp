/*
 * Keeps the ordered layer list, signals each change to it, and orders two lists for batching by
 * length, then by layer address.
 */
#include "Framework/Materials/akMATLayered.h"

#include <cassert>
#include <functional>

namespace akMAT {

void Layered::addLayer(vx::Reference<const Material> layer)
{
    assert(layer.get() != this);
    mLayers.push_back(layer);
    sendModified();
}

void Layered::clear()
{
    mLayers.clear();
    sendModified();
}

int Layered::doCompare(const Material& other) const
{
    const Layers& theirs = static_cast<const Layered&>(other).mLayers;
    if (mLayers.size() != theirs.size())
        return mLayers.size() < theirs.size() ? -1 : 1;
    // std::less gives a total order even for pointers to unrelated objects, where the built-in <
    // promises none.
    const std::less<const Material*> less;
    for (auto mine = mLayers.begin(), their = theirs.begin(); mine != mLayers.end(); ++mine, ++their)
        if (mine->get() != their->get())
            return less(mine->get(), their->get()) ? -1 : 1;
    return 0;
}

}  // namespace akMAT
