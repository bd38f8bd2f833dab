// akUI::initializeAppUI and akUI::initializeAppTools, the application
// module's start-up.
#pragma once

namespace akUI {

/// Once per broadcaster: files the application's named functions when the
/// application broadcasts InitializeFunctionsMsg, and answers every new
/// document's InitializeElementsMsg with PlasmorElements.
void initializeAppUI();

/// Once per broadcaster: adds the tools "Debug", "Empty" and "Performance"
/// when the application broadcasts InitializeToolsMsg.
void initializeAppTools();

}  // namespace akUI
