// akSupport::CallInfo, the table of services looked up by type, and ci(),
// which answers the table that is current.
#pragma once

#include <functional>
#include <typeinfo>

#include "Components/Base/Root/vxSTL/vxTypeInfo.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace akSupport {

/// Services by their exact static type. Services are never passed around:
/// code asks ci() for the current table and looks up what it needs. The
/// table owns none of them; they outlive it.
class CallInfo {
public:
    struct Interface {
        vx::TypeInfo type;
        void* pointer;
    };

    CallInfo();

    /// Appends `service` under T exactly: it is not found under T's bases or
    /// derived classes.
    template <class T>
    void add(T* service)
    {
        mInterfaces.push_back(Interface{typeid(T), service});
    }

    /// Drops every entry of `service` under T, so that a service being
    /// deleted is no longer found.
    template <class T>
    void remove(T* service)
    {
        erase(typeid(T), service);
    }

    /// The first service added under exactly T, or null.
    template <class T>
    T* get() const
    {
        return static_cast<T*>(find(typeid(T)));
    }

private:
    void* find(const vx::TypeInfo& type) const;
    void erase(const vx::TypeInfo& type, const void* pointer);

    vx::vector<Interface> mInterfaces;
};

using CallInfoFunc = std::function<CallInfo&()>;

/// The current table, from the installed provider. Throws
/// std::bad_function_call while no provider is installed.
CallInfo& ci();

/// Installs the provider that ci() calls; the previous one is destroyed.
void setCallInfoFunc(CallInfoFunc func);

}  // namespace akSupport
