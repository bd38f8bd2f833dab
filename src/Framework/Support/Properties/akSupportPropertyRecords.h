// akSupport::PropertyRecords, the two records of a property's value group.
#pragma once

#include "Framework/Support/Properties/akSupportTxdPropertyData.h"
#include "Framework/Support/Properties/akSupportUnTxdPropertyData.h"

namespace akSupport {

class Property;

/// A property's own record and its twin: for a transacted property its
/// record and that record's twin, for an untransacted one the other way
/// round. Either may be empty.
struct PropertyRecords {
    explicit PropertyRecords(const Property& property);

    vx::Reference<TxdPropertyData> txd;
    vx::Reference<UnTxdPropertyData> untxd;
};

}  // namespace akSupport
