// ZuvorodaScriptWorkers, the native side of the prologue's `Worker`: each
// worker runs one posted mesh script in a runner process of its own
// (ZuvorodaScriptProcess) and hands the result back to the page.
#pragma once

#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"

#include <QJSValue>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ZuvorodaScriptSandbox;

/// The posted message is the JSON text {"mesh": {"v_file", "f_file",
/// "__matIndex_file", "__flag_file"}, "context": {...}, "script": text}.
/// The four mesh files are read when the message is taken, and only when
/// they are exactly the four files of the private script folder, so a
/// script cannot name another file, nor a later mesh's files take their
/// place. The worker answers the mesh's JSON after the script or
/// {"message": error}, through the worker's `onmessage` as {data: text}, on
/// the page's thread. A terminated worker answers nothing. Lives on the
/// page's thread, which never waits on a worker.
class ZuvorodaScriptWorkers {
public:
    /// At most this many workers run at once; a post past it answers an
    /// error.
    static constexpr std::size_t maxRunning = 4;

    /// `hooks` is the prologue's value, whose `take` and `deliver` reach the
    /// page's workers. Workers get the page's time limit, `memoryLimit` and
    /// `prologue`.
    ZuvorodaScriptWorkers(ZuvorodaScriptSandbox& page, QString prologue, const QJSValue& hooks);
    /// Ends the running workers.
    ~ZuvorodaScriptWorkers();

    /// Carries out and empties the queued requests; after each evaluation
    /// on the page.
    void takeRequests();

    void setMemoryLimit(qint64 limit) { mMemoryLimit = limit; }
    qint64 memoryLimit() const { return mMemoryLimit; }

private:
    struct Run {
        std::uint64_t serial = 0;
        int worker = 0;
        /// None for a run refused at once.
        std::unique_ptr<ZuvorodaScriptProcess> process;
    };
    void post(int worker, const QString& message);
    void terminate(int worker);
    void answer(std::uint64_t serial, const QString& result);
    void deliver(std::uint64_t serial, const QString& result);

    ZuvorodaScriptSandbox& mPage;
    QString mPrologue;
    QJSValue mHooks;
    QJSValue mTake;
    QJSValue mDeliver;
    qint64 mMemoryLimit = ZuvorodaScriptProcess::defaultMemoryLimit;
    std::vector<std::unique_ptr<Run>> mRuns;
    std::uint64_t mSerial = 0;
    // Receives the answers, each in an event of its own.
    QObject mReceiver;
};

/// The private (0700) folder of the mesh files that workers read; made on
/// first use and removed at exit. Empty when it cannot be made.
QString zuvorodaScriptFolder();
