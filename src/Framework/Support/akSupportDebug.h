// akSupport::Debug, the process's switchable debug channels.
#pragma once

#include <cstdarg>

#include "Components/Base/OS/vxOSDebugChannel.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Support/akSupportDebugCode.h"

namespace akSupport {

/// One channel per debug code, all off at start. A code's channel is its own
/// until another library's channel is provided for it. Codes must lie in 0
/// to 48. Providing and linking channels and switching codes belong to the
/// main thread; printing and tracing are safe from any thread, and each
/// thread indents its own traces.
class Debug {
public:
    /// Created on first use, with tracing off.
    static Debug& getInstance();

    Debug(const Debug&) = delete;
    Debug& operator=(const Debug&) = delete;

    /// While tracing is on, the engine's trace and timing lines (stream 0 of
    /// the application output) go to standard output; off, they are dropped
    /// unless the stream was pointed elsewhere. Switching a code on turns it on.
    void setTracing(bool on);
    bool tracing() const;

    /// Switch the code's channel and its linked channel, then send
    /// sigCodeChanged, even when nothing changed.
    void enable(DebugCode code);
    void disable(DebugCode code);
    bool isEnabled(DebugCode code) const;

    /// Makes `channel` the code's channel; it must outlive every use of the code.
    void provideChannel(DebugCode code, vxOS::DebugChannel& channel);
    /// Switches `channel` along with the code's channel, as the resource
    /// cache's own channel follows "Resources"; the caller keeps it alive.
    void linkChannel(DebugCode code, vxOS::DebugChannel& channel);

    /// Names for people; "~ unknown ~" for a number outside the table.
    static vxString::CString describe(DebugCode code);
    static vxString::CString getActionDescription(DebugAction action);

    /// printf-style on the code's channel, indented, without a line end.
    void print_(DebugCode code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    /// The common printer: nothing is formatted while the channel is off.
    void vprint(DebugCode code, bool lineEnd, const char* format, va_list args);

    vxRTB::SignalArg<DebugCode> sigCodeChanged;
    vxRTB::SignalArg<DebugAction> sigAction;

private:
    friend class DebugPrint;

    Debug();
    void setEnabled(DebugCode code, bool on);

    vx::vector<vxOS::DebugChannel*> mChannels;
    vx::vector<vxOS::DebugChannel> mOwnChannels;
    vx::vector<vxOS::DebugChannel*> mLinkedChannels;
    static thread_local int s_indent;
};

}  // namespace akSupport
