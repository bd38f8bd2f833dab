/*
 * Maps a numbered code to a variable name and looks that name up in the environment on each call.
 */
#include "Framework/Support/akSupportEnv.h"

#include <cstdlib>

namespace akSupport {

namespace {

// Indexed by EnvVarCode::number(), so the order must match the constants in the header.
const char* const kNames[] = {
    "AK_DEBUG",
    "AK_PLATFORM",
    "AK_MULTITOUCH",
    "AK_WANT_QT_TOOLBAR",
    "AK_PACKETFILE_DEBUG",
    "AK_NO_LOGO",
    "AK_DONT_START_MAXIMIZED",
    "AK_PERF_NUM_MESHES",
    "AK_DEFAULT_TOOL",
    "AK_MOUSE_CAMERA_TRANSITION",
    "AK_UNDO_LIMIT",
    "AK_UNDO_MEMORY_LIMIT",
    "AK_THUMBNAIL_WANT_XRAY",
};

constexpr int kCount = sizeof kNames / sizeof kNames[0];

}  // namespace

const char* env(const EnvVarCode& code)
{
    if (code.number() < 0 || code.number() >= kCount)
        return nullptr;
    return std::getenv(kNames[code.number()]);
}

}  // namespace akSupport
