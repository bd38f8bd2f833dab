/*
 * Two process-wide slots link platform code to the engine: the application pointer and the
 * callable that makes its GL context current.
 */
#include "Framework/Platform/Bridge/akPlatformApplication.h"

#include <stdexcept>
#include <string>

namespace {
// Borrowed and not deleted here, so it must be cleared before its target goes.
akUI::Application* s_platformApplication = nullptr;
std::function<void()> s_platformGLActivator;
}  // namespace

akUI::Application* akPlatformApplication()
{
    return s_platformApplication;
}

void akSetPlatformApplication(akUI::Application* application)
{
    s_platformApplication = application;
}

akUI::Application& akRequirePlatformApplication(const char* user)
{
    if (!s_platformApplication)
        throw std::logic_error(std::string(user) + ": no engine application");
    return *s_platformApplication;
}

void akSetPlatformGLActivator(std::function<void()> activate)
{
    s_platformGLActivator = std::move(activate);
}

void akMakePlatformGLCurrent()
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (s_platformGLActivator)
        s_platformGLActivator();
}
