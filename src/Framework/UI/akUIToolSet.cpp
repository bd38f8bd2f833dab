#include "Framework/UI/akUIToolSet.h"

namespace akUI {

ToolSet::~ToolSet()
{
    for (auto& entry : mTools)
        delete entry.second;
}

void ToolSet::add(ToolInfo* info)
{
    ToolInfo*& slot = mTools[info->name()];
    if (slot != info)
        delete slot;
    slot = info;
}

void ToolSet::add(const vxString::CString& name, Action action)
{
    mActions[name] = action;
}

ToolInfo* ToolSet::findTool(const vxString::CString& name) const
{
    auto found = mTools.find(name);
    return found == mTools.end() ? nullptr : found->second;
}

ToolSet::Action ToolSet::findAction(const vxString::CString& name) const
{
    auto found = mActions.find(name);
    return found == mActions.end() ? nullptr : found->second;
}

}  // namespace akUI
