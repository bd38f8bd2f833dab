// vxOS::AppOutput, the process-wide text outputs.

#pragma once

#include "Components/Base/OS/vxOSAppOutputStream.h"

namespace vxOS {

/// Four unbuffered output streams, numbered 0 to 3, closed until opened.
/// Stream 0 is the application's output: every debug and timing line goes
/// there, and code handed an AppOutput prints to it.
class AppOutput {
public:
    static constexpr int kStreams = 4;

    static AppOutput* getInstance();

    /// Stream 0 to 3.
    AppOutputStream& operator[](int index);

private:
    AppOutput();

    AppOutputStream streams[kStreams];
};

}  // namespace vxOS
