#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include "Zuvoroda/Client/Zuvoroda.h"

#include <QFile>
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

ZuvorodaScriptSandbox::ZuvorodaScriptSandbox(std::chrono::milliseconds timeLimit) : mTimeLimit(timeLimit) {}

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
    if (mStopped)
        return {QString(), QStringLiteral("Error: the script was stopped")};
    // The engine only stops a script when told from outside, so a watchdog
    // thread tells it at the time limit.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool timedOut = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, mTimeLimit, [&] { return done; })) {
            timedOut = true;
            mEngine.setInterrupted(true);
        }
    });
    QStringList thrown;
    const QJSValue value = evaluation(thrown);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();

    ZuvorodaScriptOutcome outcome;
    const bool failed = value.isError() || !thrown.isEmpty();
    if (timedOut) {
        if (!mStopped)
            mEngine.setInterrupted(false);
        if (failed) {
            outcome.error =
                QStringLiteral("Error: the script ran longer than %1 ms and was stopped").arg(mTimeLimit.count());
            return outcome;
        }
    }
    if (failed)
        outcome.error = value.toString();
    else if (!value.isUndefined())
        outcome.text = value.toString();
    return outcome;
}

void ZuvorodaScriptSandbox::stop()
{
    mStopped = true;
    mEngine.setInterrupted(true);
}

ZuvorodaScriptOutcome ZuvorodaScriptSandbox::runOnMesh(const QString& meshJSON, const QString& contextJSON,
                                                       const QString& script)
{
    const ZuvorodaScriptOutcome setup = run(QString::fromLatin1(kMeshSetup).arg(meshJSON, contextJSON));
    if (!setup.error.isEmpty())
        return setup;
    return run(QString::fromLatin1(kMeshScript).arg(script));
}

QString zuvorodaJSONCode(const QJsonObject& object)
{
    // The engine takes U+2028 and U+2029 for line ends even inside strings,
    // where JSON leaves them as they are.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))
        .replace(QChar(0x2028), QLatin1String("\\u2028"))
        .replace(QChar(0x2029), QLatin1String("\\u2029"));
}

QString zuvorodaPrologue()
{
    QFile file(Zuvoroda::resourcePath(QStringLiteral("prologue.js")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
