// ZuvorodaScriptEngine, the hidden page in which the print service's scripts
// run: a script engine with the client's prologue, no file, network or timer
// access, and a time limit.
#pragma once

#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QString>

#include <chrono>
#include <memory>

class ZuvorodaScriptWorkers;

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
    /// Runs `script` on a mesh through the service's wrappers (see
    /// ZuvorodaScriptSandbox::runOnMesh).
    ZuvorodaScriptOutcome runOnMesh(const QString& meshJSON, const QString& contextJSON, const QString& script);

    /// For the page and for workers started afterwards.
    void setTimeLimit(std::chrono::milliseconds limit) { mSandbox.setTimeLimit(limit); }

private:
    ZuvorodaScriptEngine();

    ZuvorodaScriptSandbox mSandbox;
    std::unique_ptr<ZuvorodaScriptWorkers> mWorkers;
};
