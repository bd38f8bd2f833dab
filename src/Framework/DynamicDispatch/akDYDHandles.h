// Engine objects handed to screens and scripts as text, through handles that
// a registry checks.
#pragma once

#include "Framework/PList/akPLSTItem.h"

#include <cstdint>
#include <typeindex>

namespace akDYD {

/// An engine object that leaves the engine (a Lua interpreter, the context of
/// a call) travels as the text "ptr:" and a handle printed as "%p" would print
/// it. The handle is a number the registry gave out, never an address: text
/// is outside input, and a forged or stale text must not become a pointer.
/// Handles are never reused, so the text of an object that has gone stays
/// dead. Null travels as the text of a null pointer, "ptr:(nil)".
///
/// An object is live from registerLive until unregisterLive (or, for
/// LiveHandle, for the guard's lifetime), under the type it was registered
/// as. Main thread only, like every named call.
namespace handles {

std::uint64_t add(void* object, std::type_index type);
void remove(const void* object);
/// The handle of a live object; 0 for null. Throws vxUtil::Error when the
/// object is not live.
std::uint64_t find(const void* object);
/// The live object of the handle when it was registered as `type`; null for
/// handle 0. Throws vxUtil::Error for a handle that is unknown, dead or of
/// another type, naming the text `text`.
void* resolve(std::uint64_t handle, std::type_index type, const char* text);

}  // namespace handles

template <class T>
void registerLive(T* object)
{
    handles::add(object, typeid(T*));
}

inline void unregisterLive(const void* object)
{
    handles::remove(object);
}

/// Keeps an object live while the guard exists (a context for one call).
/// The type is told by the pointer, so an incomplete type (lua_State) works.
template <class T>
class LiveHandle {
public:
    explicit LiveHandle(T* object) : mObject(object) { registerLive(object); }
    ~LiveHandle() { unregisterLive(mObject); }
    LiveHandle(const LiveHandle&) = delete;
    LiveHandle& operator=(const LiveHandle&) = delete;

private:
    T* mObject;
};

/// A new String item "ptr:<handle>" for a live object (null included);
/// throws vxUtil::Error for an object that is not live.
akPLST::ItemRef pointerToString(const void* object);

/// The handle in an item of the form "ptr:<handle>"; false for any other item.
bool parsePointerText(const akPLST::ConstItemRef& item, std::uint64_t& handle);

/// The object that a "ptr:" text names; null for null, and for an item that
/// is not such a text. Throws vxUtil::Error when the handle is unknown, dead
/// or names an object of another type than T.
template <class T>
T* stringToPointer(const akPLST::ConstItemRef& item);

namespace handles {
// The text of an item for messages; "" when it is no String.
const char* textOf(const akPLST::ConstItemRef& item);
}  // namespace handles

template <class T>
T* stringToPointer(const akPLST::ConstItemRef& item)
{
    std::uint64_t handle = 0;
    if (!parsePointerText(item, handle))
        return nullptr;
    return static_cast<T*>(handles::resolve(handle, typeid(T*), handles::textOf(item)));
}

}  // namespace akDYD
