/*
 * Hands out key numbers, records which relations use each key and supplies the update analysis
 * with its key lists and editors. Relations are owned by the references in mRelations, while a
 * participant holds plain pointers to the relations of its key, so both sides must change
 * together. Adding goes through associate, which creates a participant when a key gets its first
 * relation; removal clears the participants before the reference goes. Editors are made on demand
 * from factories registered by relation name and cached by relation pointer.
 */
#include "Framework/History/akHSTManager.h"

#include "Framework/History/akHSTKeyHierarchy.h"
#include "Framework/History/akHSTRegisterRelationsMsg.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <algorithm>

namespace akHST {

Manager::Manager(akTXN::Manager& txnManager)
    : akTXN::Object(&txnManager), mKeyHierarchy(KeyHierarchy::create(txnManager))
{
}

// The broadcast waits until the other constructor has finished, because the message hands this
// manager to its listeners.
Manager::Manager() : Manager(TxnManager::current())
{
    broadcastRegisterRelations();
}

void Manager::broadcastRegisterRelations()
{
    // Without a broadcaster no module can be listening.
    akSupport::Broadcaster* broadcaster = akSupport::ci().get<akSupport::Broadcaster>();
    if (!broadcaster)
        return;
    RegisterRelationsMsg message(*this);
    broadcaster->broadcast(message);
}

void Manager::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    // Editors and factories are not recorded here; getEditor fills its cache again when asked.
    s.member(mRelations);
    s.member(mParticipants);
    s.member(mNextKey);
    s.member(mFreeKeys);
    s.doEnd(this);
}

void Manager::onTxnDestroyed()
{
    transact();
    // The pointer is kept: undoing this destruction brings the hierarchy back
    // with the manager, and both are deleted together otherwise.
    mKeyHierarchy->txnDestroy();
    akTXN::Object::onTxnDestroyed();
}

Participant* Manager::participant(int key) const
{
    auto it = mParticipants.find(key);
    return it == mParticipants.end() ? nullptr : it->second.get();
}

int Manager::allocateKey()
{
    transact();
    // The list is ascending, so this takes the highest free number and leaves the rest sorted.
    // With free keys {2,5} and mNextKey 8, calls return 5, 2 and then 8.
    if (!mFreeKeys.empty()) {
        const int key = mFreeKeys.back();
        mFreeKeys.pop_back();
        return key;
    }
    return mNextKey++;
}

bool Manager::associate(int key, Relation* relation)
{
    if (!relation)
        return false;
    akSupport::DebugPrint trace("Manager::associate", akSupport::kDebugHistory);
    trace("Manager::associate Key %d with Relation \"%s\" (%p)", key, relation->name().asChar(),
          static_cast<void*>(relation));
    transact();
    if (Participant* p = participant(key)) {
        p->addRelation(relation);
    } else {
        // A key that was allocated but never associated has no participant: it reads as neither
        // locked nor modified, and setting its state does nothing.
        vx::Reference<Participant> created = new Participant(txnManager());
        created->addRelation(relation);
        mParticipants[key] = created;
    }
    return true;
}

bool Manager::removeKey(int key)
{
    transact();
    akSupport::DebugPrint trace("Manager::removeKey", akSupport::kDebugHistory);
    trace("Manager::remove Key %d", key);
    // Must come before the participant is erased, because the relations are found through it.
    removeRelations(key);
    mParticipants.erase(key);
    mKeyHierarchy->removeKey(key);
    // Only the highest key lowers the counter. With mNextKey 5, removing 4 sets it to 4, whereas
    // removing 2 puts 2 on the free list.
    if (key + 1 == mNextKey) {
        --mNextKey;
    } else {
        mFreeKeys.push_back(key);
        // allocateKey takes from the back and merge uses a binary search, so the list must stay
        // sorted.
        std::sort(mFreeKeys.begin(), mFreeKeys.end());
    }
    return true;
}

bool Manager::isLocked(int key) const
{
    Participant* p = participant(key);
    return p && p->isLocked();
}

bool Manager::isModified(int key) const
{
    Participant* p = participant(key);
    return p && p->isModified();
}

void Manager::setLocked(int key)
{
    if (Participant* p = participant(key))
        p->setState(Participant::kLocked);
}

void Manager::setModified(int key)
{
    if (Participant* p = participant(key))
        p->setState(Participant::kModified);
}

int Manager::numRelations(int key) const
{
    Participant* p = participant(key);
    return p ? p->relations().size() : 0;
}

void Manager::computeActiveKeys(vx::vector<int>& out) const
{
    out.clear();
    // A child stays active even without relations, because rewriting its parent rewrites it too.
    for (const auto& [key, p] : mParticipants)
        if (!p->relations().empty() || mKeyHierarchy->isAChild(key))
            out.push_back(key);
}

// Needs activeKeys in ascending order, since children are found by binary search. With activeKeys
// {2,5,9}, a parent whose children are 5 and 7 gets only bit 1; a parent with no active child
// still gets an entry, with all bits clear.
void Manager::computeKeyChildBitsMap(const vx::vector<int>& activeKeys, vx::map<int, Bits>& out) const
{
    for (const auto& [parent, children] : mKeyHierarchy->getParentChildMap()) {
        Bits& bits = out[parent];
        bits.resizeAndReset(activeKeys.size());
        for (int child : children) {
            // A child without a record is not active and has no index.
            auto at = std::lower_bound(activeKeys.begin(), activeKeys.end(), child);
            if (at != activeKeys.end() && *at == child)
                bits.set(at - activeKeys.begin());
        }
    }
}

void Manager::addRelation(const vx::Reference<Relation>& relation)
{
    transact();
    relation->mManager = this;
    mRelations.insert(relation);
    // Every key the relation names gets a link back to it, which removeRelations and
    // computeActiveKeys depend on.
    for (int key : relation->keys())
        associate(key, relation.get());
}

void Manager::removeRelation(Relation* relation)
{
    transact();
    // The cache is keyed by address, so an entry left behind could be handed to a later relation
    // created at the same address.
    mEditors.erase(relation);
    // Participants hold plain pointers, which would dangle if they outlived the reference dropped
    // below.
    for (const auto& [key, p] : mParticipants)
        p->removeRelation(relation);
    akSupport::DebugPrint trace("Manager::removeRelation", akSupport::kDebugHistory);
    trace("Relation %p removed", static_cast<void*>(relation));
    // This may be the last reference, so a caller that still needs the relation must hold one of
    // its own.
    mRelations.erase(vx::Reference<Relation>(relation));
}

bool Manager::removeRelations(int key)
{
    Participant* p = participant(key);
    if (!p || p->relations().empty())
        return false;
    // Works on a copy because removeRelation takes entries out of the participant's own set during
    // the loop.
    const vx::set<Relation*> relations = p->relations();
    for (Relation* relation : relations)
        removeRelation(relation);
    return true;
}

EditorBase* Manager::getEditor(Relation* relation)
{
    auto it = mEditors.find(relation);
    if (it != mEditors.end())
        return it->second.get();
    vx::Reference<EditorBase> editor;
    if (relation)
        if (const EditorFactoryBase* factory = editorFactory(relation->name()))
            editor = factory->create();
    // A null result is cached too, so a relation asked about before its factory is registered
    // keeps getting null until its entry is erased.
    mEditors[relation] = editor;
    return editor.get();
}

void Manager::degradeRelation(Relation* relation)
{
    akSupport::DebugPrint trace("Manager::degradeRelation", akSupport::kDebugHistoryUpdate);
    trace(" d d d d  Degrade requested for \"%s\" (%p)! d d d d", relation->name().asChar(),
          static_cast<void*>(relation));
    // Held across removeRelation, which drops the set's reference.
    vx::Reference<Relation> keep(relation);
    const int before = mRelations.size();
    EditorBase* editor = getEditor(relation);
    transact();
    // The relation is unlinked from its keys before the editor runs, so numRelations no longer
    // counts it while the replacements are added.
    for (const auto& [key, p] : mParticipants)
        p->removeRelation(relation);
    // Runs before removeRelation, which erases the cached editor as well.
    if (editor)
        editor->degrade(relation);
    // The old relation is still in the set, so the difference counts just the new ones: 4 before
    // and 6 now means 2.
    trace("          Degrade generated %d new relations", mRelations.size() - before);
    removeRelation(relation);
}

void Manager::registerEditorFactory(const vxString::CString& name, const EditorFactoryBase* factory)
{
    // Only the pointer is stored, so the factory must outlive its use here; registering a name
    // again replaces the earlier factory.
    mEditorFactories[name] = factory;
}

const EditorFactoryBase* Manager::editorFactory(const vxString::CString& name) const
{
    auto it = mEditorFactories.find(name);
    return it == mEditorFactories.end() ? nullptr : it->second;
}

void Manager::requestLock(const vx::set<int>& keys)
{
    if (keys.empty())
        return;
    transact();
    akSupport::DebugPrint trace("Manager::requestLock", akSupport::kDebugHistoryUpdate);
    trace("  - RequestLock of %d keys", keys.size());
    // Set for any non-empty request, even if no key changes state below.
    mUpdateRequested = true;
    for (int key : keys) {
        // A key that is already locked or modified keeps its state, so a lock request never turns
        // a modified key back into a merely locked one.
        Participant* p = participant(key);
        if (p && p->state() != Participant::kFree)
            continue;
        trace("   locking [%d]", key);
        if (p)
            p->setState(Participant::kLocked);
    }
}

void Manager::enforceLockGroups(Relation*, EditorBase* editor)
{
    // Keys are collected over all groups before any is locked, so one group's new locks do not
    // affect the test of the next. In group {3,4,6} with only 4 locked and unmodified, 3 and 6 are
    // requested. The editor's functions must be generated, since its lock groups live in that
    // data.
    vx::set<int> keys;
    for (const vx::Reference<LockGroup>& group : editor->lockGroups()) {
        const vx::vector<int>& members = group->keys();
        auto anchor =
            std::find_if(members.begin(), members.end(), [this](int key) { return isLocked(key) && !isModified(key); });
        if (anchor == members.end())
            continue;
        for (int key : members)
            if (key != *anchor && !isLocked(key))
                keys.insert(key);
    }
    requestLock(keys);
}

void Manager::merge(Manager& other, vx::map<int, int>& renumber)
{
    transact();
    other.transact();
    renumber.clear();
    // Each key in use in other gets a number of ours. If other has mNextKey 4 and free key 1, and
    // we have no free keys and mNextKey 10, then 0, 2 and 3 become 10, 11 and 12.
    for (int i = 0; i < other.mNextKey; ++i)
        if (!std::binary_search(other.mFreeKeys.begin(), other.mFreeKeys.end(), i))
            renumber[i] = allocateKey();
    // Needs the finished number map, since links to keys absent from it are dropped.
    mKeyHierarchy->merge(*other.mKeyHierarchy, renumber);
    for (const vx::Reference<Relation>& relation : other.mRelations) {
        relation->transact();
        relation->mManager = this;
        // Taken by reference so that the relation's own key list is renumbered, before associate
        // links the new number.
        for (int& key : relation->mKeys) {
            auto to = renumber.find(key);
            if (to == renumber.end())
                continue;
            key = to->second;
            associate(key, relation.get());
        }
        mRelations.insert(relation);
    }
}

}  // namespace akHST
