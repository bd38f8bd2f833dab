/*
 * Records Qt messages in a bounded queue by standing in front of the earlier message handler; one
 * mutex guards the queue and the installation, and readers get copies.
 */
#include "Framework/Platform/Bridge/akAppLog.h"

#include <QCoreApplication>
#include <QDateTime>

#include <deque>
#include <mutex>

namespace {

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::deque<akAppLogLine>& recorded()
{
    static std::deque<akAppLogLine> lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;
bool installed = false;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // The lock ends with this block, before previousHandler runs, so a handler that calls back
        // into this log does not deadlock on the non-recursive mutex.
        const std::lock_guard lock(logMutex());
        std::deque<akAppLogLine>& lines = recorded();
        if (lines.size() == akAppLog::capacity)
            lines.pop_front();
        lines.push_back({QDateTime::currentSecsSinceEpoch(),
                         QString::fromLatin1(context.category ? context.category : "default"),
                         QCoreApplication::applicationPid(), message});
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

void akAppLog::install()
{
    // Held across the swap: a message arriving on another thread waits in record until
    // previousHandler is stored, and so is still passed on.
    const std::lock_guard lock(logMutex());
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(record);
}

std::vector<akAppLogLine> akAppLog::lines()
{
    const std::lock_guard lock(logMutex());
    return {recorded().begin(), recorded().end()};
}

void akAppLog::clear()
{
    const std::lock_guard lock(logMutex());
    recorded().clear();
}
