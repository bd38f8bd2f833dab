// akUI::SculptToolInfo<T>, the tool info of a sculpt-stage tool.
#pragma once

#include "Framework/UI/akUIToolInfo.h"

namespace akUI {

/// Always applicable; makes a T from the info's name.
template <class T>
class SculptToolInfo : public ToolInfo {
public:
    using ToolInfo::ToolInfo;
    bool isApplicable() override { return true; }
    Tool* create() override { return new T(name()); }
};

}  // namespace akUI
