#include "Components/Base/OS/vxOSAppMain.h"

#include "Components/Base/OS/vxOSFilename.h"

#include <unistd.h>

#include <string>

namespace vxOS {

using vxString::IString;

namespace {

// The path of the running executable as the system spells it; empty when it
// cannot be read.
std::string executablePath()
{
    // readlink truncates without saying so: grow until the path fits.
    std::string path(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

AppMain* AppMain::getInstance()
{
    static AppMain instance;
    return &instance;
}

const IString& AppMain::getBaseLocation()
{
    if (baseLocation.isEmpty()) {
        const std::string path = executablePath();
        if (!path.empty())
            baseLocation = Filename(IString(path.c_str(), vxString::Locale)).dirname();
    }
    return baseLocation;
}

const IString& AppMain::getRuntimeDirectory(const char*)
{
    if (runtimeDirectory.isEmpty())
        runtimeDirectory = getBaseLocation();
    return runtimeDirectory;
}

}  // namespace vxOS
