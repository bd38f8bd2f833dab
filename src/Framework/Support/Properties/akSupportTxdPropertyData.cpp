/*
 * Keeps a value that undo and redo can restore, and mirrors it into an untransacted record.
 * Setters call transact() before touching a member, so the manager has the old state to return to.
 * When a part is restored, restore() takes the value before and after, and onRestored() passes a
 * difference on to the twin and its holders. Transacted holders are told separately, by
 * onTxnModified().
 */
#include "Framework/Support/Properties/akSupportTxdPropertyData.h"

#include "Framework/Support/Properties/akSupportTxdProperty.h"
#include "Framework/Support/Properties/akSupportTxdPropertyTwin.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"
#include "Framework/Transaction/akTXNManager.h"

#include <algorithm>
#include <utility>

namespace akSupport {

TxdPropertyData::TxdPropertyData(akTXN::Manager& manager, akPLST::ConstItemRef value)
    : RefCountedObject(&manager), mValue(new ValueHolder(&manager, std::move(value)))
{
}

TxdPropertyData::~TxdPropertyData()
{
    // Deleted without being destroyed first (recording on, no transaction
    // open): the untransacted twin must not keep naming this record.
    UnTxdPropertyData* untxd = twin();
    if (untxd && untxd->twin() == this)
        untxd->clearTwin();
}

void TxdPropertyData::setItem(akPLST::ConstItemRef item, bool copyToTwin)
{
    transact();
    mValue = new ValueHolder(txnManager(), item);
    if (!copyToTwin)
        return;
    // False stops the copy at the twin; with true the two records would call each other without
    // end.
    if (UnTxdPropertyData* untxd = twin())
        untxd->setItem(item, false);
}

akPLST::ConstItemRef TxdPropertyData::item() const
{
    return mValue ? mValue->get() : akPLST::ConstItemRef();
}

UnTxdPropertyData* TxdPropertyData::twin() const
{
    return mTwin ? mTwin->untxd() : nullptr;
}

void TxdPropertyData::setTwin(UnTxdPropertyData* twin)
{
    transact();
    mTwin = new TxdPropertyTwin(*txnManager(), this, twin);
}

void TxdPropertyData::clearTwin()
{
    // Only the link inside the twin record is cut. That link is not recorded, so undo does not
    // bring it back.
    if (mTwin)
        mTwin->clearUnTxd();
}

void TxdPropertyData::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, &TxdPropertyData::restore);
    RefCountedObject::onTransact(s);
    s.member(mHolders);
    s.member(mValue);
    s.member(mTwin);
    s.doEnd(this);
}

void TxdPropertyData::restore(void* part, akTXN::Restorer& restorer)
{
    // The cast back from void* goes through akTXN::Object because a direct one could give a wrong
    // address if that base is not at offset zero.
    auto* data = static_cast<TxdPropertyData*>(static_cast<akTXN::Object*>(part));
    const akPLST::ConstItemRef before = data->item();
    restorer.onRestore(part);
    data->onRestored(before);
}

void TxdPropertyData::onRestored(const akPLST::ConstItemRef& before)
{
    // Read after the restore, so this is the restored twin: if undo also took back the twinning,
    // nothing is copied. Items are compared by pointer, not by content.
    UnTxdPropertyData* untxd = twin();
    const akPLST::ConstItemRef after = item();
    if (!untxd || after.get() == before.get())
        return;
    // Held, so that a listener dropping a property deletes nothing we visit.
    vx::vector<vx::Reference<UnTxdProperty>> holders;
    for (UnTxdProperty* holder : untxd->properties())
        holders.push_back(holder);
    vx::Reference<UnTxdPropertyData> target(untxd);

    for (const vx::Reference<UnTxdProperty>& holder : holders)
        holder->sendMod(ModStart);
    target->setItem(after, false);
    // With holders A and B the order is Start A, Start B, the new value, Perform A, End A, Perform
    // B, End B.
    for (const vx::Reference<UnTxdProperty>& holder : holders) {
        holder->sendMod(ModPerform);
        holder->sendMod(ModEnd);
    }
}

void TxdPropertyData::onTxnModified()
{
    RefCountedObject::onTxnModified();
    vx::vector<vx::Reference<TxdProperty>> holders;
    for (TxdProperty* holder : mHolders)
        holders.push_back(holder);
    for (const vx::Reference<TxdProperty>& holder : holders)
        holder->onDataTxnModified();
}

void TxdPropertyData::onTxnDestroyed()
{
    RefCountedObject::onTxnDestroyed();
    transact();
    // Must come before the reset below, since twin() reads through mTwin.
    UnTxdPropertyData* untxd = twin();
    if (untxd && untxd->twin() == this)
        untxd->clearTwin();
    mTwin.reset();
}

void TxdPropertyData::addHolder(TxdProperty* holder)
{
    transact();
    mHolders.push_back(holder);
}

void TxdPropertyData::removeHolder(TxdProperty* holder)
{
    auto it = std::find(mHolders.begin(), mHolders.end(), holder);
    if (it != mHolders.end())
        mHolders.erase(it);
}

}  // namespace akSupport
