// ZuvorodaScriptEngine, the hidden page in which the print service's scripts
// run: a script engine with the client's prologue, no file, network or timer
// access, and a time limit.
#pragma once

#include <QString>

class ZuvorodaScriptEngine {
public:
    /// The client's one page, made on first use with the prologue evaluated;
    /// every script sees what earlier scripts left in it. Main thread only.
    static ZuvorodaScriptEngine& shared();

    /// The text of the script's result; empty when it yields nothing. A
    /// script that runs past the time limit is stopped.
    QString evaluate(const QString& script);
};
