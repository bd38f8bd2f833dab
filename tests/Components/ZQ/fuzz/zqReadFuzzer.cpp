// libFuzzer entry over the kernel's object reader: any bytes, read as one
// object stream, must give an object or NULL, never a crash, a hang or an
// outsized allocation. An object that reads is then written and read back,
// copied, compared, checked, printed and freed, each of which walks all that
// the reader built; what it wrote must read again.
// The test build replays the corpus in tests/data/ZQ/corpus through the same
// function.

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int ignoreText(const char*)
{
    return 0;
}

zq_ob* readBytes(const void* data, size_t size)
{
    FILE* file = fmemopen(const_cast<void*>(data), size, "rb");
    if (!file)
        return NULL;
    zq_ob* obj = zq_read(file);
    fclose(file);
    return obj;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    zq_init();
    zq_init_prstr(ignoreText);
    zq_ob* obj = readBytes(data, size);
    if (!obj)
        return 0;

    char* written = NULL;
    size_t length = 0;
    FILE* out = open_memstream(&written, &length);
    const bool wrote = out && zq_write(obj, out) == 0;
    if (out)
        fclose(out);
    zq_ob* back = wrote ? readBytes(written, length) : NULL;
    free(written);
    if (wrote && !back)
        abort();

    zq_ob* copy = zq_copy(obj);
    zq_compare(obj, copy);
    zq_check(obj);
    zq_print(obj, ZQ_STREAM_DEPTH_MAX + 1);
    zq_size(obj);
    zq_delete(&copy);
    zq_delete(&back);
    zq_delete(&obj);
    return 0;
}
