// ZuvorodaScriptSandbox, one script engine of the client's own texts: no
// file, network or timer access, and a time limit. The print service's
// scripts run in a runner process instead (ZuvorodaScriptProcess).
#pragma once

#include <QJSEngine>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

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
/// cannot be imported. Use it on the thread that made it, which never waits
/// on the engine's watchdog.
class ZuvorodaScriptSandbox {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{10000};

    explicit ZuvorodaScriptSandbox(std::chrono::milliseconds timeLimit);
    ~ZuvorodaScriptSandbox();
    ZuvorodaScriptSandbox(const ZuvorodaScriptSandbox&) = delete;
    ZuvorodaScriptSandbox& operator=(const ZuvorodaScriptSandbox&) = delete;

    /// Runs `script` to its end, or stops it once it has run longer than
    /// the time limit; its result is made text under the same limit.
    ZuvorodaScriptOutcome run(const QString& script);
    /// Calls `function` with `self` as `this`, under the same limit.
    ZuvorodaScriptOutcome call(const QJSValue& function, const QJSValue& self, const QJSValueList& arguments);

    QJSEngine& engine() { return mEngine; }
    std::chrono::milliseconds timeLimit() const { return mTimeLimit; }
    void setTimeLimit(std::chrono::milliseconds limit) { mTimeLimit = limit; }

private:
    /// Runs `evaluation` under the watchdog; it answers the value and lists
    /// the stack when the script threw.
    ZuvorodaScriptOutcome guarded(const std::function<QJSValue(QStringList& thrown)>& evaluation);
    /// The watchdog's loop: it stops the engine once an evaluation runs past
    /// its deadline.
    void watch();

    QJSEngine mEngine;
    std::chrono::milliseconds mTimeLimit;
    std::mutex mMutex;
    std::condition_variable mChanged;
    /// Set while an evaluation runs.
    std::optional<std::chrono::steady_clock::time_point> mDeadline;
    /// The running evaluation was stopped.
    bool mStopped = false;
    bool mEnding = false;
    /// One thread for the engine's life: one started and ended for each
    /// evaluation would hold the engine's thread on a busy machine.
    std::thread mWatchdog;
};

/// The outcome of an evaluation that gave `value`, `thrown` listing the
/// stack when it threw. Making the text may call the script's own code.
ZuvorodaScriptOutcome zuvorodaScriptOutcome(const QJSValue& value, const QStringList& thrown);

/// The error of a script stopped at `limit`.
QString zuvorodaStoppedError(std::chrono::milliseconds limit);

/// The service's wrappers around `script` on a mesh, to be evaluated in
/// turn after the prologue: `meshJSON` is the mesh's dictionary form and
/// `contextJSON` the context, JSON text fit for a script (zuvorodaJSONCode).
/// The last one's text is the mesh's JSON after the script, or
/// {"message": ...} when the script threw.
QStringList zuvorodaMeshWrappers(const QString& meshJSON, const QString& contextJSON, const QString& script);

/// The JSON text of `object`, to be put into a script.
QString zuvorodaJSONCode(const QJsonObject& object);
