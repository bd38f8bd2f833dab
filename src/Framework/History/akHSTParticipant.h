// akHST::Participant, the history manager's record of one key.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

#include <cstdint>

namespace akPF {
class ReadInterface;
class WriteInterface;
}  // namespace akPF

namespace akHST {

class Relation;

class Participant : public akTXN::RefCountedObject {
public:
    enum State : std::int32_t { kFree = 0, kLocked = 1, kModified = 2 };

    explicit Participant(akTXN::Manager* manager) : akTXN::RefCountedObject(manager) {}

    /// A modified key keeps its value too.
    bool isLocked() const { return mState > kFree; }
    bool isModified() const { return mState == kModified; }
    std::int32_t state() const { return mState; }
    void setState(std::int32_t state);

    /// The relations that use the key (not owned).
    const vx::set<Relation*>& relations() const { return mRelations; }
    void addRelation(Relation* relation);
    void removeRelation(Relation* relation);

    void writePF(akPF::WriteInterface& wi) const;
    void readPF(akPF::ReadInterface& ri);

    void onTransact(akTXN::Serializer& s) override;

private:
    std::int32_t mState = kFree;
    vx::set<Relation*> mRelations;
};

}  // namespace akHST
