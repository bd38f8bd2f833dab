#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace ZuvorodaMeshScripts {
namespace {

// The mesh takes the geometry, or keeps its own and answers the error.
std::optional<QString> takeResult(ZuvorodaMesh& mesh, const std::optional<QString>& error,
                                  ZuvorodaScriptGeometry* geometry)
{
    if (error) {
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("JS error: %1").arg(*error));
        return error;
    }
    mesh.takeGeometry(std::move(*geometry));
    return std::nullopt;
}

// A mesh larger than a script's answer may hold goes to no script: what
// the script made of it could not come back.
std::optional<QString> tooLargeForAScript(const ZuvorodaMesh& mesh)
{
    if (mesh.face_count <= ZuvorodaMesh::MaxScriptTriangles && mesh.vertex_count <= ZuvorodaMesh::MaxScriptVertices)
        return std::nullopt;
    static_assert(ZuvorodaMesh::MaxScriptTriangles == ZuvorodaMesh::MaxScriptVertices, "one count names both");
    return QStringLiteral("Error: the mesh holds more than a script may take (%1 triangles and as many vertices)")
        .arg(ZuvorodaMesh::MaxScriptTriangles);
}

// What a worker's status says: its error, or the receipt of its mesh.
std::optional<QString> workerResult(const ZuvorodaScriptOutcome& status,
                                    std::unique_ptr<ZuvorodaScriptGeometry>& geometry)
{
    if (!status.error.isEmpty())
        return status.error;
    const QJsonObject answer = QJsonDocument::fromJson(status.text.toUtf8()).object();
    if (const QJsonValue message = answer.value(QLatin1String("message")); !message.isUndefined())
        return uiAlertText(message.toVariant().toString());
    geometry = ZuvorodaScriptEngine::shared().takeMesh(answer.value(QLatin1String("mesh")).toVariant().toULongLong());
    if (!geometry)
        return QStringLiteral("Error: the script answered no mesh");
    return std::nullopt;
}

// The service's wrappers of a run in a worker, whose `worker` and `status`
// are the run's own (suffixed with its number): two meshes' runs at once
// would otherwise end each other's worker and read each other's status.
const char* const kStartWorker =
    "var result='error'; try { status_%1 = null; worker_%1 = new Worker('prologue.js'); worker_%1.onmessage = "
    "function(message) { status_%1 = message.data; }; worker_%1.postMessage(JSON.stringify(%2)); result = 'OK'; } "
    "catch(e) { result = e.toString(); } result;";
// The worker ends after its mesh has been taken (kEndWorker): its receipt
// lapses then.
const char* const kPollWorker = "status_%1;";
const char* const kEndWorker =
    "if (typeof(worker_%1) != 'undefined') worker_%1.terminate(); delete worker_%1; delete status_%1;";

// The poll of a mesh's worker. The run's `status` is null until the worker
// answers.
class ScriptPoll : public ZuvorodaScriptPoll {
public:
    /// A run refused before it started, told at the first poll.
    ScriptPoll(ZuvorodaMesh& mesh, QString run, QString refusal)
        : mMesh(mesh), mRun(std::move(run)), mStartError(std::move(refusal))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        mTimer.start(pollInterval);
    }

    /// A run of `script` on the mesh, whose worker starts once the mesh's
    /// files are on their way.
    ScriptPoll(ZuvorodaMesh& mesh, QString run, const QString& script, const QJsonObject& context)
        : mMesh(mesh), mRun(std::move(run))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        const QString folder = zuvorodaScriptFolder();
        if (folder.isEmpty()) {
            start(QJsonObject(), script, context);
            return;
        }
        QJsonObject files;
        for (const auto& [key, path] : ZuvorodaMesh::tempFilePaths(folder.toStdString()))
            files.insert(QString::fromStdString(key), QString::fromStdString(path));
        // The files of a mesh at a script's limits take megabytes, whose new
        // pages are slow to come: they are made away from the main thread,
        // filled here, where the mesh lives and changes, and written away.
        auto room = std::make_shared<ZuvorodaMeshFiles>();
        uiRunOffMainThread([room, counts = mesh.tempFileCounts()] { *room = ZuvorodaMeshFiles::room(counts); },
                           [alive = mAlive, room, folder, files, script, context] {
                               ScriptPoll* poll = *alive;
                               if (!poll)
                                   return;
                               poll->mMesh.tempFileContents(*room);
                               // Written in turn with the workers' reading.
                               zuvorodaWriteScriptFiles(folder, std::move(*room));
                               poll->start(files, script, context);
                           });
    }

    ~ScriptPoll() override
    {
        *mAlive = nullptr;
        if (mTimer.isActive())
            ZuvorodaScriptEngine::shared().run(QString::fromLatin1(kEndWorker).arg(mRun));
    }

private:
    static constexpr int pollInterval = 100;

    void start(const QJsonObject& files, const QString& script, const QJsonObject& context)
    {
        const QJsonObject message{{"mesh", files}, {"context", context}, {"script", script}};
        const QString started = ZuvorodaScriptEngine::shared().evaluate(
            QString::fromLatin1(kStartWorker).arg(mRun, zuvorodaJSONCode(message)));
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("worker started: %1").arg(started));
        if (started != QLatin1String("OK"))
            mStartError = started;
        mTimer.start(pollInterval);
    }

    void poll()
    {
        std::optional<QString> error = mStartError;
        std::unique_ptr<ZuvorodaScriptGeometry> geometry;
        if (!error) {
            const ZuvorodaScriptOutcome status =
                ZuvorodaScriptEngine::shared().run(QString::fromLatin1(kPollWorker).arg(mRun));
            if (status.error.isEmpty() && status.text == QLatin1String("null"))
                return;
            error = workerResult(status, geometry);
            takeResult(mMesh, error, geometry.get());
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
    // Seen by the making of the files: it finds no run once this has gone.
    std::shared_ptr<ScriptPoll*> mAlive = std::make_shared<ScriptPoll*>(this);
};

}  // namespace

std::optional<QString> exec_js(ZuvorodaMesh& mesh, const QString& script, const QJsonObject& context)
{
    if (script.isNull()) {
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("NO SCRIPT!"));
        return QStringLiteral("null script");
    }
    if (std::optional<QString> refused = tooLargeForAScript(mesh))
        return refused;
    const ZuvorodaScriptAnswer answer = ZuvorodaScriptEngine::shared().runOnMesh(
        QString::fromStdString(mesh.toDictJSON()), zuvorodaJSONCode(context), script);
    ZuvorodaScriptGeometry geometry;
    const std::optional<QString> error = zuvorodaReadMeshAnswer(answer, geometry);
    return takeResult(mesh, error, &geometry);
}

void exec_js_async(ZuvorodaMesh& mesh, const QString& script, const QJsonObject& context)
{
    mesh.exec_js_async_timer.reset();
    // Main thread only, so the count needs no lock.
    static std::uint64_t runs = 0;
    const QString run = QString::number(++runs);
    if (std::optional<QString> refused = tooLargeForAScript(mesh))
        mesh.exec_js_async_timer = std::make_unique<ScriptPoll>(mesh, run, std::move(*refused));
    else
        mesh.exec_js_async_timer = std::make_unique<ScriptPoll>(mesh, run, script, context);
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
