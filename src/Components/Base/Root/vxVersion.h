// Build identifiers, written by the build with new values each time (see
// cmake/BuildIdentifiers.cmake). The application's version information
// reports the last three.

#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The build's cut: year, month, day, hour and minute as twelve digits.
extern char gCutIdentifier[13];

// The same moment as five space-separated fields, "2024 03 01 17 45".
extern const char gBuildDate[];

// The source revision as 40 lower-case hexadecimal digits; all zeros when the
// build was not made from a git checkout.
extern const char gBuildCommitID[];

// The build moment in seconds since 1970-01-01 UTC.
extern const int32_t gBuildTime;

#ifdef __cplusplus
}
#endif
