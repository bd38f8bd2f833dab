#include "Framework/Platform/Window/akMemoryPressure.h"

#include <QFile>
#include <QSocketNotifier>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Stall time and window in microseconds; an unprivileged process may only
// ask for a window of whole multiples of two seconds.
constexpr char memoryPressureTrigger[] = "some 150000 2000000";

// The kilobytes of one "Name:   1234 kB" line, or -1 when it is missing.
qint64 meminfoKilobytes(const QByteArray& meminfo, const QByteArray& name)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        bool ok = false;
        const qint64 value = line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? value : -1;
    }
    return -1;
}

}  // namespace

bool akMemoryPressure::memoryIsShort(const QByteArray& meminfo)
{
    const qint64 total = meminfoKilobytes(meminfo, "MemTotal");
    const qint64 available = meminfoKilobytes(meminfo, "MemAvailable");
    if (total <= 0 || available < 0)
        return true;
    return available < total / 10;
}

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
    connect(mNotifier, &QSocketNotifier::activated, this, [this] {
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        if (!meminfo.open(QIODevice::ReadOnly) || memoryIsShort(meminfo.readAll()))
            mWarned();
    });
}

akMemoryPressure::~akMemoryPressure()
{
    delete mNotifier;
    if (mFile >= 0)
        ::close(mFile);
}
