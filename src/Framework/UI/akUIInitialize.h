// akUI::initialize, the application framework's module start-up.
#pragma once

namespace akUI {

/// Once per broadcaster: files the framework's own named functions (the
/// scripting bridge's) when the application broadcasts
/// InitializeFunctionsMsg.
void initialize();

}  // namespace akUI
