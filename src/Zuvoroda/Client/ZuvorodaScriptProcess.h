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
#include <memory>

/// What a runner answered: the result's text as it came (UTF-8), or the
/// error (cut to what an alert shows).
struct ZuvorodaScriptAnswer {
    QByteArray text;
    QString error;
};

/// One run of scripts in a runner, seen from the client: it feeds the
/// runner its scripts and takes its answer (the format is given in
/// ZuvorodaScriptRunner.cpp), no larger than maxAnswer. Lives on a thread
/// with an event loop, which spends no more than a copy of what arrives on
/// it.
class ZuvorodaScriptProcess {
public:
    /// What a runner may map beyond what it maps at start, unless told
    /// otherwise.
    static constexpr qint64 defaultMemoryLimit = qint64(1) << 30;
    /// The largest answer taken from a runner: the JSON of a mesh at a
    /// script's limits fits in it (ZuvorodaMesh::MaxScriptTriangles).
    static constexpr qint64 maxAnswer = qint64(32) << 20;

    using Finished = std::function<void(ZuvorodaScriptAnswer)>;

    /// The runner's input for `scripts`, evaluated in turn in one engine;
    /// made on any thread.
    static QByteArray input(const QStringList& scripts);

    /// Starts a runner on `input`: the answer is the first error, else the
    /// last script's result. `finished` gets it once, from the event loop or
    /// (when the runner cannot start) before the constructor returns; it
    /// must not destroy the run. Nothing waits on the scripts.
    ZuvorodaScriptProcess(const QByteArray& input, std::chrono::milliseconds timeLimit, qint64 memoryLimit,
                          Finished finished);
    /// Ends the runner if it still runs, without waiting for its exit;
    /// `finished` is not called then.
    ~ZuvorodaScriptProcess();

    ZuvorodaScriptProcess(const ZuvorodaScriptProcess&) = delete;
    ZuvorodaScriptProcess& operator=(const ZuvorodaScriptProcess&) = delete;

    /// As a run, waiting for its answer: a little longer than the time
    /// limit at most.
    static ZuvorodaScriptAnswer run(const QStringList& scripts, std::chrono::milliseconds timeLimit,
                                    qint64 memoryLimit);

    /// The runner: beside the program, and nowhere else.
    static QString runnerPath();

private:
    void read();
    void conclude();
    void end(ZuvorodaScriptAnswer answer);
    void fail(const QString& error) { end({QByteArray(), error}); }
    std::chrono::milliseconds backstop() const;

    std::chrono::milliseconds mTimeLimit;
    Finished mFinished;
    bool mEnded = false;
    QByteArray mAnswer;
    std::unique_ptr<QProcess> mProcess = std::make_unique<QProcess>();
    QTimer mBackstop;
};
