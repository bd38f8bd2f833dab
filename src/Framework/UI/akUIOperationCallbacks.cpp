/*
 * Swaps in two new callback objects instead of disconnecting the old ones.
 */
#include "Framework/UI/akUIOperationCallbacks.h"

namespace akUI {

void OperationCallbacks::clear()
{
    mFirst = new OpCallback;
    mSecond = new OpCallback;
}

}  // namespace akUI
