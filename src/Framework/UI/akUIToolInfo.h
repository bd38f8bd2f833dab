// akUI::ToolInfo, the factory of one kind of tool.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akUI {

class Tool;

/// Filed in the application's ToolSet under its name at start-up; makes a
/// new tool of its kind whenever that name is invoked.
class ToolInfo {
public:
    explicit ToolInfo(const vxString::CString& name) : mName(name) {}
    virtual ~ToolInfo() = default;
    ToolInfo(const ToolInfo&) = delete;
    ToolInfo& operator=(const ToolInfo&) = delete;

    const vxString::CString& name() const { return mName; }

    virtual bool isApplicable() = 0;
    /// A new tool named name(), owned by the caller.
    virtual Tool* create() = 0;

private:
    const vxString::CString mName;
};

/// The info of a tool that is always applicable and made from its name.
template <class T>
class ToolInfoFor : public ToolInfo {
public:
    using ToolInfo::ToolInfo;
    bool isApplicable() override { return true; }
    Tool* create() override { return new T(name()); }
};

}  // namespace akUI
