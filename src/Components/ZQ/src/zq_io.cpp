/*
 * Writes kernel objects to binary streams, reads them back and prints them. A stored object is its
 * class name with the closing NUL, followed by whatever the class's own write routine emits;
 * reading looks the name up, creates an object of that class and lets the class's read routine
 * fill it. Numbers are big-endian in the file, 4 bytes for an int and 8 for a double. All stream
 * and print traffic goes through the hooks, so while a hook is NULL nothing is transferred.
 */
#include "Components/ZQ/src/zq_io.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_object.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

enum { NAME_BUFFER = 100, LINE_BUFFER = 100 };

// Swapping is its own inverse, so the same function serves reading and writing. The int 1 is
// stored as the bytes 00 00 00 01 on either kind of machine.
uint32_t to_big32(uint32_t v)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(v);
#else
    return v;
#endif
}

uint64_t to_big64(uint64_t v)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(v);
#else
    return v;
#endif
}

// Nested objects are read and written by recursion through their
// container's methods: the depth of the calls under way on this thread
// bounds it.
thread_local int read_depth = 0;
thread_local int write_depth = 0;

zq_ob* read_object(FILE* file)
{
    char name[NAME_BUFFER];
    int i = 0;
    // The hundredth byte fails even when it is the NUL.
    for (;; ++i) {
        // The name is read byte by byte because its length is not stored and the class's data
        // follows the NUL directly. The NUL may come at index 98 at the latest, so a name has at
        // most 98 characters.
        if (zq_fread(&name[i], 1, 1, file) != 1 || i == NAME_BUFFER - 1)
            return NULL;
        if (name[i] == '\0')
            break;
    }
    int id = zq_id(name);
    zq_class_record* rec = zq_get_class_record(id);
    if (id == 0 || !rec || !rec->read)
        return NULL;
    zq_ob* obj = zq_create(id);
    if (!obj)
        return NULL;
    // A partly read object is not handed out. The return below relies on zq_delete clearing obj.
    if (rec->read(file, obj) != 0)
        zq_delete(&obj);
    return obj;
}

}  // namespace

int zq_prf(const char* format, ...)
{
    char line[LINE_BUFFER];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 99 characters plus the NUL.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return zq_prstr ? zq_prstr(line) : 0;
}

int zq_print(zq_ob* obj, int level)
{
    if (!obj || obj->id == 0)
        return -1;
    zq_class_record* rec = zq_get_class_record(obj->id);
    if (!rec)
        return -1;
    char line[1024];
    snprintf(line, sizeof line, "CLASS: %s\n", rec->name ? rec->name : "");
    if (zq_prstr)
        zq_prstr(line);
    // Level 0 stops after the class line; other levels add the class's own print routine, if it
    // has one.
    if (level == 0)
        return 0;
    return rec->print ? rec->print(obj, level) : 0;
}

int zq_write(zq_ob* obj, FILE* file)
{
    if (!obj || !file || !zq_fwrite)
        return -1;
    zq_class_record* rec = zq_get_class_record(obj->id);
    if (!rec || !rec->name || !rec->write)
        return -1;
    int len = (int)strnlen(rec->name, NAME_BUFFER);
    // What zq_read would refuse is not written either.
    if (len >= NAME_BUFFER - 1 || write_depth >= ZQ_STREAM_DEPTH_MAX)
        return -1;
    // len + 1 includes the NUL, which read_object needs to find the end of the name.
    if (zq_fwrite(rec->name, 1, len + 1, file) != len + 1)
        return -1;
    ++write_depth;
    int result = rec->write(obj, file);
    --write_depth;
    return result;
}

zq_ob* zq_read(FILE* file)
{
    // The depth is tested before it is raised, so exactly ZQ_STREAM_DEPTH_MAX levels can be open
    // at once.
    if (!file || !zq_fread || read_depth >= ZQ_STREAM_DEPTH_MAX)
        return NULL;
    // The count is kept here rather than in read_object, whose many early returns would each have
    // to lower it.
    ++read_depth;
    zq_ob* obj = read_object(file);
    --read_depth;
    return obj;
}

int zq_fread_ints(int* buf, int n, FILE* file)
{
    if (!buf || n <= 0 || !zq_fread)
        return 0;
    int got = zq_fread(buf, 4, n, file);
    // Only the items that arrived are converted. After a short read the rest of buf is not in host
    // order, so callers must compare the returned count with n.
    for (int i = 0; i < got; ++i) {
        uint32_t v;
        memcpy(&v, &buf[i], 4);
        v = to_big32(v);
        memcpy(&buf[i], &v, 4);
    }
    return got;
}

int zq_fread_doubles(double* buf, int n, FILE* file)
{
    if (!buf || n <= 0 || !zq_fread)
        return 0;
    int got = zq_fread(buf, 8, n, file);
    for (int i = 0; i < got; ++i) {
        // The swap is done on an integer, since file-order bytes loaded as a double could be a NaN
        // pattern that does not survive copying.
        uint64_t v;
        memcpy(&v, &buf[i], 8);
        v = to_big64(v);
        memcpy(&buf[i], &v, 8);
    }
    return got;
}

int zq_fwrite_ints(const int* buf, int n, FILE* file)
{
    if (!buf || !zq_fwrite)
        return 0;
    // Each item is swapped in a local copy, which leaves the caller's buffer untouched. On failure
    // the result is the number of items written before it.
    for (int i = 0; i < n; ++i) {
        uint32_t v;
        memcpy(&v, &buf[i], 4);
        v = to_big32(v);
        if (zq_fwrite(&v, 4, 1, file) != 1)
            return i;
    }
    return n > 0 ? n : 0;
}

int zq_fwrite_doubles(const double* buf, int n, FILE* file)
{
    if (!buf || !zq_fwrite)
        return 0;
    for (int i = 0; i < n; ++i) {
        uint64_t v;
        memcpy(&v, &buf[i], 8);
        v = to_big64(v);
        if (zq_fwrite(&v, 8, 1, file) != 1)
            return i;
    }
    return n > 0 ? n : 0;
}

int zq_fread_int(FILE* file, int* value)
{
    return zq_fread_ints(value, 1, file) == 1 ? 0 : -1;
}

// Reads n doubles into an array that grows as data arrives, so a large n with little data behind
// it does not allocate everything at once. On success the capacity is exactly n, and the caller
// frees the array with zq_dal_dbl and that n.
double* zq_fread_dbl_array(FILE* file, int n)
{
    enum { CHUNK = 4096 };
    if (n < 1)
        return NULL;
    int capacity = n < CHUNK ? n : CHUNK;
    double* array = zq_al_dbl(capacity);
    int have = 0;
    while (array) {
        int want = n - have < capacity - have ? n - have : capacity - have;
        if (zq_fread_doubles(array + have, want, file) != want)
            break;
        have += want;
        if (have == n)
            return array;
        if (have == capacity) {
            // Doubles until the next step would pass n, then takes n itself: for n = 10000 the
            // capacities are 4096, 8192, 10000. Comparing with n / 2 also keeps 2 * capacity from
            // overflowing.
            int grown = capacity <= n / 2 ? 2 * capacity : n;
            double* bigger = zq_al_dbl(grown);
            if (!bigger)
                break;
            memcpy(bigger, array, sizeof(double) * have);
            zq_dal_dbl(&array, capacity);
            array = bigger;
            capacity = grown;
        }
    }
    // Short reads and failed allocations all end here, where array is either NULL or the block of
    // the current capacity.
    zq_dal_dbl(&array, capacity);
    return NULL;
}
