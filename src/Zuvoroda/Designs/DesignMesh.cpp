// A design's mesh: downloaded from the print service, or replayed on the
// device from its operations.
#include "Zuvoroda/Designs/Design.h"

#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Client/ZuvorodaMeshDownload.h"
#include "Zuvoroda/Client/ZuvorodaMeshScripts.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <utility>

namespace {

// The design lets go of a mesh and its script: the mesh may outlive it.
void detach(vx::Reference<ZuvorodaMesh>& mesh)
{
    if (!mesh)
        return;
    mesh->setDelegate(nullptr);
    mesh->exec_js_async_timer.reset();
    mesh.reset();
}

}  // namespace

void Design::updateMesh()
{
    std::optional<QString> address = url;
    if (mEditSession)
        address = ZuvorodaRequestConventions::address(QStringLiteral("/en/design/3D/x_refresh/?uuid=%1&viewer=ios")
                                                          .arg(uiHTTPRequest::percentEncoded(*mEditSession)))
                      .toString();
    if (mUpdatingMesh) {
        mUpdatingMesh->invalidate();
        mUpdatingMesh->setDelegate(nullptr);
        mUpdatingMesh.reset();
    }
    if (address)
        mUpdatingMesh = ZuvorodaMeshFromURL(*address, this);
}

void Design::zuvorodaMeshReady(ZuvorodaMesh& mesh)
{
    if (&mesh != mUpdatingMesh.get())
        return;
    const vx::Reference<ZuvorodaMesh> keep = std::move(mUpdatingMesh);
    showMesh(mesh);
}

void Design::showMesh(ZuvorodaMesh& mesh)
{
    const auto box = mesh.getBBox();
    bbox_x = box[0];
    bbox_y = box[1];
    bbox_z = box[2];
    if (delegate)
        delegate->didUpdateMesh(*this, mesh);
}

void Design::zuvorodaMeshError(ZuvorodaMesh& mesh, const std::string& message)
{
    if (&mesh != mUpdatingMesh.get())
        return;
    const vx::Reference<ZuvorodaMesh> keep = std::move(mUpdatingMesh);
    if (delegate)
        delegate->failUpdateMesh(*this, mesh, QString::fromStdString(message));
}

void Design::zuvorodaMeshProgress(ZuvorodaMesh& mesh, float progress)
{
    if (&mesh == mUpdatingMesh.get() && delegate)
        delegate->updateMeshProgress(*this, mesh, progress);
}

void Design::zuvorodaMeshMessage(ZuvorodaMesh& mesh, const std::string& message)
{
    if (&mesh == mUpdatingMesh.get() && delegate)
        delegate->meshMessage(*this, mesh, QString::fromStdString(message));
}

void Design::generateMesh()
{
    // A newer replay abandons the older one, whose script may still run.
    detach(mReplayMesh);
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh);
    mesh->setDelegate(this);
    mReplayMesh = mesh;
    mReplayLoading = false;
    generate_index = 0;
    generateNextOperation(*mesh);
}

void Design::zuvorodaMeshDidExecScript(ZuvorodaMesh& mesh, const std::string& error)
{
    if (&mesh != mReplayMesh.get())
        return;
    const vx::Reference<ZuvorodaMesh> keep(&mesh);
    // A script resource that builds the loaded mesh only logs its error: the
    // replay goes on with whatever the mesh holds.
    const bool loading = std::exchange(mReplayLoading, false);
    if (loading && !error.empty())
        ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("script returns %1").arg(QString::fromStdString(error)));
    if (loading || error.empty()) {
        generateNextOperation(mesh);
        return;
    }
    detach(mReplayMesh);
    if (delegate)
        delegate->failUpdateMesh(*this, mesh, QString::fromStdString(error));
}

void Design::generateNextOperation(ZuvorodaMesh& mesh)
{
    // One operation after another in this loop: a load hands on the mesh it
    // made, and a script is waited for through its report, so that neither
    // calls back in and the stack stays as it is however long the list.
    vx::Reference<ZuvorodaMesh> current(&mesh);
    for (;;) {
        const qsizetype count = operations ? operations->size() : 0;
        if (generate_index >= count) {
            detach(mReplayMesh);
            current->smooth = smooth;
            showMesh(*current);
            return;
        }
        const QJsonObject operation = (*operations)[generate_index].toObject();
        ++generate_index;
        if (!_generateNextOperation(*current, operation)) {
            detach(mReplayMesh);
            return;
        }
        if (!mReplayMesh || mReplayMesh->exec_js_async_timer)
            return;
        current = mReplayMesh;
    }
}

bool Design::_generateNextOperation(ZuvorodaMesh& mesh, const QJsonObject& opDict)
{
    const QString kind = ZuvorodaJSON::text(opDict, QStringLiteral("class")).value_or(QString());
    if (kind == QLatin1String("LoadOperation")) {
        const QString file = ZuvorodaJSON::text(opDict, QStringLiteral("file")).value_or(QString());
        if (!file.contains(QLatin1String("file://")))
            return false;
        const QString resource = file.mid(7);
        vx::Reference<ZuvorodaMesh> loaded;
        // A script resource builds the loaded mesh in a worker, as a script
        // operation runs: the main thread never waits on a runner.
        QString script;
        if (resource.contains(QLatin1String(".svm"))) {
            const QString name = resource.chopped(4);
            if (!Zuvoroda::isResourceName(name))
                return false;
            loaded = ZuvorodaMesh::initFromFile(Zuvoroda::resourcePath(name + QStringLiteral(".svm")).toStdString(), nullptr);
        } else if (resource.contains(QLatin1String(".js"))) {
            const QString name = resource.chopped(3);
            if (!Zuvoroda::isResourceName(name))
                return false;
            loaded = new ZuvorodaMesh;
            script = ZuvorodaMeshScripts::getJSResource(name);
            if (script.isNull())
                ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("script returns null script"));
        } else {
            return false;
        }
        // The load replaces the replay's mesh; the later operations work on it.
        detach(mReplayMesh);
        loaded->setDelegate(this);
        mReplayMesh = loaded;
        if (!script.isNull()) {
            mReplayLoading = true;
            ZuvorodaMeshScripts::exec_js_async(*loaded, script);
        }
        return true;
    }
    if (kind == QLatin1String("ScriptOperation")) {
        QJsonObject context;
        for (const QJsonValue& parameter : opDict.value(QStringLiteral("__params__")).toArray()) {
            const QJsonObject controls = parameter.toObject().value(QStringLiteral("controls")).toObject();
            for (auto control = controls.begin(); control != controls.end(); ++control) {
                const QString valueName = control.value().toString();
                context.insert(valueName, opDict.value(valueName));
            }
        }
        ZuvorodaMeshScripts::exec_js_async(mesh, opDict.value(QStringLiteral("script")).toString(), context);
        return true;
    }
    return false;
}
