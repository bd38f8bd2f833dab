// akTXN::Bulletin, the record of one object's creation, change or destruction
// in a transaction.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <cstdint>

namespace akTXN {

class Object;
class Serialization;

/// What the snapshot holds:
///   type        transaction done                transaction undone
///   Created     nothing                         members when creation was undone
///   Modified    members before the first change members after the transaction
///   Destroyed   members before the first change nothing
class Bulletin : public vx::ReferenceCount {
public:
    enum Type : std::int32_t { Created = 0, Modified = 1, Destroyed = 2 };

    Bulletin(Object* object, Type type, Serialization* snapshot = nullptr)
        : mObject(object), mType(type), mSnapshot(snapshot)
    {
    }
    ~Bulletin() override;

    Object* object() const { return mObject; }
    Type type() const { return mType; }
    Serialization* serialization() const { return mSnapshot; }

    /// Deletes the held snapshot and takes `s`.
    void replaceSerialization(Serialization* s);
    /// Hands the snapshot out, leaving none.
    Serialization* stealSerialization();

private:
    Object* mObject;  // not owned
    Type mType;
    Serialization* mSnapshot;  // owned
};

}  // namespace akTXN
