// akHST::ReadInterface, the history's module interface for one project read.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Framework/PacketFile/akPFBaseReadInterface.h"

namespace akPF {
class PacketRegistry;
}

namespace akHST {

class Relation;

/// A reference id in a file names any object; this remembers which objects
/// of the file are relations, so that a manager adopts only those. It holds
/// a reference to each relation read until it is destroyed at the end of
/// the read: a relation that no manager adopted is freed then.
class ReadInterface : public akPF::BaseReadInterface {
public:
    ReadInterface(akPF::ReadInterface& ri, akPF::PacketRegistry& registry);
    ~ReadInterface() override;

    /// The relation read from this file at that address, or null.
    Relation* findRelation(void* object) const;

private:
    void onObjectRead(vx::TypeInfo type, void* object);

    vx::map<void*, vx::Reference<Relation>> mRelations;
};

}  // namespace akHST
