// akTXN::Algorithm, the object operations the engine's passes share.
#pragma once

namespace akTXN {

class MgrData;
class Object;

class Algorithm {
public:
    explicit Algorithm(MgrData& data) : mData(data) {}

    /// onTxnDestroyed, clear the members, account the object's size, make it
    /// non-extant. Kept in memory.
    void destroy(Object* object);
    /// Gives up the accounted size and deletes the object; false when it
    /// refuses (a referenced object), which then stays alive.
    bool deleteObject(Object* object);
    void makeExtant(Object* object);
    void makeNonExtant(Object* object);
    void restoredNotice(Object* object);
    void modifiedNotice(Object* object);
    void lock(Object* object);
    void unlock(Object* object);

private:
    // Sets the accounted size, moving the memory overhead by the difference.
    void account(Object* object, int size);

    MgrData& mData;
};

}  // namespace akTXN
