/*
 * Looks the handle up anew on each call, so the answer follows whichever service table is current
 * at that moment.
 */
#include "Framework/DataModel/defn/akDMDTxnManager.h"

#include "Framework/Support/akSupportCallInfo.h"

#include <stdexcept>

namespace akDMD {

akTXN::Manager& TxnManager::current()
{
    TxnManager* handle = akSupport::ci().get<TxnManager>();
    if (!handle)
        throw std::runtime_error("document model: no transaction manager in the service table");
    return handle->get();
}

}  // namespace akDMD
