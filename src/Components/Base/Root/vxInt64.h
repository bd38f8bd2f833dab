// Decimal text of 64-bit integers, as the ASCII packet-file encoding writes
// and reads them.
//
// Each converter owns three static 28-byte buffers (any 64-bit value with its
// sign and NUL fits); the caller picks one by number, 0 to 2, so three results
// of the same converter can be held at once. The next call with the same
// number overwrites that buffer, also from another thread.

#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The value as "%lld" prints it, in buffer n; null when n is not 0, 1 or 2.
const char* int64ToAscii(int64_t value, int n);

// The value as "%llu" prints it, in buffer n of its own three; null when n is
// not 0, 1 or 2.
const char* uint64ToAscii(uint64_t value, int n);

// The number at the start of the text after blanks, read as "%lld" and "%llu"
// read it; 0 when the text (or a null pointer) does not start with a number.
// Values beyond the type's range give its largest or smallest value.
int64_t asciiToInt64(const char* text);
uint64_t asciiToUInt64(const char* text);

#ifdef __cplusplus
}
#endif
