// akUI::ToolSet, the application's registry of tools and actions.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"

namespace akUI {

class ToolInfo;

/// Filled once, by the modules' handlers of InitializeToolsMsg, and
/// unchanged afterwards. A name may be both a tool and an action; invoking
/// it runs the action. Main thread only.
class ToolSet {
public:
    /// Does one thing and names the tool to continue with: empty resumes
    /// the tool that was current. Gets its own name.
    using Action = vxString::CString (*)(const vxString::CString& name);
    using ToolMap = vx::map<vxString::CString, ToolInfo*>;
    using ActionMap = vx::map<vxString::CString, Action>;

    ToolSet() = default;
    /// Deletes every tool info.
    ~ToolSet();
    ToolSet(const ToolSet&) = delete;
    ToolSet& operator=(const ToolSet&) = delete;

    /// Takes the info; one filed before under its name is deleted.
    void add(ToolInfo* info);
    /// Replaces an action of the same name.
    void add(const vxString::CString& name, Action action);

    const ToolMap& tools() const { return mTools; }
    const ActionMap& actions() const { return mActions; }

private:
    ToolMap mTools;
    ActionMap mActions;
};

}  // namespace akUI
