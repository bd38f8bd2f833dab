// akSupport::env(), the engine's named environment switches.
#pragma once

namespace akSupport {

/// The number of one of the thirteen known environment variables.
class EnvVarCode {
public:
    constexpr explicit EnvVarCode(int number) : mNumber(number) {}
    constexpr int number() const { return mNumber; }

private:
    int mNumber;
};

inline constexpr EnvVarCode kEnvDebug{0};                  // "AK_DEBUG"
inline constexpr EnvVarCode kEnvPlatform{1};               // "AK_PLATFORM": "Qt", "iPhone", "Cocoa" or "Android"
inline constexpr EnvVarCode kEnvMultitouch{2};             // "AK_MULTITOUCH"
inline constexpr EnvVarCode kEnvWantQtToolbar{3};          // "AK_WANT_QT_TOOLBAR"
inline constexpr EnvVarCode kEnvPacketFileDebug{4};        // "AK_PACKETFILE_DEBUG"
inline constexpr EnvVarCode kEnvNoLogo{5};                 // "AK_NO_LOGO"
inline constexpr EnvVarCode kEnvDontStartMaximized{6};     // "AK_DONT_START_MAXIMIZED"
inline constexpr EnvVarCode kEnvPerfNumMeshes{7};          // "AK_PERF_NUM_MESHES": decimal
inline constexpr EnvVarCode kEnvDefaultTool{8};            // "AK_DEFAULT_TOOL"
inline constexpr EnvVarCode kEnvMouseCameraTransition{9};  // "AK_MOUSE_CAMERA_TRANSITION"
inline constexpr EnvVarCode kEnvUndoLimit{10};             // "AK_UNDO_LIMIT": decimal, undo states
inline constexpr EnvVarCode kEnvUndoMemoryLimit{11};       // "AK_UNDO_MEMORY_LIMIT": decimal, bytes
inline constexpr EnvVarCode kEnvThumbnailWantXray{12};     // "AK_THUMBNAIL_WANT_XRAY": presence only

/// The variable's value, owned by the process environment, or null when it
/// is unset or the number is not one of the thirteen. An empty value is set.
/// Readers take numbers as atoi() does, so letters read as 0.
const char* env(const EnvVarCode& code);

}  // namespace akSupport
