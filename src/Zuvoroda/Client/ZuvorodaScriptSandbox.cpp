#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QJsonDocument>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The service's wrappers, as its scripts expect them: the script runs as the
// body of a function whose `this` is the mesh, and an exception becomes an
// object with a "message".
const char* const kMeshSetup =
    "mesh=(new Mesh(%1)).select_all();context=%2; for (var k in context) { this[k] = mesh[k] = context[k]; }";
const char* const kMeshScript = "JSON.stringify((function() {  try { %1\n; } catch(e) { return {'message':e.toString() "
                                "}; } return this;}).call(mesh));";

}  // namespace

ZuvorodaScriptSandbox::ZuvorodaScriptSandbox(std::chrono::milliseconds timeLimit)
    : mTimeLimit(timeLimit), mWatchdog([this] { watch(); })
{
}

ZuvorodaScriptSandbox::~ZuvorodaScriptSandbox()
{
    {
        std::lock_guard lock(mMutex);
        mEnding = true;
    }
    mChanged.notify_one();
    mWatchdog.join();
}

ZuvorodaScriptOutcome ZuvorodaScriptSandbox::run(const QString& script)
{
    return guarded([&](QStringList& thrown) { return mEngine.evaluate(script, QString(), 1, &thrown); });
}

ZuvorodaScriptOutcome ZuvorodaScriptSandbox::call(const QJSValue& function, const QJSValue& self,
                                                  const QJSValueList& arguments)
{
    return guarded([&](QStringList&) { return function.callWithInstance(self, arguments); });
}

ZuvorodaScriptOutcome ZuvorodaScriptSandbox::guarded(const std::function<QJSValue(QStringList& thrown)>& evaluation)
{
    // The engine only stops a script when told from outside, so the
    // watchdog tells it at the time limit.
    {
        std::lock_guard lock(mMutex);
        mDeadline = std::chrono::steady_clock::now() + mTimeLimit;
        mStopped = false;
    }
    mChanged.notify_one();
    QStringList thrown;
    // Made text while watched: a result's or a thrown value's toString is
    // the script's own code.
    const ZuvorodaScriptOutcome outcome = zuvorodaScriptOutcome(evaluation(thrown), thrown);
    bool stopped = false;
    {
        std::lock_guard lock(mMutex);
        mDeadline.reset();
        stopped = mStopped;
    }
    mChanged.notify_one();
    if (!stopped)
        return outcome;
    mEngine.setInterrupted(false);
    return {QString(), zuvorodaStoppedError(mTimeLimit)};
}

void ZuvorodaScriptSandbox::watch()
{
    std::unique_lock lock(mMutex);
    while (!mEnding) {
        if (!mDeadline) {
            mChanged.wait(lock);
            continue;
        }
        const auto deadline = *mDeadline;
        // Woken early when the evaluation ends (or the next one begins).
        if (mChanged.wait_until(lock, deadline, [&] { return mEnding || mDeadline != deadline; }))
            continue;
        mStopped = true;
        mDeadline.reset();
        mEngine.setInterrupted(true);
    }
}

ZuvorodaScriptOutcome zuvorodaScriptOutcome(const QJSValue& value, const QStringList& thrown)
{
    if (value.isError() || !thrown.isEmpty())
        return {QString(), value.toString()};
    if (value.isUndefined())
        return {};
    return {value.toString(), QString()};
}

QString zuvorodaStoppedError(std::chrono::milliseconds limit)
{
    return QStringLiteral("Error: the script ran longer than %1 ms and was stopped").arg(limit.count());
}

QStringList zuvorodaMeshWrappers(const QString& meshJSON, const QString& contextJSON, const QString& script)
{
    return {QString::fromLatin1(kMeshSetup).arg(meshJSON, contextJSON), QString::fromLatin1(kMeshScript).arg(script)};
}

QString zuvorodaJSONCode(const QJsonObject& object)
{
    // The engine takes U+2028 and U+2029 for line ends even inside strings,
    // where JSON leaves them as they are.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))
        .replace(QChar(0x2028), QLatin1String("\\u2028"))
        .replace(QChar(0x2029), QLatin1String("\\u2029"));
}
