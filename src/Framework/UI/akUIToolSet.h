// akUI::ToolInfo and akUI::ToolSet, the application's registry of tools and
// actions.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"

namespace akUI {

class Tool;

/// The factory of one tool kind.
class ToolInfo {
public:
    explicit ToolInfo(const vxString::CString& name) : mName(name) {}
    virtual ~ToolInfo() = default;
    ToolInfo(const ToolInfo&) = delete;
    ToolInfo& operator=(const ToolInfo&) = delete;

    const vxString::CString& name() const { return mName; }
    virtual bool isApplicable() = 0;
    /// A new tool, owned by the caller.
    virtual Tool* create() = 0;

private:
    vxString::CString mName;
};

/// Filled once during start-up (InitializeToolsMsg). An action takes its own
/// name and answers the tool to continue with (empty: resume the current).
class ToolSet {
public:
    using Action = vxString::CString (*)(const vxString::CString& name);

    ToolSet() = default;
    /// Deletes every info.
    ~ToolSet();
    ToolSet(const ToolSet&) = delete;
    ToolSet& operator=(const ToolSet&) = delete;

    /// Owns the info; replaces (and deletes) one of the same name.
    void add(ToolInfo* info);
    void add(const vxString::CString& name, Action action);

    ToolInfo* findTool(const vxString::CString& name) const;
    Action findAction(const vxString::CString& name) const;

private:
    vx::map<vxString::CString, Action> mActions;
    vx::map<vxString::CString, ToolInfo*> mTools;
};

}  // namespace akUI
