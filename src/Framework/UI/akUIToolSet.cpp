/*
 * Files tool infos, which it owns, and plain action functions by name.
 */
#include "Framework/UI/akUIToolSet.h"

#include "Framework/UI/akUIToolInfo.h"

namespace akUI {

ToolSet::~ToolSet()
{
    for (auto& entry : mTools)
        delete entry.second;
}

void ToolSet::add(ToolInfo* info)
{
    ToolInfo*& filed = mTools[info->name()];
    // Filing the same info again must not delete it; a new entry starts null, and deleting null
    // does nothing.
    if (filed != info)
        delete filed;
    filed = info;
}

void ToolSet::add(const vxString::CString& name, Action action)
{
    mActions[name] = action;
}

}  // namespace akUI
