// The viewer's lines in the print client's log, printf-style.
#pragma once

#include "Zuvoroda/Client/ZuvorodaLog.h"

#include <QString>

#define MVIEW_LOG(...) ZuvorodaLog(__FILE__, __LINE__, QString::asprintf(__VA_ARGS__))
