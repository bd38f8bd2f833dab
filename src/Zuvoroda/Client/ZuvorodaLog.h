// ZuvorodaLog, the print client's log.
#pragma once

#include <QString>

/// The client's log: it prints nothing in this system.
inline void ZuvorodaLog(const char* /*file*/, int /*line*/, const QString& /*message*/) {}
