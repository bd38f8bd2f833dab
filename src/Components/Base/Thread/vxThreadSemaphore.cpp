/*
 * Builds a counting semaphore on a named POSIX one. The constructor claims a fresh name, creates
 * the semaphore under it and removes the name at once; the semaphore itself lives on through the
 * open handle until the destructor closes it.
 */
#include "Components/Base/Thread/vxThreadSemaphore.h"

#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/Thread/vxThreadInternalError.h"
#include "Components/Base/Thread/vxThreadSystemText.h"
#include "Components/Base/Utility/vxUtilError.h"

namespace vxThread {

namespace {

vxUtil::Error systemError(int errnum)
{
    char buffer[256];
    return vxUtil::Error(1, "%s", systemErrorText(errnum, buffer, sizeof buffer));
}

// A name that no one else holds: that of a fresh temporary file, which is made
// to claim the name and not needed beyond that.
vxString::CString freshName()
{
    vxOS::Filename temporary = vxOS::createTmpFilename();
    if (temporary.fullname().length() == 0)
        throw vxUtil::Error(1, "cannot make a name for a semaphore");
    unlink(temporary.fullname().asUTF8());
    vxString::CString name("/");
    // A portable semaphore name has one leading slash and no other, hence the basename.
    name.append(temporary.basename().asUTF8());
    return name;
}

}  // namespace

struct Semaphore::Record {
    sem_t* semaphore;
};

Semaphore::Semaphore(unsigned int initial)
{
    vxString::CString name = freshName();
    // O_EXCL makes a name already in use an error instead of opening another owner's semaphore.
    sem_t* semaphore = sem_open(name.asChar(), O_CREAT | O_EXCL, 0600, initial);
    if (semaphore == SEM_FAILED)
        throw systemError(errno);
    if (sem_unlink(name.asChar()) != 0) {
        // Saved first, as sem_close may overwrite errno.
        int errnum = errno;
        sem_close(semaphore);
        throw systemError(errnum);
    }
    mRecord = std::make_unique<Record>(Record{semaphore});
}

Semaphore::~Semaphore()
{
    if (sem_close(mRecord->semaphore) != 0) {
        char buffer[256];
        internalError(2, systemErrorText(errno, buffer, sizeof buffer));
    }
}

void Semaphore::wait()
{
    // A signal handler can interrupt sem_wait before it takes a count, so EINTR waits again.
    while (sem_wait(mRecord->semaphore) != 0 && errno == EINTR) {
    }
}

void Semaphore::post()
{
    sem_post(mRecord->semaphore);
}

}  // namespace vxThread
