/*
 * Finds a property's own record by its concrete type, then reaches the other record through the
 * twin link. A property of neither kind leaves both empty.
 */
#include "Framework/Support/Properties/akSupportPropertyRecords.h"

#include "Framework/Support/Properties/akSupportTxdProperty.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

namespace akSupport {

PropertyRecords::PropertyRecords(const Property& property)
{
    if (auto* transacted = dynamic_cast<const TxdProperty*>(&property)) {
        txd = transacted->data();
        // A transacted property can be without a record, and then has no twin to follow.
        if (txd)
            untxd = txd->twin();
    } else if (auto* untransacted = dynamic_cast<const UnTxdProperty*>(&property)) {
        untxd = untransacted->data();
        txd = untxd->twin();
    }
}

}  // namespace akSupport
