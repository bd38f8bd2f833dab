// akUI::initializeFramework, the application framework's own start-up.
#pragma once

namespace akUI {

/// Once per broadcaster: files the framework's own named functions (the
/// scripting bridge's) when the application broadcasts
/// InitializeFunctionsMsg, then starts the host functions and the core
/// functions. The application's default start-up: the tool modules stand
/// above the framework, and akUI::initialize (akUIStartup) starts them too.
void initializeFramework();

}  // namespace akUI
