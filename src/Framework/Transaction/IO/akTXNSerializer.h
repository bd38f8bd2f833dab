// akTXN::Serializer, the visitor an object describes its members to.
#pragma once

#include "Framework/Transaction/IO/akTXNIO.h"
#include "Framework/Transaction/IO/akTXNRecord.h"
#include "Framework/Transaction/IO/akTXNRestorer.h"

namespace akTXN {

class Object;

/// An object's onTransact describes one level per class:
///     s.doStart(this, restoreFunction or nullptr);
///     Base::onTransact(s);          // the nested level comes first
///     s.member(mValue); ...         // one per undoable member
///     s.doEnd(this);
/// The same description drives taking, restoring and clearing a snapshot.
/// A restore function gets the level's pointer as the Object* given to doStart.
class Serializer {
public:
    virtual ~Serializer() = default;

    virtual void doStart(Object* object, RestoreFunction restore) = 0;
    virtual void doMember(void* member, const UntypedMethods* methods) = 0;
    virtual void doEnd(Object* object) = 0;

    template <class T>
    void member(T& value)
    {
        doMember(&value, &IOMethods<T>::s_methods);
    }
};

}  // namespace akTXN
