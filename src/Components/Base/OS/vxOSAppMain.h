// vxOS::AppMain, where the running application lives.

#pragma once

#include "Components/Base/String/vxStringIString.h"

namespace vxOS {

/// The directory of the running executable, found on first use.
class AppMain {
public:
    static AppMain* getInstance();

    /// The directory that holds the running executable; empty when the system
    /// cannot tell, and then asked again on the next call.
    const vxString::IString& getBaseLocation();

    /// The directory the engine's own files are found from: the base location.
    /// The argument is not used.
    const vxString::IString& getRuntimeDirectory(const char* unused = nullptr);

private:
    AppMain() = default;

    vxString::IString baseLocation;
    vxString::IString runtimeDirectory;
};

}  // namespace vxOS
