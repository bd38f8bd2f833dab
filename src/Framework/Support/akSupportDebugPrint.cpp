#include "Framework/Support/akSupportDebugPrint.h"

#include <cstdarg>
#include <cstring>

#include "Framework/Support/akSupportDebug.h"

namespace akSupport {

thread_local vx::vector<const char*> DebugPrint::s_functions;

namespace {

// A name that repeats the one below it (recursion) keeps the indent as it is.
bool topTwoEqual()
{
    const vx::vector<const char*>& names = DebugPrint::s_functions;
    const int n = names.size();
    return n >= 2 && std::strcmp(names[n - 1], names[n - 2]) == 0;
}

}  // namespace

DebugPrint::DebugPrint(const char* function, DebugCode code)
    : mDebug(&Debug::getInstance()), mFunction(function), mCode(code), mEnabled(mDebug->isEnabled(code))
{
}

DebugPrint::~DebugPrint()
{
    // Only a trace that opened a level closes one: a second print, or none,
    // must not unbalance the indent of the traces around it.
    if (!mOpened)
        return;
    if (!topTwoEqual())
        Debug::s_indent -= 2;
    s_functions.pop_back();
}

void DebugPrint::operator()(const char* format, ...)
{
    if (!mEnabled)
        return;
    va_list args;
    va_start(args, format);
    mDebug->vprint(mCode, true, format, args);
    va_end(args);
    if (mOpened)
        return;
    mOpened = true;
    s_functions.push_back(mFunction);
    if (!topTwoEqual())
        Debug::s_indent += 2;
}

}  // namespace akSupport
