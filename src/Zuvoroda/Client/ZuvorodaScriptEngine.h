// ZuvorodaScriptEngine, the hidden page of the print service's client: a
// script engine of the client's own texts, with its prologue, no file,
// network or timer access, and a time limit. The service's scripts on a
// mesh run in runner processes (ZuvorodaScriptProcess), from `runOnMesh`
// and from the page's workers.
#pragma once

#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

class ZuvorodaScriptWorkers;
struct ZuvorodaScriptGeometry;

class ZuvorodaScriptEngine {
public:
    /// The client's one page, made on first use with the prologue evaluated;
    /// every script sees what earlier scripts left in it. Main thread only.
    static ZuvorodaScriptEngine& shared();
    ~ZuvorodaScriptEngine();

    /// The text of the script's result; empty when it yields nothing
    /// (undefined), when it threw or when it was stopped; "null" for null.
    /// A script that runs past the time limit is stopped.
    QString evaluate(const QString& script);
    /// As `evaluate`, telling an error apart from an empty result.
    ZuvorodaScriptOutcome run(const QString& script);
    /// Runs `script` on a mesh through the service's wrappers
    /// (zuvorodaMeshWrappers) in a runner after the prologue, and waits for
    /// it: the time limit and a little more at most.
    ZuvorodaScriptAnswer runOnMesh(const QString& meshJSON, const QString& contextJSON, const QString& script);
    /// The mesh a worker of the page made, by its receipt (see
    /// ZuvorodaScriptWorkers::takeMesh).
    std::unique_ptr<ZuvorodaScriptGeometry> takeMesh(std::uint64_t receipt);

    /// For the page and for the runs started afterwards.
    void setTimeLimit(std::chrono::milliseconds limit) { mSandbox.setTimeLimit(limit); }
    /// What each run started afterwards may map beyond its start.
    void setMemoryLimit(qint64 bytes);

private:
    ZuvorodaScriptEngine();

    ZuvorodaScriptSandbox mSandbox;
    QString mPrologue;
    std::unique_ptr<ZuvorodaScriptWorkers> mWorkers;
};
