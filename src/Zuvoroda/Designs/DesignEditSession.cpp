// The edit session of a configurable design: its changes reach the print
// service one modification at a time, and a session the service forgot is
// replayed into a fresh one.
#include "Zuvoroda/Designs/Design.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/ZuvorodaRequest.h"
#include "Zuvoroda/Client/ZuvorodaFormDataRequest.h"
#include "Zuvoroda/Designs/DesignDelegate.h"
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QJsonDocument>
#include <QLocale>

#include <utility>

namespace {

// The service reports a lost session as a finished request with exactly this text, not as a
// failure, so `requestFinished` compares the whole reply with it.
const QString designNotFound = QStringLiteral("Design not found");
const QString paramsKey = QStringLiteral("__params__");
// A picture the storefront keeps in an operation: never a form field.
const QString imageKey = QStringLiteral("__image__");

// Serves both for form fields and for comparing controls. As text, true, 1 and "1" are all equal,
// so a value matches whichever JSON type the screen used. Null falls through to the last line and
// gives "{}".
QString valueText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // The shortest text that reads back as the number: 0.1 is "0.1".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// P's controls all appear in T's with the same text.
bool parameterMatches(const QJsonObject& parameter, const QJsonObject& controls)
{
    // A parameter without controls matches anything, since the loop then has nothing to refuse.
    // Extra controls on the other side do not matter.
    const QJsonObject own = parameter.value(QStringLiteral("controls")).toObject();
    for (auto control = own.begin(); control != own.end(); ++control)
        if (!controls.contains(control.key()) || valueText(controls.value(control.key())) != valueText(control.value()))
            return false;
    return true;
}

// Merges the first entry of `replacement` into the first parameter whose controls it covers;
// further entries and further matches are left alone. Without a match the operation stays as it
// was.
void applyParameter(QJsonObject& operation, const QJsonValue& replacement)
{
    const QJsonArray list = replacement.toArray();
    if (list.isEmpty())
        return;
    const QJsonObject changed = list.first().toObject();
    const QJsonObject controls = changed.value(QStringLiteral("controls")).toObject();
    QJsonArray parameters = operation.value(paramsKey).toArray();
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        QJsonObject parameter = parameters[i].toObject();
        if (!parameterMatches(parameter, controls))
            continue;
        for (auto entry = changed.begin(); entry != changed.end(); ++entry)
            parameter.insert(entry.key(), entry.value());
        // JSON values are copies, so the change is written back level by level: the parameter into
        // the array, the array into the operation. The caller then puts the operation back into
        // `operations`.
        parameters[i] = parameter;
        operation.insert(paramsKey, parameters);
        return;
    }
}

}  // namespace

// `n` is compared with each operation's "temp_id" and is later sent as "seq". The change is queued
// for the service even when no local operation has that number.
void Design::updateOperation(std::int32_t n, const QJsonObject& dict)
{
    if (operations) {
        for (qsizetype i = 0; i < operations->size(); ++i) {
            QJsonObject operation = (*operations)[i].toObject();
            if (ZuvorodaJSON::integer(operation.value(QStringLiteral("temp_id"))) != n)
                continue;
            for (auto entry = dict.begin(); entry != dict.end(); ++entry) {
                if (entry.key() == paramsKey)
                    applyParameter(operation, entry.value());
                else
                    operation.insert(entry.key(), entry.value());
            }
            (*operations)[i] = operation;
            break;
        }
    }
    // A save still held here would be made without this change, and a held request would make the
    // end of the pass start that save.
    ZuvorodaRequestConventions::letGo(mCommitRequest);
    const DesignModification record{n, dict};
    mEdited = true;
    // New records go in front and are taken from the back, so the oldest is sent first.
    // `mEditQueue` shrinks as records are sent, while `mFullQueue` keeps them all for a replay
    // into a fresh session.
    mEditQueue.prepend(record);
    mFullQueue.prepend(record);
    // A running pass needs no start: its next reply comes back to `syncOperationsWithServer`,
    // which finds the new record.
    if (!mEditSyncing)
        syncOperationsWithServer();
    if (local)
        generateMesh();
}

// One step of a pass. It sends at most one request, and `requestFinished` calls it again after the
// reply, so modifications never overlap. An empty queue ends the pass: the delegate is told, a
// design not built on the device has its mesh updated, and a waiting save is started.
void Design::syncOperationsWithServer()
{
    if (mEditQueue.isEmpty()) {
        configured = true;
        if (delegate)
            delegate->didSyncOperationsWithServer(*this);
        mEditSyncing = false;
        if (!local)
            updateMesh();
        // A save that had to wait for the replay of an expired session, or
        // for modifications a failure had left queued.
        if (mCommitRequest || mSaveAfterSync)
            startCommit(mCommitAction, std::exchange(mSaveAfterSync, std::nullopt).value_or(false));
        return;
    }
    // Starts over in a new session: records already sent are queued again from the full history,
    // and the age counts from 0. With A and B sent and C waiting, the queue becomes C, B, A, and A
    // goes first. `mSending` can be dropped because the history holds it too.
    if (mEditRestart) {
        mEditSession.reset();
        mEditAge = 0;
        mEditQueue = mFullQueue;
        mEditRestart = false;
        mReplaying = true;
        mSending.reset();
    }
    // Set before the session is opened, so that edits made while waiting for it are only queued.
    mEditSyncing = true;
    if (!mEditSession) {
        beginServerEdit();
        return;
    }
    // Out of the queue but kept in `mSending`, from where `requestFailed` can put it back.
    const DesignModification record = mEditQueue.takeLast();
    mSending = record;
    ZuvorodaRequestConventions::letGo(mModifyRequest);
    // Counted before sending: the first modification of a session carries age 1.
    ++mEditAge;
    mModifyRequest = ZuvorodaFormDataRequest::requestWithString(
        QStringLiteral("/en/design/customizable/x_modify_operation/?uuid=%1&age=%2&seq=%3")
            .arg(uiHTTPRequest::percentEncoded(*mEditSession))
            .arg(mEditAge)
            .arg(record.operation));
    // Null values are left out here; `valueText` would send them as "{}".
    for (auto entry = record.dict.begin(); entry != record.dict.end(); ++entry)
        if (entry.key() != paramsKey && entry.key() != imageKey && !entry.value().isNull())
            mModifyRequest->setPostValue(entry.key(), valueText(entry.value()));
    mModifyRequest->setDelegate(this);
    mModifyRequest->startAsynchronous();
}

// Takes nothing from the queue. The reply brings the session's uuid, and `requestFinished` then
// goes on with the first modification.
void Design::beginServerEdit()
{
    ZuvorodaRequestConventions::letGo(mEditRequest);
    mEditRequest = std::make_unique<VevodavoDUZODuzirid>(
        QStringLiteral("/en/design/x_edit_operations/%1?ios=1").arg(uiHTTPRequest::percentEncoded(uuid.value_or(QString()))));
    mEditRequest->setDelegate(this);
    mEditRequest->startAsynchronous();
}

// Clearing the flag here gives each save asked for by a caller one replay of its own. Saves
// resumed after a pass go through `startCommit` directly and keep the flag, so an expiring session
// cannot repeat them endlessly.
void Design::commit(CommitAction action, bool share)
{
    mCommitReplayed = false;
    startCommit(std::move(action), share);
}

void Design::startCommit(CommitAction action, bool share)
{
    if (!mEditSyncing && !mEditQueue.isEmpty()) {
        // A failure left modifications unsent: the save would lose them.
        mCommitAction = std::move(action);
        mSaveAfterSync = share;
        syncOperationsWithServer();
        return;
    }
    if (!mEditSession) {
        // Nothing reached the service: the design stands for its copy.
        if (delegate)
            delegate->didCommitDesign(*this, *this);
        if (action)
            action(*this, *this);
        mCommitAction = nullptr;
        return;
    }
    ZuvorodaRequestConventions::letGo(mCommitRequest);
    QString path = QStringLiteral("/en/design/x_save_operations/?uuid=%1&locked=1&share=%2")
                       .arg(uiHTTPRequest::percentEncoded(*mEditSession))
                       .arg(share ? 1 : 0);
    const auto& material = printingOptions->orderMaterial;
    // Choices not made are sent as zero: a scale of 1.5 goes as "1.500000", none as "0.000000",
    // and no material as 0.
    path += QStringLiteral("&scale=%1&material=%2&unit=%3")
                .arg(double(float(printingOptions->scale.value_or(0))), 0, 'f', 6)
                .arg(material ? material->identifier : 0)
                .arg(Constants::currentUnit());
    // Request, action and delegate must be in place before the blocking start: the reply is
    // handled before it returns, and `requestFinished` recognises the save by comparing with
    // `mCommitRequest`.
    mCommitRequest = std::make_unique<VevodavoDUZODuzirid>(path);
    mCommitAction = std::move(action);
    mCommitRequest->setDelegate(this);
    mCommitRequest->startSynchronous();
}

// Covers a save held as a request as well as one waiting in `mSaveAfterSync`. Unlike `failCommit`
// it tells nobody, and queued modifications are still sent.
void Design::cancelCommit()
{
    ZuvorodaRequestConventions::letGo(mCommitRequest);
    mCommitAction = nullptr;
    mSaveAfterSync.reset();
}

void Design::finish(FinishAction action, bool wait)
{
    QString path = QStringLiteral("/en/gallery/3D/x_design_finish/") + uiHTTPRequest::percentEncoded(uuid.value_or(QString()));
    if (wait)
        path += QStringLiteral("?wait=1");
    ZuvorodaRequestConventions::letGo(mFinishRequest);
    mFinishRequest = std::make_unique<VevodavoDUZODuzirid>(path);
    mFinishAction = std::move(action);
    // The design holds a reference to itself, so it lives until the answer even if everyone else
    // lets go. Finish, failure and `reset` each release it. A second call replaces the first,
    // whose action is then never called.
    mFinishDesign = this;
    mFinishRequest->setDelegate(this);
    mFinishRequest->startAsynchronous();
}

// Returns to the operations as received and forgets session, queues and waiting saves, without
// telling the service or the delegate. Does nothing on a design that was not edited.
void Design::reset()
{
    if (!mEdited)
        return;
    mEdited = false;
    // First, so that no reply of the old session arrives while the state is being cleared.
    dropEditRequests();
    mCommitAction = nullptr;
    mFinishAction = nullptr;
    mEditSession.reset();
    operations.reset();
    if (edit_opcopy) {
        const QJsonDocument copy = QJsonDocument::fromJson(edit_opcopy->toUtf8());
        if (copy.isArray())
            operations = copy.array();
    }
    mEditQueue.clear();
    mFullQueue.clear();
    mSending.reset();
    mSaveAfterSync.reset();
    mEditSyncing = false;
    mEditAge = 0;
    // A design with operations counts as configured again only after its next completed pass; one
    // without has nothing to configure.
    configured = !operations;
    // Last: it may hold the only reference to this design.
    mFinishDesign.reset();
}

// Leaves queues, session and `mFinishDesign` as they are; `reset` clears those itself.
void Design::dropEditRequests()
{
    ZuvorodaRequestConventions::letGo(mEditRequest);
    ZuvorodaRequestConventions::letGo(mModifyRequest);
    ZuvorodaRequestConventions::letGo(mCommitRequest);
    ZuvorodaRequestConventions::letGo(mFinishRequest);
}

// Tells its four requests apart by address; one that is no longer held matches nothing and is
// ignored. The member is emptied before the work goes on, as the next step may put a new request
// there.
void Design::requestFinished(uiHTTPRequest& request)
{
    if (&request == mFinishRequest.get()) {
        // Held until the return: the callbacks below may drop the last other reference, and this
        // design must outlive them.
        const vx::Reference<Design> keep = std::move(mFinishDesign);
        mFinishRequest.reset();
        // Moved out and cleared before it is called, so the action may itself call `finish` with a
        // new one.
        const FinishAction action = std::move(mFinishAction);
        mFinishAction = nullptr;
        if (delegate)
            delegate->didFinishDesign(*this);
        if (action)
            action(*this);
        return;
    }
    const QString reply = request.responseString();
    if (&request == mEditRequest.get()) {
        mEditRequest.reset();
        const auto dict = ZuvorodaJSON::object(reply);
        const auto session = dict ? ZuvorodaJSON::text(dict->value(QStringLiteral("body")).toObject(), QStringLiteral("uuid"))
                                  : std::nullopt;
        // "Design not found" here would only open the same lost session again.
        if (!session || session->isEmpty()) {
            failSync();
            return;
        }
        mEditSession = session;
        mEditAge = 0;
        syncOperationsWithServer();
        return;
    }
    if (&request == mModifyRequest.get()) {
        mModifyRequest.reset();
        // The request was answered, so there is nothing to put back. Any reply other than
        // `designNotFound` counts as the modification taken.
        mSending.reset();
        if (reply == designNotFound) {
            // A session opened for the replay that is lost again at once.
            if (mReplaying) {
                failSync();
                return;
            }
            mEditRestart = true;
        } else {
            // The age the service applied is not acted upon.
            mReplaying = false;
        }
        syncOperationsWithServer();
        return;
    }
    if (&request == mCommitRequest.get()) {
        if (reply != designNotFound) {
            commitEnded(reply);
            return;
        }
        // Replays every modification into one fresh session, then saves
        // once more: the save is kept for the end of the replay.
        if (mCommitReplayed || mFullQueue.isEmpty()) {
            failCommit();
            return;
        }
        mCommitReplayed = true;
        mEditRestart = true;
        // Refilled here because `syncOperationsWithServer` looks at the queue before the restart
        // flag: an empty queue would end the pass at once. The check above made sure there is
        // something to replay.
        mEditQueue = mFullQueue;
        // The finished request stays in `mCommitRequest` as a mark. When the queue has run empty,
        // the pass finds it and saves again with the kept action.
        mCommitRequest->setDelegate(nullptr);
        syncOperationsWithServer();
    }
}

// A reply without a uuid is a failed save. Otherwise the result is a copy carrying the new uuid,
// with the session as its `render_uuid`; this design keeps its own uuid.
void Design::commitEnded(const QString& reply)
{
    const auto dict = ZuvorodaJSON::object(reply);
    const auto newUuid = dict ? ZuvorodaJSON::text(*dict, QStringLiteral("uuid")) : std::nullopt;
    if (!newUuid) {
        failCommit();
        return;
    }
    mCommitRequest.reset();
    vx::Reference<Design> committed = copy();
    committed->uuid = newUuid;
    committed->render_uuid = mEditSession;
    if (const auto order = ZuvorodaJSON::text(*dict, QStringLiteral("order_url")))
        committed->setOrderURL(ZuvorodaRequestConventions::address(*order).toString());
    const CommitAction action = std::move(mCommitAction);
    mCommitAction = nullptr;
    // The next modification opens a fresh session and replays the whole history into it, rather
    // than changing the one just saved. Set before the callbacks, so it also holds for an edit
    // made inside them.
    mEditRestart = true;
    if (delegate)
        delegate->didCommitDesign(*this, *committed);
    if (action)
        action(*this, *committed);
}

void Design::requestFailed(uiHTTPRequest& request)
{
    // The queue and the session stay as they are, so the save can be asked for again.
    if (&request == mCommitRequest.get()) {
        failCommit();
        return;
    }
    if (&request == mFinishRequest.get()) {
        const vx::Reference<Design> keep = std::move(mFinishDesign);
        mFinishRequest.reset();
        mFinishAction = nullptr;
        if (delegate)
            delegate->failFinishDesign(*this);
        return;
    }
    if (&request == mEditRequest.get())
        mEditRequest.reset();
    if (&request == mModifyRequest.get()) {
        // With C and B waiting and A in flight, the queue becomes C, B, A again. A failed opening
        // of the session needs no such step, as no record was taken for it.
        mModifyRequest.reset();
        // Sent first again when the next pass starts: an edit or a save.
        if (mSending)
            mEditQueue.append(*std::exchange(mSending, std::nullopt));
    }
    failSync();
}

// Ends the pass but keeps the unsent records. Nothing retries on its own: the next
// `updateOperation` or `commit` starts a new pass with them.
void Design::failSync()
{
    mEditSyncing = false;
    mReplaying = false;
    if (delegate)
        delegate->failSyncOperationsWithServer(*this);
    // A save kept for the end of the pass will not be made.
    if (mCommitRequest || mSaveAfterSync)
        failCommit();
}

// The action is dropped without being called; only the delegate hears of the failure. All is
// cleared before that event, so the delegate may ask for a new save from within it.
void Design::failCommit()
{
    ZuvorodaRequestConventions::letGo(mCommitRequest);
    mCommitAction = nullptr;
    mSaveAfterSync.reset();
    if (delegate)
        delegate->failCommitDesign(*this);
}
