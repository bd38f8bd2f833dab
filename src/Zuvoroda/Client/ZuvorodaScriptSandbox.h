// ZuvorodaScriptSandbox, one script engine in which the print service's
// downloaded scripts run: the client's prologue, no file, network or timer
// access, and a time limit.
#pragma once

#include <QJSEngine>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

/// What an evaluation gave. `text` is the result's text form, except that
/// undefined gives empty text (so a statement without a value yields
/// nothing) while null gives "null". `error` is set, and `text` empty, when
/// the script threw past its end or was stopped at the time limit.
struct ZuvorodaScriptOutcome {
    QString text;
    QString error;
};

/// A bare engine: none of the engine's extensions are installed, so there
/// is no console, no include, no request object and no timer; modules
/// cannot be imported. Use it on the thread that made it; only `stop`
/// may be called from another.
class ZuvorodaScriptSandbox {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{10000};

    explicit ZuvorodaScriptSandbox(std::chrono::milliseconds timeLimit);

    /// Runs `script` to its end, or stops it once it has run longer than
    /// the time limit.
    ZuvorodaScriptOutcome run(const QString& script);
    /// Calls `function` with `self` as `this`, under the same limit.
    ZuvorodaScriptOutcome call(const QJSValue& function, const QJSValue& self, const QJSValueList& arguments);
    /// Runs `script` on a mesh through the service's wrappers: `meshJSON`
    /// is the mesh's dictionary form and `contextJSON` the context, JSON
    /// text fit for a script (zuvorodaJSONCode). The text is the mesh's JSON
    /// after the script, or {"message": ...} when the script threw.
    ZuvorodaScriptOutcome runOnMesh(const QString& meshJSON, const QString& contextJSON, const QString& script);

    /// Stops the running script, if any, and every later one; thread-safe.
    void stop();

    QJSEngine& engine() { return mEngine; }
    std::chrono::milliseconds timeLimit() const { return mTimeLimit; }
    void setTimeLimit(std::chrono::milliseconds limit) { mTimeLimit = limit; }

private:
    /// Runs `evaluation` under the watchdog; it answers the value and lists
    /// the stack when the script threw.
    ZuvorodaScriptOutcome guarded(const std::function<QJSValue(QStringList& thrown)>& evaluation);

    QJSEngine mEngine;
    std::chrono::milliseconds mTimeLimit;
    std::atomic<bool> mStopped = false;
};

/// The JSON text of `object`, to be put into a script.
QString zuvorodaJSONCode(const QJsonObject& object);

/// The text of the client's prologue; empty when it cannot be read.
QString zuvorodaPrologue();
