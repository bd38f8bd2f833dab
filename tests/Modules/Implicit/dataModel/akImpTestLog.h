// Stream 0 of the application output caught in a scratch file, for tests of
// the body's log lines.
#pragma once

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/vxBaseTestSupport.h"

#include <string>

namespace akImpTest {

/// Catches stream 0 while alive, then closes it, as it is while nothing traces.
class LogCapture : private vxTest::ScratchFolder {
public:
    LogCapture() { stream().open(path("log.txt"), false); }
    ~LogCapture() { stream().close(); }

    std::string text() const { return readText("log.txt"); }
    bool has(const std::string& line) const { return text().find(line) != std::string::npos; }

    static vxOS::AppOutputStream& stream() { return (*vxOS::AppOutput::getInstance())[0]; }
};

}  // namespace akImpTest
