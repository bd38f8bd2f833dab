// ioPacketFileError, the packet-file engine's diagnostics.

#pragma once

/// Formats a diagnostic (printf rules, at most 1,023 characters) and writes
/// it to standard error, or hands it to the installed message hook.
void ioPacketFileError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Installs a hook that receives every diagnostic text in place of standard
/// error; null restores standard error. Returns the previous hook.
using ioPacketFileMessageHook = void (*)(const char* text);
ioPacketFileMessageHook ioPacketFileSetMessageHook(ioPacketFileMessageHook hook);
