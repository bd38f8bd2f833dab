// The print service's customisation scripts run on a ZuvorodaMesh, in a
// runner process of their own: at once, or in a worker of the script page
// whose end a 0.1 s poll reports.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class ZuvorodaMesh;

namespace ZuvorodaMeshScripts {

/// Runs `script` on `mesh` in a runner and waits for it (the time limit at
/// most), with the context's keys set as the script's globals and on the
/// script's mesh. Answers the error, or none when the mesh took the
/// script's result. On an error (the script threw, ran past the time limit
/// or out of memory, or answered more than a mesh may hold or a mesh whose
/// arrays disagree) the mesh is kept; the error is no longer than an alert
/// shows. A null script answers "null script". Main thread only.
std::optional<QString> exec_js(ZuvorodaMesh& mesh, const QString& script, const QJsonObject& context = {});

/// Starts `script` in a worker on the mesh's files and polls for its end
/// every 0.1 s; the mesh's delegate then gets zuvorodaMeshDidExecScript with
/// the error, or empty text when the mesh took the result, read in the
/// background, at once. A poll already
/// running on the mesh is dropped first. Dropping the mesh's
/// `exec_js_async_timer` stops the poll and terminates the worker.
void exec_js_async(ZuvorodaMesh& mesh, const QString& script, const QJsonObject& context = {});

/// exec_js with the print client's script resource `name` (type "js").
std::optional<QString> exec_js_resource(ZuvorodaMesh& mesh, const QString& name, const QJsonObject& context = {});

/// The text of the script resource `name`; null when there is none. A name
/// is a plain file name: one that reaches into another folder has none.
QString getJSResource(const QString& name);

/// A new empty mesh on which exec_js_resource has run; an error only goes
/// to the log.
vx::Reference<ZuvorodaMesh> fromJSResource(const QString& name, const QJsonObject& context = {});

}  // namespace ZuvorodaMeshScripts
