// akUI::Function and akUI::FunctionTable, the engine's named functions.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/DynamicDispatch/akDYDFunction.h"
#include "Framework/Support/akSupportContext.h"

namespace akUI {

/// A table entry: a callable and the context mode its callers must open
/// around it. An empty entry has no callable and mode Momentary.
class Function {
public:
    Function() = default;
    Function(vx::Reference<akDYD::Function> function, akSupport::Context::Mode mode)
        : mFunction(std::move(function)), mMode(mode)
    {
    }

    bool valid() const { return bool(mFunction); }
    vx::Reference<akDYD::Function> function() const { return mFunction; }
    akSupport::Context::Mode mode() const { return mMode; }

private:
    vx::Reference<akDYD::Function> mFunction;
    akSupport::Context::Mode mMode = akSupport::Context::Momentary;
};

/// Named functions by name (byte-wise, case-sensitive), with one level of
/// delegation: a name this table lacks is looked up in the sub-table, which
/// the application points at the current tool's table. The sub-table is
/// borrowed; whoever sets it resets it before it goes. Main thread only.
class FunctionTable {
public:
    FunctionTable() = default;
    FunctionTable(const FunctionTable&) = delete;
    FunctionTable& operator=(const FunctionTable&) = delete;

    /// Files the entry under its callable's name, replacing an entry of that
    /// name. The entry must have a callable.
    void add(const Function& entry);
    /// This table's entry, else the sub-table's; an empty entry when neither
    /// has the name.
    Function find(const vxString::CString& name) const;
    /// Erases this table's own entry of the name, if any.
    void remove(const vxString::CString& name);
    void setSubTable(FunctionTable* table) { mSubTable = table; }

    /// Runs the named function inside a context of its mode on `controller`
    /// and returns its result. An entry in mode Bare gets the context's
    /// "ptr:" text in front of the arguments. An unknown name throws
    /// vxUtil::Error "invalid function called: <name>", as do the callable's
    /// own errors.
    akDYD::ArgRef call(akSupport::ContextController* controller, const vxString::CString& name,
                       const akDYD::Args& args) const;

private:
    vx::map<vxString::CString, Function> mFunctions;
    FunctionTable* mSubTable = nullptr;
};

}  // namespace akUI
