/*
 * Holds a relation's key list, which is the only member of this class given to the transaction
 * serializer, and tells listeners when the relation is destroyed.
 */
#include "Framework/History/akHSTRelation.h"

#include "Framework/History/akHSTManager.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>

namespace akHST {

Relation::Relation(akTXN::Manager* manager, const vxString::CString& name, const vx::vector<int>& keys)
    : akTXN::RefCountedObject(manager), mName(name), mKeys(keys)
{
}

void Relation::uniqueKeys(vx::vector<int>& out) const
{
    out = mKeys;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void Relation::lockKeys()
{
    // A modified key counts as locked, so it is passed over and stays modified.
    for (int key : mKeys)
        if (!mManager->isLocked(key))
            mManager->setLocked(key);
}

void Relation::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::RefCountedObject::onTransact(s);
    s.member(mKeys);
    s.doEnd(this);
}

void Relation::onTxnDestroyed()
{
    // Sent first, so that a running Schedule aborts before the base class tears down.
    mDestroyed.send();
    akTXN::RefCountedObject::onTxnDestroyed();
    akSupport::DebugPrint trace("Relation::onTxnDestroyed", akSupport::kDebugHistory);
    trace("~~~ Relation destroy()");
}

}  // namespace akHST
