#include "Framework/Platform/Window/akMemoryPressure.h"

#include <QSocketNotifier>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Stall time and window in microseconds; an unprivileged process may only
// ask for a window of whole multiples of two seconds.
constexpr char memoryPressureTrigger[] = "some 150000 2000000";

}  // namespace

akMemoryPressure::akMemoryPressure(std::function<void()> warned, QObject* parent)
    : QObject(parent), mWarned(std::move(warned))
{
    mFile = ::open("/proc/pressure/memory", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (mFile < 0)
        return;
    if (::write(mFile, memoryPressureTrigger, std::strlen(memoryPressureTrigger) + 1) < 0) {
        ::close(mFile);
        mFile = -1;
        return;
    }
    // The kernel signals a crossed threshold as priority data.
    mNotifier = new QSocketNotifier(mFile, QSocketNotifier::Exception, this);
    connect(mNotifier, &QSocketNotifier::activated, this, [this] { mWarned(); });
}

akMemoryPressure::~akMemoryPressure()
{
    delete mNotifier;
    if (mFile >= 0)
        ::close(mFile);
}
