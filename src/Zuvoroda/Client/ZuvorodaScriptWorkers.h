// ZuvorodaScriptWorkers, the native side of the prologue's `Worker`: each
// worker runs one posted mesh script on a thread of its own, in a sandbox of
// its own, and hands the result back to the page.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ZuvorodaScriptSandbox;

/// The posted message is the JSON text {"mesh": {"v_file", "f_file",
/// "__matIndex_file", "__flag_file"}, "context": {...}, "script": text}.
/// The worker reads the four mesh files, and only when they are exactly the
/// four files of the private script folder, so a script cannot name another
/// file. It answers the mesh's JSON after the script or {"message": error},
/// through the worker's `onmessage` as {data: text}, on the page's thread.
/// A terminated worker answers nothing. Lives on the page's thread.
class ZuvorodaScriptWorkers {
public:
    /// At most this many workers run at once; a post past it answers an
    /// error.
    static constexpr std::size_t maxRunning = 4;

    /// `requests` is the list the page's workers queue their posts and
    /// terminations in (the prologue's value). Workers get the page's time
    /// limit and `prologue`.
    ZuvorodaScriptWorkers(ZuvorodaScriptSandbox& page, QString prologue, QJSValue requests);
    /// Terminates the running workers.
    ~ZuvorodaScriptWorkers();

    /// Carries out and empties the queued requests; after each evaluation
    /// on the page.
    void takeRequests();

private:
    struct Run;
    void post(const QJSValue& worker, const QString& message);
    void terminate(const QJSValue& worker);
    void answer(Run& run, const QString& result);
    void deliver(std::uint64_t serial, const QString& result);
    void stop(Run& run);

    ZuvorodaScriptSandbox& mPage;
    QString mPrologue;
    QJSValue mRequests;
    std::vector<std::unique_ptr<Run>> mRuns;
    std::uint64_t mSerial = 0;
    // Receives the answers queued from the workers' threads.
    QObject mReceiver;
};

/// The private (0700) folder of the mesh files that workers read; made on
/// first use and removed at exit. Empty when it cannot be made.
QString zuvorodaScriptFolder();
