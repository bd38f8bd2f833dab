// Object print, read and write.
//
// Binary stream of one object:
//   class name bytes, NUL           (at most 98 characters)
//   the class's body                (its read and write methods)
// Integers are 32-bit two's complement and doubles 64-bit IEEE 754, both
// big-endian. Nested objects are complete object streams. There is no
// header, length or checksum: a body is read back by its own class.
//
// Text goes through the print hook one line at a time (100-byte buffer).
#pragma once

#include "Components/ZQ/src/zq_records.h"

#include <cstdio>

// Prints "CLASS: <name>\n", then the class's print at this level (level 0:
// the class line only). -1 for NULL, id 0 or no class record.
int zq_print(zq_ob* obj, int level);
// Objects nest at most this deep in a stream, the outermost at level 1.
// Reading, and every call that walks an object's members, recurses once a
// level: at this depth all of them fit in half a megabyte of stack even
// under the sanitizers.
enum { ZQ_STREAM_DEPTH_MAX = 256 };

// Writes the class name with its NUL, then the body; -1 on any failure,
// among them an object nested deeper than ZQ_STREAM_DEPTH_MAX.
int zq_write(zq_ob* obj, FILE* file);
// Reads one object; NULL for a bad name, an unknown class or a failed body,
// and, without reading anything, for an object nested deeper than
// ZQ_STREAM_DEPTH_MAX.
zq_ob* zq_read(FILE* file);

// Each answers the number of items transferred.
int zq_fread_ints(int* buf, int n, FILE* file);
int zq_fread_doubles(double* buf, int n, FILE* file);
int zq_fwrite_ints(const int* buf, int n, FILE* file);
int zq_fwrite_doubles(const double* buf, int n, FILE* file);

// Reads one int; 0 on success, -1 on a short read.
int zq_fread_int(FILE* file, int* value);
// Reads n doubles into a new array (zq_al_dbl). The array grows with what
// the stream actually holds, so a huge count in a short stream fails at its
// end instead of allocating for the count. NULL on a short read or n < 1.
double* zq_fread_dbl_array(FILE* file, int n);

// Formats one line (at most 99 characters) and passes it to the print hook.
int zq_prf(const char* format, ...) __attribute__((format(printf, 1, 2)));
