/*
 * Carries a change of one attribute to what depends on it, and keeps the instance rings closed. A
 * sent modification passes through the attribute's own hook, its later siblings, the owner's
 * signal and then the document's. Undo and redo take the same way through the siblings but end at
 * the owner's signal. Without an owner, both stop before the siblings.
 */
#include "Framework/DataModel/defn/akDMDAttribute.h"

#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDModification.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"

namespace akDMD {

Attribute::Attribute(Creator&, akDMD::Object* owner)
    : akTXN::Object(&TxnManager::current()), mOwner(owner), mNext(this), mPrevious(this)
{
}

Attribute::Attribute(Creator& creator, CloneInfo& info) : Attribute(creator, info.owner()) {}

Attribute::Attribute(akPF::ReadInterface& ri)
    : akTXN::Object(&ReadInterface::managerFor(ri)), mOwner(nullptr), mNext(this), mPrevious(this)
{
    if (ReadInterface* dri = ReadInterface::find(ri))
        dri->beginRead(this);
}

Attribute::~Attribute() = default;

int Attribute::listIndex() const
{
    if (!mOwner)
        return -1;
    const vx::vector<Attribute*>& list = mOwner->getAttributes();
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == this)
            return i;
    return -1;
}

void Attribute::modified(const Modification& modification)
{
    if (modification.empty())
        return;
    // Must precede the count and the hook below, so that undo returns to the state before them.
    if (modification.isTransacted())
        transact();
    ++mModCount;
    onModified(modification);
    if (!mOwner)
        return;
    // The list is read again after each call: an attribute appended by a
    // sibling is told too.
    const vx::vector<Attribute*>& list = mOwner->getAttributes();
    const int index = listIndex();
    // Without this test an index of -1 would start the loop at 0 and tell the whole list. With
    // index 1 in a list of four, attributes 2 and 3 are told.
    if (index >= 0)
        for (int i = index + 1; i < list.size(); ++i)
            list[i]->onSiblingModified(modification);
    mOwner->sigModified().send(modification);
    if (Document* document = mOwner->getDocument())
        document->sigAttributeModified().send(modification);
}

void Attribute::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mOwner);
    s.member(mNext);
    s.member(mPrevious);
    // Ring changes record even an attribute that is not transacted; leaving its count out keeps
    // undo from turning the count back.
    if (isTransacted())
        s.member(mModCount);
    s.doEnd(this);
}

void Attribute::onTxnModified()
{
    akTXN::Object::onTxnModified();
    if (!mOwner)
        return;
    const vx::vector<Attribute*>& list = mOwner->getAttributes();
    const int index = listIndex();
    if (index >= 0)
        for (int i = index + 1; i < list.size(); ++i)
            list[i]->onSiblingTxnModified(this);
    mOwner->sigTxnModified().send(mOwner);
}

void Attribute::onTxnDestroyed()
{
    akTXN::Object::onTxnDestroyed();
    if (mNext == this)
        return;
    // The neighbours' links change too, so all three are recorded before the first assignment.
    transact();
    mNext->transact();
    mPrevious->transact();
    // In a ring A, B, C, destroying B joins A and C. In a ring of two, both neighbours are the
    // same attribute, which ends up linked to itself. The own links are reset last because the two
    // lines before read them.
    mPrevious->mNext = mNext;
    mNext->mPrevious = mPrevious;
    mNext = mPrevious = this;
}

}  // namespace akDMD
