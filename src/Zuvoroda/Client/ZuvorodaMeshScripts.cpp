#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"

#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <cstdint>

namespace ZuvorodaMeshScripts {
namespace {

// The error a script's result text carries, if any: the wrappers turn an
// exception into {"message": ...}.
std::optional<QString> scriptError(const QString& result)
{
    if (!result.contains(QLatin1String("{\"message\":")))
        return std::nullopt;
    const QJsonValue message = QJsonDocument::fromJson(result.toUtf8()).object().value(QLatin1String("message"));
    if (message.isUndefined())
        return std::nullopt;
    return message.toVariant().toString();
}

// The mesh takes the result, or keeps its geometry and answers the error.
std::optional<QString> takeResult(ZuvorodaMesh& mesh, const ZuvorodaScriptOutcome& outcome)
{
    std::optional<QString> error = outcome.error.isEmpty() ? scriptError(outcome.text) : outcome.error;
    // The delegate hears empty text as success.
    if (error && error->isEmpty())
        error = QStringLiteral("Error: the script failed without a message");
    // A script that returns something else than the mesh (nothing, a
    // number) would otherwise leave the scan nothing to read.
    const QString answer = outcome.text.trimmed();
    if (!error && !(answer.startsWith('{') && answer.endsWith('}')))
        error = QStringLiteral("Error: the script answered no mesh");
    std::string refusal;
    if (!error && !mesh.fromJSON(outcome.text.toStdString(), &refusal))
        error =
            QStringLiteral("Error: the script's mesh does not hold together (%1)").arg(QString::fromStdString(refusal));
    if (error)
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("JS error: %1").arg(*error));
    return error;
}

// The service's wrappers of a run in a worker, whose `worker` and `status`
// are the run's own (suffixed with its number): two meshes' runs at once
// would otherwise end each other's worker and read each other's status.
const char* const kStartWorker =
    "var result='error'; try { status_%1 = null; worker_%1 = new Worker('prologue.js'); worker_%1.onmessage = "
    "function(message) { status_%1 = message.data; }; worker_%1.postMessage(JSON.stringify(%2)); result = 'OK'; } "
    "catch(e) { result = e.toString(); } result;";
// Compared with null itself: the text 'null' would end the worker at the
// first poll, before it could answer.
const char* const kPollWorker = "if (status_%1 != null) worker_%1.terminate(); status_%1;";
const char* const kEndWorker =
    "if (typeof(worker_%1) != 'undefined') worker_%1.terminate(); delete worker_%1; delete status_%1;";

// The poll of a mesh's worker. The run's `status` is null until the worker
// answers.
class ScriptPoll : public ZuvorodaScriptPoll {
public:
    ScriptPoll(ZuvorodaMesh& mesh, QString run, std::optional<QString> startError)
        : mMesh(mesh), mRun(std::move(run)), mStartError(std::move(startError))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        mTimer.start(100);
    }

    ~ScriptPoll() override
    {
        if (mTimer.isActive())
            ZuvorodaScriptEngine::shared().run(QString::fromLatin1(kEndWorker).arg(mRun));
    }

private:
    void poll()
    {
        std::optional<QString> error = mStartError;
        if (!error) {
            const ZuvorodaScriptOutcome outcome =
                ZuvorodaScriptEngine::shared().run(QString::fromLatin1(kPollWorker).arg(mRun));
            if (outcome.error.isEmpty() && outcome.text == QLatin1String("null"))
                return;
            error = takeResult(mMesh, outcome);
        }
        mTimer.stop();
        ZuvorodaScriptEngine::shared().run(QString::fromLatin1(kEndWorker).arg(mRun));
        // Last: the delegate may drop the mesh, and this poll with it.
        if (ZuvorodaMeshDelegate* delegate = mMesh.delegate())
            delegate->zuvorodaMeshDidExecScript(mMesh, error ? error->toStdString() : std::string());
    }

    ZuvorodaMesh& mMesh;
    const QString mRun;
    std::optional<QString> mStartError;
    QTimer mTimer;
};

}  // namespace

std::optional<QString> exec_js(ZuvorodaMesh& mesh, const QString& script, const QJsonObject& context)
{
    if (script.isNull()) {
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("NO SCRIPT!"));
        return QStringLiteral("null script");
    }
    const ZuvorodaScriptOutcome outcome = ZuvorodaScriptEngine::shared().runOnMesh(
        QString::fromStdString(mesh.toDictJSON()), zuvorodaJSONCode(context), script);
    return takeResult(mesh, outcome);
}

void exec_js_async(ZuvorodaMesh& mesh, const QString& script, const QJsonObject& context)
{
    mesh.exec_js_async_timer.reset();
    QJsonObject files;
    const QString folder = zuvorodaScriptFolder();
    if (!folder.isEmpty()) {
        for (const auto& [key, path] : mesh.toTempFiles(folder.toStdString()))
            files.insert(QString::fromStdString(key), QString::fromStdString(path));
    }
    const QJsonObject message{{"mesh", files}, {"context", context}, {"script", script}};
    // Main thread only, so the count needs no lock.
    static std::uint64_t runs = 0;
    const QString run = QString::number(++runs);
    const QString started =
        ZuvorodaScriptEngine::shared().evaluate(QString::fromLatin1(kStartWorker).arg(run, zuvorodaJSONCode(message)));
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("worker started: %1").arg(started));
    std::optional<QString> startError;
    if (started != QLatin1String("OK"))
        startError = started;
    mesh.exec_js_async_timer = std::make_unique<ScriptPoll>(mesh, run, std::move(startError));
}

std::optional<QString> exec_js_resource(ZuvorodaMesh& mesh, const QString& name, const QJsonObject& context)
{
    return exec_js(mesh, getJSResource(name), context);
}

QString getJSResource(const QString& name)
{
    if (!Zuvoroda::isResourceName(name))
        return {};
    QFile file(Zuvoroda::resourcePath(name + QStringLiteral(".js")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An empty file still is a script.
    QString text = QString::fromUtf8(file.readAll());
    return text.isNull() ? QStringLiteral("") : text;
}

vx::Reference<ZuvorodaMesh> fromJSResource(const QString& name, const QJsonObject& context)
{
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh);
    if (const std::optional<QString> error = exec_js_resource(*mesh, name, context))
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("script returns %1").arg(*error));
    return mesh;
}

}  // namespace ZuvorodaMeshScripts
