#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"

#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// The mesh files a worker may read: key of the posted message, file name.
struct MeshFile {
    const char* key;
    const char* name;
};
constexpr MeshFile kVertexFile{"v_file", "vertex.bin"};
constexpr MeshFile kFaceFile{"f_file", "face.bin"};
constexpr MeshFile kMaterialFile{"__matIndex_file", "material.bin"};
constexpr MeshFile kFlagFile{"__flag_file", "flag.bin"};

QString errorAnswer(const QString& message)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"message", message}}).toJson(QJsonDocument::Compact));
}

// The posted file of `file`, when it is that file of the script folder.
bool readMeshFile(const QJsonObject& paths, const MeshFile& file, QByteArray& bytes)
{
    const QString folder = zuvorodaScriptFolder();
    if (folder.isEmpty() || paths.value(QLatin1String(file.key)).toString() != folder + '/' + file.name)
        return false;
    QFile input(folder + '/' + file.name);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    bytes = input.readAll();
    return true;
}

template <typename T>
QJsonArray numbers(const QByteArray& bytes)
{
    QJsonArray array;
    for (qsizetype at = 0; at + qsizetype(sizeof(T)) <= bytes.size(); at += sizeof(T)) {
        T value;
        std::memcpy(&value, bytes.constData() + at, sizeof(T));
        array.append(double(value));
    }
    return array;
}

// The dictionary form of the mesh in the posted files; answers the error,
// empty when there is none.
QString readMesh(const QJsonObject& paths, QString& meshJSON)
{
    QByteArray vertices, faces, materials, flags;
    if (!readMeshFile(paths, kVertexFile, vertices) || !readMeshFile(paths, kFaceFile, faces) ||
        !readMeshFile(paths, kMaterialFile, materials) || !readMeshFile(paths, kFlagFile, flags))
        return QStringLiteral("Error: the worker reads only the mesh's own files");
    const qsizetype faceCount = faces.size() / 12;
    if (vertices.size() % 12 || faces.size() % 12 || materials.size() != faceCount * 4 || flags.size() != faceCount)
        return QStringLiteral("Error: the mesh's files disagree");
    const QJsonObject mesh{{"v", numbers<float>(vertices)},
                           {"f", numbers<std::uint32_t>(faces)},
                           {"__flag", numbers<std::uint8_t>(flags)},
                           {"__matIndex", numbers<std::int32_t>(materials)}};
    meshJSON = zuvorodaJSONCode(mesh);
    return {};
}

}  // namespace

/// A running worker. The sandbox lives on the worker's thread; `stop` may
/// reach it from the page's thread while it exists.
struct ZuvorodaScriptWorkers::Run {
    std::uint64_t serial = 0;
    QJSValue worker;
    /// None for a run refused at once.
    std::unique_ptr<QThread> thread;
    std::mutex mutex;
    ZuvorodaScriptSandbox* sandbox = nullptr;
    bool stopped = false;

    QString work(const QString& prologue, std::chrono::milliseconds timeLimit, const QString& message)
    {
        const QJsonObject posted = QJsonDocument::fromJson(message.toUtf8()).object();
        QString meshJSON;
        if (const QString error = readMesh(posted.value("mesh").toObject(), meshJSON); !error.isEmpty())
            return errorAnswer(error);
        const QString contextJSON = zuvorodaJSONCode(posted.value("context").toObject());

        ZuvorodaScriptSandbox own(timeLimit);
        {
            std::lock_guard lock(mutex);
            if (stopped)
                return {};
            sandbox = &own;
        }
        own.run(prologue);
        const ZuvorodaScriptOutcome outcome = own.runOnMesh(meshJSON, contextJSON, posted.value("script").toString());
        std::lock_guard lock(mutex);
        sandbox = nullptr;
        return outcome.error.isEmpty() ? outcome.text : errorAnswer(outcome.error);
    }
};

ZuvorodaScriptWorkers::ZuvorodaScriptWorkers(ZuvorodaScriptSandbox& page, QString prologue, QJSValue requests)
    : mPage(page), mPrologue(std::move(prologue)), mRequests(std::move(requests))
{
}

ZuvorodaScriptWorkers::~ZuvorodaScriptWorkers()
{
    for (auto& run : mRuns)
        stop(*run);
}

void ZuvorodaScriptWorkers::takeRequests()
{
    if (!mRequests.isArray())
        return;
    const int count = mRequests.property(QStringLiteral("length")).toInt();
    // Emptied first: a request's answer never adds to the list it is in.
    const QJSValue taken = mRequests.property(QStringLiteral("splice")).callWithInstance(mRequests, {0, count});
    for (int i = 0; i < count; ++i) {
        const QJSValue request = taken.property(quint32(i));
        const QJSValue worker = request.property(QStringLiteral("worker"));
        if (request.property(QStringLiteral("terminate")).toBool())
            terminate(worker);
        else
            post(worker, request.property(QStringLiteral("message")).toString());
    }
}

void ZuvorodaScriptWorkers::post(const QJSValue& worker, const QString& message)
{
    const bool posted =
        std::any_of(mRuns.begin(), mRuns.end(), [&](const auto& run) { return run->worker.strictlyEquals(worker); });
    auto run = std::make_unique<Run>();
    Run* const running = run.get();
    running->serial = ++mSerial;
    running->worker = worker;
    mRuns.push_back(std::move(run));
    if (posted)
        return answer(*running, errorAnswer(QStringLiteral("Error: a worker takes one message")));
    if (mRuns.size() > maxRunning)
        return answer(*running, errorAnswer(QStringLiteral("Error: too many workers")));
    running->thread.reset(QThread::create([this, running, prologue = mPrologue, limit = mPage.timeLimit(), message] {
        answer(*running, running->work(prologue, limit, message));
    }));
    running->thread->start();
}

void ZuvorodaScriptWorkers::answer(Run& run, const QString& result)
{
    // By serial: a terminated run's answer may still be queued when a later
    // run takes its place.
    QMetaObject::invokeMethod(
        &mReceiver, [this, serial = run.serial, result] { deliver(serial, result); }, Qt::QueuedConnection);
}

void ZuvorodaScriptWorkers::terminate(const QJSValue& worker)
{
    for (auto it = mRuns.begin(); it != mRuns.end(); ++it) {
        if ((*it)->worker.strictlyEquals(worker)) {
            stop(**it);
            mRuns.erase(it);
            return;
        }
    }
}

void ZuvorodaScriptWorkers::stop(Run& run)
{
    if (!run.thread)
        return;
    {
        std::lock_guard lock(run.mutex);
        run.stopped = true;
        if (run.sandbox)
            run.sandbox->stop();
    }
    run.thread->wait();
}

void ZuvorodaScriptWorkers::deliver(std::uint64_t serial, const QString& result)
{
    const auto it =
        std::find_if(mRuns.begin(), mRuns.end(), [serial](const auto& run) { return run->serial == serial; });
    if (it == mRuns.end())
        return;  // terminated meanwhile
    if ((*it)->thread)
        (*it)->thread->wait();
    const QJSValue worker = (*it)->worker;
    mRuns.erase(it);
    const QJSValue onmessage = worker.property(QStringLiteral("onmessage"));
    if (!onmessage.isCallable())
        return;
    QJSValue event = mPage.engine().newObject();
    event.setProperty(QStringLiteral("data"), result);
    mPage.call(onmessage, worker, {event});
    takeRequests();
}

QString zuvorodaScriptFolder()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zuvoroda-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}
