#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"

#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>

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

ZuvorodaScriptWorkers::ZuvorodaScriptWorkers(ZuvorodaScriptSandbox& page, QString prologue, const QJSValue& hooks)
    : mPage(page), mPrologue(std::move(prologue)), mHooks(hooks), mTake(hooks.property(QStringLiteral("take"))),
      mDeliver(hooks.property(QStringLiteral("deliver")))
{
}

ZuvorodaScriptWorkers::~ZuvorodaScriptWorkers() = default;

void ZuvorodaScriptWorkers::takeRequests()
{
    if (!mTake.isCallable())
        return;
    // Only the text of the list is read: the page's scripts may have
    // replaced what the prologue calls, and every call into them runs under
    // the page's limit.
    const ZuvorodaScriptOutcome taken = mPage.call(mTake, mHooks, {});
    for (const QJsonValue value : QJsonDocument::fromJson(taken.text.toUtf8()).array()) {
        const QJsonObject request = value.toObject();
        const int worker = request.value("id").toInt();
        if (request.value("terminate").toBool())
            terminate(worker);
        else
            post(worker, request.value("message").toString());
    }
}

void ZuvorodaScriptWorkers::post(int worker, const QString& message)
{
    const bool busy =
        std::any_of(mRuns.begin(), mRuns.end(), [worker](const auto& run) { return run->worker == worker; });
    auto run = std::make_unique<Run>();
    Run* const running = run.get();
    const std::uint64_t serial = running->serial = ++mSerial;
    running->worker = worker;
    mRuns.push_back(std::move(run));
    if (busy)
        return answer(serial, errorAnswer(QStringLiteral("Error: a worker takes one message")));
    if (mRuns.size() > maxRunning)
        return answer(serial, errorAnswer(QStringLiteral("Error: too many workers")));
    const QJsonObject request = QJsonDocument::fromJson(message.toUtf8()).object();
    QString meshJSON;
    if (const QString error = readMesh(request.value("mesh").toObject(), meshJSON); !error.isEmpty())
        return answer(serial, errorAnswer(error));
    const QStringList scripts =
        QStringList{mPrologue} + zuvorodaMeshWrappers(meshJSON, zuvorodaJSONCode(request.value("context").toObject()),
                                                      request.value("script").toString());
    running->process = std::make_unique<ZuvorodaScriptProcess>(
        scripts, mPage.timeLimit(), mMemoryLimit, [this, serial](const ZuvorodaScriptOutcome& outcome) {
            answer(serial, outcome.error.isEmpty() ? outcome.text : errorAnswer(outcome.error));
        });
}

void ZuvorodaScriptWorkers::answer(std::uint64_t serial, const QString& result)
{
    // By serial: a terminated run's answer may still be queued when a later
    // run takes its place.
    QMetaObject::invokeMethod(
        &mReceiver, [this, serial, result] { deliver(serial, result); }, Qt::QueuedConnection);
}

void ZuvorodaScriptWorkers::terminate(int worker)
{
    std::erase_if(mRuns, [worker](const auto& run) { return run->worker == worker; });
}

void ZuvorodaScriptWorkers::deliver(std::uint64_t serial, const QString& result)
{
    const auto it =
        std::find_if(mRuns.begin(), mRuns.end(), [serial](const auto& run) { return run->serial == serial; });
    if (it == mRuns.end())
        return;  // terminated meanwhile
    const int worker = (*it)->worker;
    mRuns.erase(it);
    const bool more =
        std::any_of(mRuns.begin(), mRuns.end(), [worker](const auto& run) { return run->worker == worker; });
    mPage.call(mDeliver, mHooks, {worker, result, more});
    takeRequests();
}

QString zuvorodaScriptFolder()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zuvoroda-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}
