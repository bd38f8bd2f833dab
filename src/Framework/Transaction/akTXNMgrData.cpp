/*
 * Sets up a manager's data with a default factory and optional checksum checker.
 */
#include "Framework/Transaction/akTXNMgrData.h"

#include <cstdlib>

namespace akTXN {

MgrData::MgrData() : mFactory(new SerializationFactory)
{
    if (std::getenv("AK_TXN_CHECKSUM"))
        mChecksum = std::make_unique<ObjectChecksum>();
}

}  // namespace akTXN
