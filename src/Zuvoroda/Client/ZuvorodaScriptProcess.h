// ZuvorodaScriptProcess, one run of the print service's scripts in a runner
// process of our own (zuvorodaScriptRunner): the engine there has an
// address-space limit and ends at the time limit, whatever the scripts call.
#pragma once

#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

/// One run of scripts in a runner, seen from the client: it feeds the
/// runner its scripts and takes its answer (the format is given in
/// ZuvorodaScriptRunner.cpp). Lives on a thread with an event loop.
class ZuvorodaScriptProcess {
public:
    /// What a runner may map beyond what it maps at start, unless told
    /// otherwise; also the largest answer taken from it.
    static constexpr qint64 defaultMemoryLimit = qint64(1) << 30;

    using Finished = std::function<void(const ZuvorodaScriptOutcome&)>;

    /// Starts evaluating `scripts` in turn in one engine: the outcome is the
    /// first error, else the last script's. `finished` gets it once, from
    /// the event loop or (when the runner cannot start) before the
    /// constructor returns; it must not destroy the run. Nothing waits on
    /// the scripts.
    ZuvorodaScriptProcess(const QStringList& scripts, std::chrono::milliseconds timeLimit, qint64 memoryLimit,
                          Finished finished);
    /// Ends the runner if it still runs; `finished` is not called then.
    ~ZuvorodaScriptProcess();

    ZuvorodaScriptProcess(const ZuvorodaScriptProcess&) = delete;
    ZuvorodaScriptProcess& operator=(const ZuvorodaScriptProcess&) = delete;

    /// As a run, waiting for its outcome: a little longer than the time
    /// limit at most.
    static ZuvorodaScriptOutcome run(const QStringList& scripts, std::chrono::milliseconds timeLimit,
                                     qint64 memoryLimit);

    /// The runner: beside the program, and nowhere else.
    static QString runnerPath();

private:
    void read();
    void conclude();
    void end(const ZuvorodaScriptOutcome& outcome);
    std::chrono::milliseconds backstop() const;

    std::chrono::milliseconds mTimeLimit;
    qint64 mMemoryLimit;
    Finished mFinished;
    bool mEnded = false;
    QByteArray mAnswer;
    QProcess mProcess;
    QTimer mBackstop;
};
