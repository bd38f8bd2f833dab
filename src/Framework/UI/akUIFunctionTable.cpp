/*
 * Files callables under their own names and runs them by name, each inside a context of the mode
 * filed with it. Calls resolve names through find, so the sub-table's functions can be run from
 * here too, while add and remove touch this table's own map alone.
 */
#include "Framework/UI/akUIFunctionTable.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/DynamicDispatch/akDYDHandles.h"

#include <cassert>

namespace akUI {

void FunctionTable::add(const Function& entry)
{
    assert(entry.valid() && "a table entry needs a callable");
    mFunctions[entry.function()->name()] = entry;
}

Function FunctionTable::find(const vxString::CString& name) const
{
    auto own = mFunctions.find(name);
    if (own != mFunctions.end())
        return own->second;
    // The sub-table's find consults its own sub-table in turn, if it has one.
    return mSubTable ? mSubTable->find(name) : Function();
}

void FunctionTable::remove(const vxString::CString& name)
{
    mFunctions.erase(name);
}

akDYD::ArgRef FunctionTable::call(akSupport::ContextController* controller, const vxString::CString& name,
                                  const akDYD::Args& args) const
{
    const Function entry = find(name);
    if (!entry.valid())
        throw vxUtil::Error(1, "invalid function called: %s", name.asChar());
    akSupport::Context context(controller, entry.mode());
    if (entry.mode() != akSupport::Context::Bare)
        return entry.function()->call(args);
    // Has to span the call below, because the callable receives the context only as pointer text.
    akDYD::LiveHandle<akSupport::Context> live(&context);
    akDYD::Args withContext;
    withContext.push_back(akDYD::ArgRef(new akDYD::Arg(akDYD::pointerToString(&context))));
    for (const akDYD::ArgRef& arg : args)
        withContext.push_back(arg);
    return entry.function()->call(withContext);
}

}  // namespace akUI
