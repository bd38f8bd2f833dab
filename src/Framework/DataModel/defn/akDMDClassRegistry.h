// akDMD::ClassRegistry, the document model's classes by name, and
// akDMD::RegisterClassesMsg, the broadcast in which modules fill it.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akDMD {

class Class;

/// Made once at start-up and published in the service table, where the
/// create functions and the project reader find it.
class ClassRegistry {
public:
    ClassRegistry() = default;
    /// Deletes every class ever added.
    virtual ~ClassRegistry();

    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    /// Takes ownership. A later class of the same name takes the earlier
    /// one's place; the earlier one lives on for the objects it made.
    void add(Class* objectClass);
    /// The class of that name, or null.
    Class* find(const vxString::CString& name) const;

private:
    vx::map<vxString::CString, Class*> mByName;
    vx::vector<Class*> mOwned;
};

/// Broadcast once at start-up: every module adds its classes to registry().
class RegisterClassesMsg : public akSupport::Broadcaster::Message {
public:
    explicit RegisterClassesMsg(ClassRegistry& registry) : mRegistry(registry) {}
    ClassRegistry& registry() const { return mRegistry; }

private:
    ClassRegistry& mRegistry;
};

}  // namespace akDMD
