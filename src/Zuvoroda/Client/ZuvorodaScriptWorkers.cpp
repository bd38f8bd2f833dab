#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Zuvoroda/Client/ZuvorodaScriptSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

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

// The mesh as its four files hold it.
struct MeshBytes {
    QByteArray vertices, faces, materials, flags;
};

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

// The folder's files are those of the mesh written last; only the folder's
// work, one piece at a time, touches it.
bool meshFilesWritten = false;

// The posted files; answers the error, empty when there is none.
QString readMesh(const QJsonObject& paths, MeshBytes& mesh)
{
    if (!readMeshFile(paths, kVertexFile, mesh.vertices) || !readMeshFile(paths, kFaceFile, mesh.faces) ||
        !readMeshFile(paths, kMaterialFile, mesh.materials) || !readMeshFile(paths, kFlagFile, mesh.flags))
        return QStringLiteral("Error: the worker reads only the mesh's own files");
    if (!meshFilesWritten)
        return QStringLiteral("Error: the mesh's files could not be written");
    const qsizetype faceCount = mesh.faces.size() / 12;
    if (mesh.vertices.size() % 12 || mesh.faces.size() % 12 || mesh.materials.size() != faceCount * 4 ||
        mesh.flags.size() != faceCount)
        return QStringLiteral("Error: the mesh's files disagree");
    return {};
}

template <typename T>
void appendNumbers(std::string& json, const char* key, const QByteArray& bytes)
{
    json += '"';
    json += key;
    json += "\":[";
    for (qsizetype at = 0; at + qsizetype(sizeof(T)) <= bytes.size(); at += sizeof(T)) {
        T value;
        std::memcpy(&value, bytes.constData() + at, sizeof(T));
        if (at)
            json += ',';
        char number[32];
        json.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    }
    json += ']';
}

// The dictionary form of the mesh, for a script.
QString meshJSON(const MeshBytes& mesh)
{
    std::string json = "{";
    appendNumbers<float>(json, "v", mesh.vertices);
    json += ',';
    appendNumbers<std::uint32_t>(json, "f", mesh.faces);
    json += ',';
    appendNumbers<std::uint8_t>(json, "__flag", mesh.flags);
    json += ',';
    appendNumbers<std::int32_t>(json, "__matIndex", mesh.materials);
    json += '}';
    return QString::fromStdString(json);
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Runs `work` away from the main thread, after all the work given before it
// (so that a mesh's files are written before a worker reads them, and read
// before the next mesh's files take their place), then `done` on the main
// thread, unless the application has gone by then.
void zuvorodaScriptFolderWork(std::function<void()> work, std::function<void()> done)
{
    // One thread takes the work in the order given. It goes with the
    // application object, after the work given to it, and a later call makes
    // another.
    static QThreadPool* inTurn = nullptr;
    if (!inTurn) {
        inTurn = new QThreadPool;
        inTurn->setMaxThreadCount(1);
        qAddPostRoutine([] { delete std::exchange(inTurn, nullptr); });
    }
    uiRunOffMainThreadIn(*inTurn, std::move(work), std::move(done));
}

}  // namespace

ZuvorodaScriptWorkers::ZuvorodaScriptWorkers(ZuvorodaScriptSandbox& page, QString prologue, const QJSValue& hooks)
    : mPage(page), mPrologue(std::move(prologue)), mHooks(hooks), mTake(hooks.property(QStringLiteral("take"))),
      mDeliver(hooks.property(QStringLiteral("deliver"))), mThisWhileAlive(std::make_shared<ZuvorodaScriptWorkers*>(this))
{
}

ZuvorodaScriptWorkers::~ZuvorodaScriptWorkers()
{
    *mThisWhileAlive = nullptr;
}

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

std::unique_ptr<ZuvorodaScriptGeometry> ZuvorodaScriptWorkers::takeMesh(std::uint64_t receipt)
{
    const auto kept = mKept.find(receipt);
    if (kept == mKept.end())
        return nullptr;
    std::unique_ptr<ZuvorodaScriptGeometry> geometry = std::move(kept->second.geometry);
    mKept.erase(kept);
    return geometry;
}

void ZuvorodaScriptWorkers::post(int worker, const QString& message)
{
    const bool busy =
        std::any_of(mRuns.begin(), mRuns.end(), [worker](const auto& run) { return run->worker == worker; });
    auto run = std::make_unique<Run>();
    const std::uint64_t serial = run->serial = ++mSerial;
    run->worker = worker;
    mRuns.push_back(std::move(run));
    if (busy)
        return answer(serial, errorAnswer(QStringLiteral("Error: a worker takes one message")));
    // Nor more meshes kept for their receipts: a page that takes none of them
    // cannot pile meshes up.
    if (mRuns.size() > maxRunning || mKept.size() >= maxRunning)
        return answer(serial, errorAnswer(QStringLiteral("Error: too many workers")));
    // The mesh's files, its script form and the runner's input grow with the
    // mesh: they are read and made away from the page's thread, in turn with
    // the writing of the files.
    const QJsonObject request = QJsonDocument::fromJson(message.toUtf8()).object();
    auto input = std::make_shared<QByteArray>();
    auto error = std::make_shared<QString>();
    zuvorodaScriptFolderWork(
        [input, error, paths = request.value("mesh").toObject(), prologue = mPrologue,
         context = zuvorodaJSONCode(request.value("context").toObject()), script = request.value("script").toString()] {
            MeshBytes mesh;
            *error = readMesh(paths, mesh);
            if (error->isEmpty())
                *input = ZuvorodaScriptProcess::input(QStringList{prologue} +
                                                      zuvorodaMeshWrappers(meshJSON(mesh), context, script));
        },
        [self = mThisWhileAlive, serial, input, error] {
            if (!*self)
                return;
            if (!error->isEmpty())
                (*self)->answer(serial, errorAnswer(*error));
            else
                (*self)->start(serial, *input);
        });
}

void ZuvorodaScriptWorkers::start(std::uint64_t serial, const QByteArray& input)
{
    Run* run = running(serial);
    if (!run)
        return;  // terminated meanwhile
    run->process = std::make_unique<ZuvorodaScriptProcess>(
        input, mPage.timeLimit(), mMemoryLimit,
        [this, serial](ZuvorodaScriptAnswer given) { finish(serial, std::move(given)); });
}

void ZuvorodaScriptWorkers::finish(std::uint64_t serial, ZuvorodaScriptAnswer given)
{
    // The answer, as large as a mesh, is read away from the page's thread.
    auto geometry = std::make_shared<ZuvorodaScriptGeometry>();
    auto error = std::make_shared<std::optional<QString>>();
    uiRunOffMainThread(
        [given = std::move(given), geometry, error] { *error = zuvorodaReadMeshAnswer(given, *geometry); },
        [self = mThisWhileAlive, serial, geometry, error] {
            if (!*self)
                return;
            if (*error)
                (*self)->answer(serial, errorAnswer(**error));
            else
                (*self)->answer(serial, QStringLiteral("{\"mesh\":%1}").arg(serial), geometry);
        });
}

ZuvorodaScriptWorkers::Run* ZuvorodaScriptWorkers::running(std::uint64_t serial)
{
    const auto it =
        std::find_if(mRuns.begin(), mRuns.end(), [serial](const auto& run) { return run->serial == serial; });
    return it == mRuns.end() ? nullptr : it->get();
}

void ZuvorodaScriptWorkers::answer(std::uint64_t serial, const QString& result,
                                   std::shared_ptr<ZuvorodaScriptGeometry> geometry)
{
    // By serial: a terminated run's answer may still be queued when a later
    // run takes its place.
    QMetaObject::invokeMethod(
        &mReceiver, [this, serial, result, geometry] { deliver(serial, result, geometry); }, Qt::QueuedConnection);
}

void ZuvorodaScriptWorkers::terminate(int worker)
{
    std::erase_if(mRuns, [worker](const auto& run) { return run->worker == worker; });
    std::erase_if(mKept, [worker](const auto& kept) { return kept.second.worker == worker; });
}

void ZuvorodaScriptWorkers::deliver(std::uint64_t serial, const QString& result,
                                    std::shared_ptr<ZuvorodaScriptGeometry> geometry)
{
    const auto it =
        std::find_if(mRuns.begin(), mRuns.end(), [serial](const auto& run) { return run->serial == serial; });
    if (it == mRuns.end())
        return;  // terminated meanwhile
    const int worker = (*it)->worker;
    mRuns.erase(it);
    if (geometry) {
        std::erase_if(mKept, [worker](const auto& kept) { return kept.second.worker == worker; });
        mKept[serial] = Kept{worker, std::make_unique<ZuvorodaScriptGeometry>(std::move(*geometry))};
    }
    const bool more =
        std::any_of(mRuns.begin(), mRuns.end(), [worker](const auto& run) { return run->worker == worker; });
    mPage.call(mDeliver, mHooks, {worker, result, more});
    takeRequests();
}

std::optional<QString> zuvorodaReadMeshAnswer(const ZuvorodaScriptAnswer& answer, ZuvorodaScriptGeometry& geometry)
{
    if (!answer.error.isEmpty())
        return answer.error;
    const std::string_view text(answer.text.constData(), std::size_t(answer.text.size()));
    // The wrappers turn an exception into {"message": ...}.
    if (text.find("{\"message\":") != std::string_view::npos) {
        const QJsonValue message = QJsonDocument::fromJson(answer.text).object().value(QLatin1String("message"));
        if (!message.isUndefined()) {
            // The delegate hears empty text as success.
            const QString error = uiAlertText(message.toVariant().toString());
            return error.isEmpty() ? QStringLiteral("Error: the script failed without a message") : error;
        }
    }
    // A script that returns something else than the mesh (nothing, a
    // number) would otherwise leave the scan nothing to read.
    const std::string_view mesh = trimmed(text);
    if (!mesh.starts_with('{') || !mesh.ends_with('}'))
        return QStringLiteral("Error: the script answered no mesh");
    std::string refusal;
    if (!ZuvorodaMesh::readJSON(text, geometry, &refusal))
        return uiAlertText(QStringLiteral("Error: the script's mesh does not hold together (%1)")
                               .arg(QString::fromStdString(refusal)));
    return std::nullopt;
}

QString zuvorodaScriptFolder()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zuvoroda-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

void zuvorodaWriteScriptFiles(const QString& folder, ZuvorodaMeshFiles files)
{
    zuvorodaScriptFolderWork(
        [files = std::move(files), folder = folder.toStdString()] { meshFilesWritten = files.write(folder); }, [] {});
}
