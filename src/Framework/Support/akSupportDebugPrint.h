// akSupport::DebugPrint, the scoped tracer of one function.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/Support/akSupportDebugCode.h"

namespace akSupport {

class Debug;

/// Made on the stack of a traced function, printed once at once and let go
/// at the function's end:
///     DebugPrint trace("UndoManager::undo", kDebugUndo);
///     trace("%d states", n);
/// Everything printed by the callees is indented two more spaces; a function
/// tracing itself again (recursion) stays at the level of its first nested
/// line. A trace whose code is off at construction does nothing at all.
/// Traces on different threads indent independently.
class DebugPrint {
public:
    /// `function` is not copied: pass a literal.
    DebugPrint(const char* function, DebugCode code);
    ~DebugPrint();
    DebugPrint(const DebugPrint&) = delete;
    DebugPrint& operator=(const DebugPrint&) = delete;

    /// Prints one line; the first print opens the trace's indent level.
    void operator()(const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// The names of the calling thread's traces whose lines are open,
    /// innermost last.
    static thread_local vx::vector<const char*> s_functions;

private:
    Debug* mDebug;
    const char* mFunction;
    DebugCode mCode;
    bool mEnabled;
    bool mOpened = false;
};

}  // namespace akSupport
