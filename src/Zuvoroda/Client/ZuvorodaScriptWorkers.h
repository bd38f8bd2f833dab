// ZuvorodaScriptWorkers, the native side of the prologue's `Worker`: each
// worker runs one posted mesh script in a runner process of its own
// (ZuvorodaScriptProcess) and hands the result back to the page. What grows
// with the mesh (its script form, the reading of the answer) is done away
// from the page's thread, which only gets a receipt of the mesh made.
#pragma once

#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QJSValue>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ZuvorodaScriptSandbox;

/// The posted message is the JSON text {"mesh": {"v_file", "f_file",
/// "__matIndex_file", "__flag_file"}, "context": {...}, "script": text}.
/// The four mesh files are read when the message is taken, and only when
/// they are exactly the four files of the private script folder, so a
/// script cannot name another file, nor a later mesh's files take their
/// place. The worker answers, through the worker's `onmessage` as {data:
/// text} on the page's thread, {"mesh": receipt}, the receipt of the mesh
/// the script made (see takeMesh), or {"message": error}. A terminated
/// worker answers nothing. Lives on the page's thread, which never waits on
/// a worker.
class ZuvorodaScriptWorkers {
public:
    /// At most this many workers run at once, and a post while this many
    /// meshes wait to be taken answers an error.
    static constexpr std::size_t maxRunning = 4;

    /// `hooks` is the prologue's value, whose `take` and `deliver` reach the
    /// page's workers. Workers get the page's time limit, `memoryLimit` and
    /// `prologue`.
    ZuvorodaScriptWorkers(ZuvorodaScriptSandbox& page, QString prologue, const QJSValue& hooks);
    /// Ends the running workers.
    ~ZuvorodaScriptWorkers();

    /// Carries out and empties the queued requests; after each evaluation
    /// on the page.
    void takeRequests();

    /// The mesh of a receipt, once. A worker's mesh is kept until taken,
    /// until the worker answers again or until it is terminated; null after.
    std::unique_ptr<ZuvorodaScriptGeometry> takeMesh(std::uint64_t receipt);

    void setMemoryLimit(qint64 limit) { mMemoryLimit = limit; }
    qint64 memoryLimit() const { return mMemoryLimit; }

private:
    struct Run {
        std::uint64_t serial = 0;
        int worker = 0;
        /// None for a run refused at once, or still being made ready.
        std::unique_ptr<ZuvorodaScriptProcess> process;
    };
    struct Kept {
        int worker = 0;
        std::unique_ptr<ZuvorodaScriptGeometry> geometry;
    };
    void post(int worker, const QString& message);
    void start(std::uint64_t serial, const QByteArray& input);
    void finish(std::uint64_t serial, ZuvorodaScriptAnswer answer);
    void terminate(int worker);
    Run* running(std::uint64_t serial);
    void answer(std::uint64_t serial, const QString& result, std::shared_ptr<ZuvorodaScriptGeometry> geometry = {});
    void deliver(std::uint64_t serial, const QString& result, std::shared_ptr<ZuvorodaScriptGeometry> geometry);

    ZuvorodaScriptSandbox& mPage;
    QString mPrologue;
    QJSValue mHooks;
    QJSValue mTake;
    QJSValue mDeliver;
    qint64 mMemoryLimit = ZuvorodaScriptProcess::defaultMemoryLimit;
    std::vector<std::unique_ptr<Run>> mRuns;
    std::map<std::uint64_t, Kept> mKept;
    std::uint64_t mSerial = 0;
    // Receives the answers, each in an event of its own.
    QObject mReceiver;
    // Seen by the steps away from the page's thread: they find nothing to
    // report to once it is gone.
    std::shared_ptr<ZuvorodaScriptWorkers*> mThisWhileAlive;
};

/// A runner's answer to the service's wrappers of a script on a mesh
/// (zuvorodaMeshWrappers), read into the geometry the script made; answers
/// the error (cut to what an alert shows) when the script threw, stopped,
/// answered no mesh or one that does not hold together. On any thread.
std::optional<QString> zuvorodaReadMeshAnswer(const ZuvorodaScriptAnswer& answer, ZuvorodaScriptGeometry& geometry);

/// The private (0700) folder of the mesh files that workers read; made on
/// first use and removed at exit. Empty when it cannot be made.
QString zuvorodaScriptFolder();

/// Writes a mesh's files into `folder`, the script folder, away from the
/// main thread and in turn with the workers' reading of them: a worker that
/// reads them after a failed write answers an error rather than take what
/// another mesh left.
void zuvorodaWriteScriptFiles(const QString& folder, ZuvorodaMeshFiles files);
