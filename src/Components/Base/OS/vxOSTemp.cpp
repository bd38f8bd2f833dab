/*
 * Keeps the application's directory in one static string, which the setter writes and the getter
 * consults before the environment. Each new temporary file asks the getter again, builds a name
 * pattern in that directory and lets mkstemps choose the random part and create the file.
 */
#include "Components/Base/OS/vxOSTemp.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace vxOS {

using vxString::IString;

namespace {

IString& applicationTempDirectory()
{
    static IString directory;
    return directory;
}

}  // namespace

void setTempDirectory(const IString& directory)
{
    applicationTempDirectory() = directory;
}

Filename getTempDirectory()
{
    if (!applicationTempDirectory().isEmpty())
        return Filename(applicationTempDirectory());
    const char* environment = getenv("TMPDIR");
    if (environment && *environment)
        return Filename(IString(environment, vxString::UTF8));
    // Linux's own default; there is no /usr/tmp on a current system.
    return Filename(IString(L"/tmp"));
}

Filename createTmpFilename(IString suffix, const wchar_t* prefix)
{
    // With the suffix "png" and process 42 the pattern's last part is "QRTMP.42XXXXXX.png".
    IString name;
    name.format("%S.%d", prefix && *prefix ? prefix : L"QRTMP", static_cast<int>(getpid()));
    name += IString(L"XXXXXX");
    if (!suffix.isEmpty())
        name += IString(L'.') + suffix;
    const IString pattern = Filename::join(getTempDirectory().fullname(), name);

    const char* utf8 = pattern.asUTF8();
    // mkstemps overwrites the six X in place, so it needs a writable copy with its terminating
    // zero.
    std::vector<char> path(utf8, utf8 + std::strlen(utf8) + 1);
    // The '.' and the suffix's bytes: one more than the suffix's own length.
    const int suffixBytes = suffix.isEmpty() ? 0 : static_cast<int>(suffix.asUTF8StoreSize());
    const int fd = mkstemps(path.data(), suffixBytes);
    if (fd < 0)
        return Filename();
    close(fd);
    return Filename(IString(path.data(), vxString::UTF8));
}

}  // namespace vxOS
