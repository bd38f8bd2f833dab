// vxUtil::Initializer - module start-up hooks run once by the application.
#pragma once

#include "Components/Base/Utility/vxUtilError.h"

namespace vxUtil {

/// A module's start-up hook. Each one is a static object that registers itself
/// when it is constructed; the application runs every registered hook once
/// with initializeAll() and finalizes them with finalizeAll().
class Initializer {
public:
    /// `name` is not copied and serves only to identify the hook.
    explicit Initializer(const char* name);
    /// Leaves both process-wide lists, so a hook that goes early is never called.
    virtual ~Initializer();

    Initializer(const Initializer&) = delete;
    Initializer& operator=(const Initializer&) = delete;

    virtual Error initialize() = 0;
    virtual void finalize() {}

    const char* name() const { return mName; }

    /// Declares that `initializer` needs `needed` to be initialized before it.
    static void addDependency(Initializer* initializer, Initializer* needed);

    /// Initializes every registered hook, needed ones first and otherwise in
    /// registration order, then forgets the registrations. Every hook runs
    /// even when an earlier one failed; the result is the last failure, or
    /// success. A dependency cycle is reported as code 1 and its hooks still
    /// run, in registration order.
    static Error initializeAll();

    /// Finalizes every initialized hook, most recently initialized first.
    static void finalizeAll();

private:
    const char* mName;
    int mOrder = 0;
};

}  // namespace vxUtil
