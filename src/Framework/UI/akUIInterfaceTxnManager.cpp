/*
 * Looks up the user-interface transaction manager among the current services, throwing when it is
 * absent so that callers can use the returned reference without a check.
 */
#include "Framework/UI/akUIInterfaceTxnManager.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akUI {

akTXN::Manager& interfaceTxnManager()
{
    akMNP::TxnManager* handle = akSupport::ci().get<akMNP::TxnManager>();
    if (!handle)
        throw vxUtil::Error(1, "no user-interface transaction manager among the services: no document is current");
    return handle->get();
}

}  // namespace akUI
