// Taking, restoring and clearing an object's snapshot.
#pragma once

namespace akTXN {

class MgrData;
class Object;
class Serialization;

/// Describes the object's members into a new snapshot made by the data's
/// factory and registered in its snapshot set. A factory's exception reaches
/// the caller; nothing is then recorded.
class SerializeObject {
public:
    explicit SerializeObject(MgrData& data) : mData(data) {}
    Serialization* operator()(Object* object);

private:
    MgrData& mData;
};

/// Puts the snapshot's member values back, then calls onTxnRestored.
class RestoreObject {
public:
    explicit RestoreObject(MgrData& data) : mData(data) {}
    void operator()(Object* object, Serialization* snapshot);

private:
    MgrData& mData;
};

/// Releases what the members hold (references, pointers, containers), as for
/// an object that stops being extant.
class ClearObject {
public:
    explicit ClearObject(MgrData& data) : mData(data) {}
    void operator()(Object* object);

private:
    MgrData& mData;
};

}  // namespace akTXN
