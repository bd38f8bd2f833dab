/*
 * Turns the service table's entry into a plain manager reference, so callers get either a usable
 * manager or an exception.
 */
#include "Framework/History/akHSTTxnManager.h"

#include "Framework/Support/akSupportCallInfo.h"

#include <stdexcept>

namespace akHST {

akTXN::Manager& TxnManager::current()
{
    TxnManager* handle = akSupport::ci().get<TxnManager>();
    if (!handle)
        throw std::runtime_error("history: no transaction manager in the service table");
    return handle->get();
}

}  // namespace akHST
