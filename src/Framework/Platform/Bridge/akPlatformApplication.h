// akPlatformApplication, the engine application that platform code enters.
#pragma once

#include <functional>

namespace akUI {
class Application;
}

/// The application that every platform entry opens its contexts on and
/// whose named functions, temporary keys and session properties it reaches.
/// The application delegate sets it once the engine exists and clears it
/// before the engine goes; tests set their own. Main thread only.
akUI::Application* akPlatformApplication();
void akSetPlatformApplication(akUI::Application* application);

/// The application; throws std::logic_error, naming `user`, while none is set.
akUI::Application& akRequirePlatformApplication(const char* user);

/// Makes the GL context that the engine draws with current. The engine may
/// make or draw GL objects in any call, so platform code calls this before
/// it enters the engine. The GL view sets the activator once its context
/// exists and clears it when it goes; nothing happens while none is set.
void akSetPlatformGLActivator(std::function<void()> activate);
void akMakePlatformGLCurrent();
