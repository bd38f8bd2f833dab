/*
 * Fills the array of pass switches, which has no initialiser of its own, at construction and on
 * disableAll.
 */
#include "Framework/Graphics/akGRDrawSettings.h"

#include <algorithm>

namespace akGR {

DrawSettings::DrawSettings()
{
    std::fill(mEnabled, mEnabled + kNumSceneItems, true);
    mEnabled[kBackFaces] = false;
}

void DrawSettings::disableAll()
{
    std::fill(mEnabled, mEnabled + kNumSceneItems, false);
}

}  // namespace akGR
