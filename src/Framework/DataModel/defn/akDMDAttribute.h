// akDMD::Attribute, the base of every piece of state of a document object.
#pragma once

#include "Framework/DataModel/defn/akDMDSubObject.h"
#include "Framework/Transaction/akTXNObject.h"

#include <cstdint>

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

// Inside a class derived from akTXN::Object, a plain `Object` names that
// base: the document's objects are spelled akDMD::Object there.

namespace akDMD {

class CloneInfo;
class MergeMap;
class Modification;
class Object;
class ReadInterface;
struct Creator;

/// Belongs to one object. The object's attribute list is its dependency
/// order: an attribute is told of the changes of the attributes before it,
/// never of those after it.
///
/// State changes only inside an open Modification: every setter of a derived
/// type asserts assertModCount(), and the modification, once sent, tells the
/// attribute, its later siblings and the listeners (see Modification). Undo
/// and redo send nothing; onTxnModified tells the later siblings and the
/// object's listeners instead.
///
/// Attributes form rings of instances (a new one is a ring of one); the
/// links are recorded for undo and saved, and a destroyed attribute leaves
/// its ring.
class Attribute : public akTXN::Object {
public:
    /// A new attribute of `owner`, on the service table's akDMD::TxnManager.
    Attribute(Creator& creator, akDMD::Object* owner);
    /// A new attribute of the clone's owner.
    Attribute(Creator& creator, CloneInfo& info);
    /// The project reader's: on the manager of the file's akDMD::ReadInterface;
    /// a ring of one without owner until the file links it.
    explicit Attribute(akPF::ReadInterface& ri);
    ~Attribute() override;

    akDMD::Object* owner() { return mOwner; }
    const akDMD::Object* owner() const { return mOwner; }
    Attribute* nextInstance() const { return mNext; }
    Attribute* previousInstance() const { return mPrevious; }
    /// Raised by each non-empty modification sent; 0 for an attribute read.
    std::uint64_t modificationCount() const { return mModCount; }

    /// The attribute base sub-packet: references to the owner, the next and
    /// the previous instance. A derived type writes its base class's output
    /// in a first sub-packet and its own fields in a second.
    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void writeSubObject(akPF::WriteInterface& wi, SubObject subObject) const { onWriteSubObject(wi, subObject); }
    SubObject readSubObject(akPF::ReadInterface& ri) { return onReadSubObject(ri); }
    /// Called by the object's class when the object enters or leaves a document.
    void postOwnerAdded() { onPostOwnerAdded(); }
    void preOwnerRemoved() { onPreOwnerRemoved(); }
    bool canCompare() const { return onCanCompare(); }
    int compare(const Attribute* other) const { return onCompare(other); }
    void merge(const MergeMap& map) { onMerge(map); }

    /// Whether a modification is open: setters assert it.
    bool assertModCount() const { return mOpenMods > 0; }
    bool assertNoMod() const { return mOpenMods == 0; }

    virtual void onWriteSubObject(akPF::WriteInterface&, SubObject) const {}
    /// The default reads nothing and answers the empty sub-object.
    virtual SubObject onReadSubObject(akPF::ReadInterface&) { return SubObject(); }
    virtual void onPostOwnerAdded() {}
    virtual void onPreOwnerRemoved() {}
    virtual bool onCanInstance() const { return false; }
    virtual Attribute* onClone(Creator&, CloneInfo&) const { return nullptr; }
    virtual Attribute* onInstance(Creator&, akDMD::Object*) const { return nullptr; }
    virtual bool onCanCompare() const { return false; }
    virtual int onCompare(const Attribute*) const { return 0; }
    virtual void onMerge(const MergeMap&) {}
    /// A modification of this attribute is being sent.
    virtual void onModified(const Modification&) {}
    /// A modification of an attribute before this one in the list.
    virtual void onSiblingModified(const Modification&) {}
    /// Undo or redo restored an attribute before this one in the list.
    virtual void onSiblingTxnModified(const Attribute*) {}
    /// False: modifications neither record the attribute for undo nor count
    /// in its snapshots.
    virtual bool isTransacted() const { return true; }

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;

private:
    friend class Modification;
    // The object reading its attribute list sets their owner; the file's
    // read interface links the rings once the whole document has been read.
    friend class akDMD::Object;
    friend class ReadInterface;

    void modCreated(const Modification&) { ++mOpenMods; }
    void modDestroyed(const Modification&) { --mOpenMods; }
    void modified(const Modification& modification);
    /// Index in the owner's list, or -1.
    int listIndex() const;

    akDMD::Object* mOwner;
    Attribute* mNext;
    Attribute* mPrevious;
    std::uint64_t mModCount = 0;
    std::int32_t mOpenMods = 0;
};

}  // namespace akDMD
