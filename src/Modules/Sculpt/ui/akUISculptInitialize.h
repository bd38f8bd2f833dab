// akUI::initializeSculpt, the sculpt module's start-up.
#pragma once

namespace akUI {

/// Once per broadcaster: files the sculpt stage's tools when the application
/// broadcasts InitializeToolsMsg and the module's named functions when it
/// broadcasts InitializeFunctionsMsg.
void initializeSculpt();

}  // namespace akUI
