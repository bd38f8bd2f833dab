// akHST::Relation, an ordered list of keys whose values a type of editor keeps
// consistent.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akHST {

class Manager;

class Relation : public akTXN::RefCountedObject {
public:
    /// `name` selects the editor factory; a key may occur more than once.
    Relation(akTXN::Manager* manager, const vxString::CString& name, const vx::vector<int>& keys);
    /// The reading constructor: no name, no keys, no manager.
    explicit Relation(akPF::ReadInterface& ri);

    const vxString::CString& name() const { return mName; }
    const vx::vector<int>& keys() const { return mKeys; }
    Manager* manager() const { return mManager; }

    /// The keys sorted ascending, each once.
    void uniqueKeys(vx::vector<int>& out) const;
    /// Locks each of the relation's keys that is not locked yet.
    void lockKeys();

    /// Sent when the transaction engine destroys the relation.
    const vxRTB::SignalVoid& destroyed() const { return mDestroyed; }

    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;
    void onTxnDestroyed() override;

private:
    friend class Manager;

    vxRTB::SignalVoid mDestroyed;
    vxString::CString mName;
    vx::vector<int> mKeys;
    Manager* mManager = nullptr;
};

}  // namespace akHST
