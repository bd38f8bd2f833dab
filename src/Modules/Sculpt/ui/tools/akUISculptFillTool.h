// akUI::SculptFillTool, the tool "SculptFill".
#pragma once

#include "Framework/UI/akUITool.h"

namespace akUI {

/// Fills the paint of every sculpt object of the document (the first sculpt
/// mesh of each) with the fill colour, once, while it is made; then does
/// nothing until another tool is invoked. No properties, no panel.
class SculptFillTool : public Tool {
public:
    explicit SculptFillTool(const vxString::CString& name);
};

}  // namespace akUI
