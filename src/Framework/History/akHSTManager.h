// akHST::Manager, the dependency-update history of one document: its keys,
// the relations between them, and the update that brings relations up to date
// after the user changed some keys.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/History/akHSTBits.h"
#include "Framework/History/akHSTEditor.h"
#include "Framework/History/akHSTParticipant.h"
#include "Framework/History/akHSTRelation.h"
#include "Framework/Transaction/akTXNObject.h"

#include <cstdint>

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akHST {

class FunctionCall;
class KeyHierarchy;

/// The result of an update or a function call; larger is worse.
enum UpdateStatus : std::int32_t {
    kUpdateOK = 0,       ///< every call succeeded, or nothing was to be done
    kUpdateChanged = 1,  ///< a relation was degraded, or relations changed
    kUpdateFailed = 2,   ///< a function failed; the caller rolls back
};

/// Bound to the transaction manager published as akHST::TxnManager. Only the
/// relations, the participants and the key allocation are undone; the editors,
/// the factory registry and the flags are not. Main thread only.
class Manager : public akTXN::Object {
public:
    using Relations = vx::set<vx::Reference<Relation>>;
    using Participants = vx::map<int, vx::Reference<Participant>>;

    /// Binds to the service table's akHST::TxnManager and broadcasts
    /// RegisterRelationsMsg through its broadcaster.
    Manager();
    /// The reading constructor; broadcasts nothing until preparePF().
    explicit Manager(akPF::ReadInterface& ri);
    static Manager* create() { return new Manager; }

    // Keys.
    /// A new key id: the highest freed id first, else the next never used.
    int allocateKey();
    /// Records that `relation` uses `key`; false for a null relation.
    bool associate(int key, Relation* relation);
    /// Removes the key's relations, its record and its links, and frees the id.
    bool removeKey(int key);
    bool isLocked(int key) const;
    bool isModified(int key) const;
    /// Only keys with a record can be locked or modified.
    void setLocked(int key);
    /// Marks a key the user changed.
    void setModified(int key);
    int numRelations(int key) const;
    /// Ascending: keys with a record that have a relation or are a child.
    void computeActiveKeys(vx::vector<int>& out) const;
    /// For each parent, its children's indices in activeKeys.
    void computeKeyChildBitsMap(const vx::vector<int>& activeKeys, vx::map<int, Bits>& out) const;
    int nextKey() const { return mNextKey; }
    const vx::vector<int>& freeKeys() const { return mFreeKeys; }
    KeyHierarchy& keyHierarchy() { return *mKeyHierarchy; }
    const KeyHierarchy& keyHierarchy() const { return *mKeyHierarchy; }
    const Participants& participants() const { return mParticipants; }

    // Relations.
    /// Takes the relation in and associates each of its keys.
    void addRelation(const vx::Reference<Relation>& relation);
    void removeRelation(Relation* relation);
    /// false when the key has no relation.
    bool removeRelations(int key);
    const Relations& relations() const { return mRelations; }
    /// The relation's editor for this update, made on first request; null
    /// when no factory is registered under the relation's name.
    EditorBase* getEditor(Relation* relation);
    void degradeRelation(Relation* relation);
    /// The factory is not owned and must outlive the manager.
    void registerEditorFactory(const vxString::CString& name, const EditorFactoryBase* factory);
    /// The factory registered under the name, or null.
    const EditorFactoryBase* editorFactory(const vxString::CString& name) const;

    // Locks.
    /// Locks the free keys of the set and requests an update.
    void requestLock(const vx::set<int>& keys);
    void enforceLockGroups(Relation* relation, EditorBase* editor);

    // Updating.
    UpdateStatus update();
    UpdateStatus updateV3();
    UpdateStatus callFunction(const FunctionCall& call);
    bool updateRequested() const { return mUpdateRequested; }
    /// Makes the next update report at least kUpdateChanged.
    void setRelationsChanged() { mRelationsChanged = true; }
    /// From inside a function's callable: discards the call's transaction.
    void invalidateCall() { mCallInvalid = 1; }
    /// The relation whose function is running, else null.
    Relation* currentRelation() const { return mCurrentRelation; }

    /// Moves other's keys and relations here; renumber maps other's ids to ours.
    void merge(Manager& other, vx::map<int, int>& renumber);

    // Persistence.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);
    /// After the whole file is read: broadcasts RegisterRelationsMsg.
    void preparePF();
    /// Writes "relations.txt" into the runtime directory's "DebugOutput".
    void outputDebugFile() const;

    void onTransact(akTXN::Serializer& s) override;
    void onTxnDestroyed() override;

private:
    explicit Manager(akTXN::Manager& txnManager);
    Participant* participant(int key) const;
    void broadcastRegisterRelations();

    Relations mRelations;
    Participants mParticipants;
    KeyHierarchy* mKeyHierarchy;
    std::int32_t mNextKey = 0;
    vx::vector<int> mFreeKeys;
    bool mUpdateRequested = true;
    bool mRelationsChanged = false;
    Relation* mCurrentRelation = nullptr;
    std::int32_t mCallInvalid = 0;
    vx::map<Relation*, vx::Reference<EditorBase>> mEditors;
    vx::map<vxString::CString, const EditorFactoryBase*, StringLess> mEditorFactories;
};

/// Walks a manager's relations in its set order.
class RelationIterator {
public:
    explicit RelationIterator(const Manager& manager)
        : mIt(manager.relations().begin()), mEnd(manager.relations().end())
    {
    }
    bool valid() const { return mIt != mEnd; }
    void next() { ++mIt; }
    Relation* relation() const { return mIt->get(); }

private:
    Manager::Relations::iterator mIt;
    Manager::Relations::iterator mEnd;
};

}  // namespace akHST
