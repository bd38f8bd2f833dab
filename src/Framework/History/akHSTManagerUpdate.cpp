// The update of akHST::Manager: analyse, run the chosen branch, then the
// terminal layers, and analyse again when a branch was cut short.
#include "Framework/History/akHSTFunctionCall.h"
#include "Framework/History/akHSTManager.h"
#include "Framework/History/akHSTSchedule.h"
#include "Framework/History/akHSTStaticAnalysis.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/akTXNManager.h"

#include <algorithm>

namespace akHST {

// The search runs only while an update is requested, but a pending setRelationsChanged() is
// reported either way and then cleared, so it raises one result only.
UpdateStatus Manager::update()
{
    int result = kUpdateOK;
    if (mUpdateRequested) {
        if (akSupport::Debug::getInstance().isEnabled(akSupport::kDebugHistoryDebugFile))
            outputDebugFile();
        result = updateV3();
        transact();
        mCurrentRelation = nullptr;
        // Editors serve a single update. Dropping them also drops their updated flags and
        // generated functions, so getEditor() makes new ones next time.
        mEditors.clear();
        // Locks requested by the calls themselves do not ask for another update.
        mUpdateRequested = false;
    }
    if (mRelationsChanged) {
        mRelationsChanged = false;
        // The larger status wins: 0 becomes 1, while a failure, 2, stays 2.
        result = std::max(result, int(kUpdateChanged));
    }
    return UpdateStatus(result);
}

// A pass analyses the keys as they are now and runs one branch. Another pass follows only when a
// relation of that branch was destroyed under way; relations already updated are left out of it,
// because callFunction() marked their editors.
UpdateStatus Manager::updateV3()
{
    akSupport::DebugPrint trace("Manager::updateV3", akSupport::kDebugHistoryUpdate);
    int worst = kUpdateOK;
    int passes = 0;
    bool stopped = false, completed = false;
    while (!stopped && !completed) {
        vx::Reference<FunctionCall> best;
        CallLayers layers;
        StaticAnalysis analysis(*this);
        analysis(best, layers);
        // With no call to run, the result is what earlier passes reached, or kUpdateOK on the
        // first.
        if (!best)
            return UpdateStatus(worst);
        if (passes == 0)
            trace("History update V3 started - - - - - - - - - - - - - - - - - - - - - - - -");

        Schedule schedule;
        schedule.reset(best.get());
        ++passes;
        while (!stopped && !schedule.aborted() && !schedule.finished()) {
            const int status = callFunction(schedule.current());
            stopped = status == kUpdateFailed;
            worst = std::max(worst, status);
            schedule.next();
        }

        // next() has already run, so an abort raised by the last call leaves the schedule both
        // finished and aborted. That case must be analysed again too.
        if (schedule.finished() && !schedule.aborted()) {
            // A failure skips the rest of its layer only; the layers below still run.
            for (; !layers.empty(); layers.pop_back()) {
                // The layers run from the back, the reverse of the order they were peeled in, so
                // the relations peeled first come last, after those that may still change their
                // keys.
                for (const vx::Reference<FunctionCall>& call : layers.back()) {
                    const int status = callFunction(*call);
                    worst = std::max(worst, status);
                    if (status == kUpdateFailed) {
                        stopped = true;
                        break;
                    }
                }
            }
            completed = true;
        } else {
            // The functions were generated for the key states of the cut pass. Editors are looked
            // up through mRelations, so an entry whose relation has left the set is passed over.
            for (const vx::Reference<Relation>& relation : mRelations)
                if (auto it = mEditors.find(relation.get()); it != mEditors.end() && it->second)
                    it->second->clearFunctions();
        }
    }

    for (const auto& [key, p] : mParticipants)
        p->setState(Participant::kFree);
    trace("History update %s ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^", stopped ? "ABORTED" : "finished");
    return UpdateStatus(worst);
}

UpdateStatus Manager::callFunction(const FunctionCall& call)
{
    Relation* r = call.relation;
    EditorBase* e = call.editor;
    const int numKeys = r->keys().size();
    // The analysis plans calls without knowing which keys will really change, so a planned call
    // may find none of its keys modified.
    const bool triggered = std::any_of(r->keys().begin(), r->keys().end(), [this](int key) { return isModified(key); });
    if (!triggered) {
        akSupport::DebugPrint skip("Manager::callFunction", akSupport::kDebugHistoryUpdate);
        skip("\"%s\" (%p, %d key) not triggered afterall -- [SKIPPED]", r->name().asChar(), static_cast<void*>(r),
             numKeys);
        return kUpdateOK;
    }

    akSupport::DebugPrint trace("callFunction", akSupport::kDebugHistoryUpdate);
    trace("%s", "");
    int status;
    mCallInvalid = 0;
    // A negative index stands for a planned degrade: no function runs and no transaction is
    // opened.
    if (call.functionIndex < 0) {
        trace("\"%s\" (%p, %2d key, fn#-1) IMPLICIT DEGRADE [", r->name().asChar(), static_cast<void*>(r), numKeys);
        status = e->canDegrade(r) ? 3 : -1;
    } else {
        trace("\"%s\" (%p, %2d key, fn#%2d) update() [", r->name().asChar(), static_cast<void*>(r), numKeys,
              call.functionIndex);
        akTXN::Manager& txn = TxnManager::current();
        txn.startTransaction();
        mCurrentRelation = r;
        status = call.function()->update(*r);
        mCurrentRelation = nullptr;
        // The callable used invalidateCall(): its changes are undone and its own status is
        // replaced, by a degrade if the editor allows one, else by an error.
        if (mCallInvalid) {
            txn.abortTransaction();
            status = e->canDegrade(r) ? 3 : -1;
        } else {
            txn.commitTransaction();
        }
    }

    const char* why = mCallInvalid ? " due to hokus pokus..." : "";
    switch (status) {
    case 1:
    case 2:
        enforceLockGroups(r, e);
        r->lockKeys();
        // Keeps the relation out of any later pass of this update.
        e->setUpdated(true);
        trace("] \"%s\" (%p) -- %s", r->name().asChar(), static_cast<void*>(r),
              status == 1 ? "accepted" : "made further changes");
        return kUpdateOK;
    case -1:
        trace("] \"%s\" (%p) -- ERROR%s", r->name().asChar(), static_cast<void*>(r), why);
        return kUpdateFailed;
    case 3:
        trace("] \"%s\" (%p) -- DEGRADE%s", r->name().asChar(), static_cast<void*>(r), why);
        degradeRelation(r);
        // Unlike a failure, a degrade does not stop the update.
        return kUpdateChanged;
    default:
        return kUpdateOK;
    }
}

}  // namespace akHST
