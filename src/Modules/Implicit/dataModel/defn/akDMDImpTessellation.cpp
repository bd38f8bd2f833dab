/*
 * Decides when the body mesh is recomputed and on which thread. While a skeleton edit is in
 * progress, the cached state is re-keyed and one task meshes a copy of it; edits that arrive
 * meanwhile set `dirty`, and the task's completion merges its result and goes round again. A
 * finishing edit, an undo and loading compute on the calling thread instead. When the vertex cap
 * coarsens the resolution, the new value is stored as a transacted change, and the attribute's
 * reaction to its own change leads to the next computation. While the body is suppressed, edit and
 * undo notifications are ignored.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportAsyncTask.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContext.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpSkelConvert.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"
#include "Modules/Implicit/geom/akIMPSegment.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

namespace akDMD {

namespace {

// The most samples a file may make the body's fields hold before its first
// mesh: forty times the starting figure's at the default resolution, about
// what a body at the vertex cap needs there.
constexpr double kSampleBudget = 16777216.0;
// Grid indices stay far inside 32 bits.
constexpr double kMaxGridIndex = 16777216.0;

// The resolution at which the fields of `skeleton` fit the budget: `res`
// or coarser; not finite when no resolution would do.
float boundedResolution(const Skeleton* skeleton, float res)
{
    vx::vector<akIMP::Segment> segments;
    impSkelConvertHalf(skeleton, segments);
    double volume = 0.0;
    double reach = 0.0;
    for (const akIMP::Segment& segment : segments) {
        if (!segment.valid())
            continue;
        // Each segment has a field of its own, so overlapping boxes count in full, once per
        // segment.
        const vxLinear::Range3d box = segment.boundingCylinder().range();
        const vxLinear::Vector extent = box.size();
        volume += extent.mX * extent.mY * extent.mZ;
        for (int axis = 0; axis < 3; ++axis)
            reach = std::max({reach, std::fabs(box.mMin[axis]), std::fabs(box.mMax[axis])});
    }
    // A volume V sampled at resolution r takes V / r^3 samples, so r must be at least the cube
    // root of V / kSampleBudget. For a volume of 1000 that is 10 / 256, about 0.039, and a stored
    // resolution of 0.05 would stand. The last term keeps a small body far from the origin from
    // needing huge grid indices.
    const double needed =
        std::max({static_cast<double>(res), std::cbrt(volume / kSampleBudget), reach / kMaxGridIndex});
    return static_cast<float>(needed);
}

}  // namespace

class ImpTessellation::TessImpl {
public:
    // Reads the owner's iso and resolution, so the owner must have initialised both before it
    // creates this object.
    explicit TessImpl(ImpTessellation* owner) : owner(owner), state(owner->mFieldIso, owner->mFieldRes) {}

    void computeNow();
    void startTaskIfNone();
    void reconcileWithTask(bool sync);
    /// Waits for the pending task, if any, and forgets what it computed.
    void dropTask();

    ImpTessellation* owner;
    // Not owned; bindSkeleton finds it on the owning object. It stays null for an attribute read
    // from a file until preparePF runs.
    Skeleton* skeleton = nullptr;
    ImpTessState state;
    vx::Reference<TessTask> task;
    // Tells that the skeleton or the resolution changed after the last computation was started.
    bool dirty = true;
    /// What suggestedGridSpacing answered when suppression dropped the mesh;
    /// 0 while there is a mesh or there was none to drop.
    double suppressedSpacing = 0.0;
};

// Works on its own copy of the state, taken when the task is constructed, so the thread never
// touches the TessImpl that the main thread goes on editing. mImpl is used only in the main-thread
// completion, and the attribute's destructor drops the task before the TessImpl goes away.
class ImpTessellation::TessTask : public akSupport::AsyncTask {
public:
    TessTask(akSupport::Access& access, TessImpl* impl)
        : AsyncTask(access), mState(impl->state), mImpl(impl), mController(access.controller())
    {
    }

    ImpTessState& state() { return mState; }

protected:
    // The result of compute is not needed here: a coarsening shows up in reconcileWithTask as a
    // resolution that differs from the main state's.
    void onWorkThreadExecute() override { mState.compute(); }
    void onMainThreadComplete() override
    {
        akSupport::Context context(mController, akSupport::Context::InteractionPerform);
        mImpl->reconcileWithTask(false);
    }

private:
    ImpTessState mState;
    TessImpl* mImpl;
    akSupport::ContextController* mController;
};

void ImpTessellation::TessImpl::computeNow()
{
    akSupport::DebugPrint trace("TessImpl::computeNow", akSupport::kDebugSkeleton);
    trace("TessImpl::computeNow");
    // True means that the cap was hit and there is no mesh yet. Storing the coarser resolution
    // sends a transacted SelfMod, and its response, onRespondToSelf, computes again.
    if (state.compute()) {
        owner->storeResolution(true);
        return;
    }
    dirty = false;
    SelfMod mod(owner, true);
    // onModified ignores modifications that are not transacted, so announcing the new mesh does
    // not set off another computation.
    mod.setNotTransacted();
    mod.send();
}

void ImpTessellation::TessImpl::startTaskIfNone()
{
    // One task at a time. Callers set `dirty` beforehand, so the running task's completion sees
    // that more work is waiting.
    if (task)
        return;
    akSupport::Access* access = akSupport::ci().get<akSupport::Access>();
    // Without a document's call stack there is no thread to post back from.
    if (!access || !access->controller()) {
        computeNow();
        return;
    }
    akSupport::DebugPrint trace("TessImpl::startTaskIfNone", akSupport::kDebugAsyncTask);
    trace("TessImpl::startTaskIfNone start async tess task");
    // Cleared at the start and not at completion, so that an edit made while the task runs can set
    // it again and be noticed.
    dirty = false;
    task = new TessTask(access->controller()->access(), this);
    // If the thread did not start, no completion will come, so the mesh is computed here.
    if (task->startThread().code() != 0) {
        task.reset();
        computeNow();
    }
}

void ImpTessellation::TessImpl::reconcileWithTask(bool sync)
{
    akSupport::DebugPrint trace("TessImpl::reconcileWithTask", akSupport::kDebugAsyncTask);
    // Both values are read first, because reconcile overwrites the main state's resolution and the
    // task is released right after it.
    const float oldRes = state.fieldRes();
    const float taskRes = task->state().fieldRes();
    task->state().reconcile(state);
    // Released before anything is sent, so that whoever reacts to the notification, or the restart
    // below, finds the slot free.
    task.reset();
    {
        SelfMod mod(owner, false);
        mod.setNotTransacted();
        mod.send();
    }
    // A changed resolution means the task hit the vertex cap and delivered no mesh.
    // storeResolution then continues in kind: with `sync` the response computes on this thread,
    // without it onModified starts another task.
    if (oldRes != taskRes) {
        trace("TessImpl::reconcileWithTask RESAMPLED...");
        dirty = true;
        owner->storeResolution(sync);
    } else if (dirty) {
        trace("TessImpl::reconcileWithTask async tess iterating");
        if (sync)
            computeNow();
        else
            startTaskIfNone();
    }
}

void ImpTessellation::TessImpl::dropTask()
{
    if (!task)
        return;
    task->preemptCompletionAndWait();
    task.reset();
}

ImpTessellation* ImpTessellation::create(Creator& creator, akDMD::Object* owner)
{
    return new ImpTessellation(creator, owner);
}

ImpTessellation::ImpTessellation(Creator& creator, akDMD::Object* owner)
    : SkeletonTessellation(creator, owner), mFieldIso(akIMP::DefaultFieldIso), mFieldRes(akIMP::DefaultFieldRes)
{
    mImpl = std::make_unique<TessImpl>(this);
    bindSkeleton();
}

ImpTessellation::ImpTessellation(Creator& creator, CloneInfo& info)
    : SkeletonTessellation(creator, info), mFieldIso(static_cast<const ImpTessellation*>(info.source())->mFieldIso),
      mFieldRes(static_cast<const ImpTessellation*>(info.source())->mFieldRes)
{
    // Only iso and resolution come from the source here. The clone's state starts without
    // segments, fields or mesh.
    mImpl = std::make_unique<TessImpl>(this);
    bindSkeleton();
}

ImpTessellation::ImpTessellation(akPF::ReadInterface& ri)
    : SkeletonTessellation(ri), mFieldIso(akIMP::DefaultFieldIso), mFieldRes(akIMP::DefaultFieldRes)
{
    mImpl = std::make_unique<TessImpl>(this);
}

ImpTessellation::~ImpTessellation()
{
    // The task's completion must not reach a destroyed attribute.
    mImpl->dropTask();
}

void ImpTessellation::bindSkeleton()
{
    mImpl->skeleton = owner() ? owner()->findAttribute<Skeleton>() : nullptr;
}

vx::Reference<vxGeom::CompactMesh> ImpTessellation::get()
{
    // Returns what is there and starts nothing, so during a drag this is the last finished mesh,
    // which may lag behind the skeleton.
    return mSupressed ? vx::Reference<vxGeom::CompactMesh>() : mImpl->state.mesh();
}

void ImpTessellation::setSupress(bool suppress)
{
    assert(assertModCount());
    if (suppress == mSupressed)
        return;
    mSupressed = suppress;
    if (suppress) {
        // A bake of the suppressed body meshes as finely as the body was.
        mImpl->suppressedSpacing = mImpl->state.mesh() ? suggestedGridSpacing() : 0.0;
        // Must follow the spacing calculation above, which needs the mesh that is dropped here.
        mImpl->state.resetState(nullptr);
        mImpl->dirty = false;
    } else {
        mImpl->suppressedSpacing = 0.0;
        // Enters the segments but computes nothing; get() gives null until a later notification
        // leads to a computation.
        mImpl->state.resetState(mImpl->skeleton);
        mImpl->dirty = mImpl->skeleton != nullptr;
    }
}

double ImpTessellation::suggestedGridSpacing() const
{
    akSupport::DebugPrint trace("ImpTessellation::suggestedGridSpacing", akSupport::kDebugSkeleton);
    const vx::Reference<vxGeom::CompactMesh>& mesh = mImpl->state.mesh();
    const int n = mesh ? mesh->getNumTriangles() : 0;
    // With no triangles, the spacing saved at suppression is used if there is one, and otherwise
    // the plain resolution. This also keeps zero out of the division in spacingFor.
    if (n == 0)
        return mImpl->suppressedSpacing > 0.0 ? mImpl->suppressedSpacing : mFieldRes;
    const double spacing = spacingFor(n, mFieldRes);
    trace("ImpTessellation::suggestedGridSpacing MULT is %.02f", spacing / mFieldRes);
    return spacing;
}

double ImpTessellation::spacingFor(int triangles, float res)
{
    // The interactive mesh is half the body.
    const float ratio = 262144.0f / static_cast<float>(2 * triangles);
    // Triangle count goes with 1 / spacing^2, hence the root; the target is 262144 triangles for
    // the whole body. A half mesh of 32768 triangles gives ratio 4 and a spacing of half the
    // resolution, while 131072 triangles give ratio 1 and leave it unchanged.
    const float mult = static_cast<float>(1.0 / std::sqrt(static_cast<double>(ratio)));
    return mult * res;
}

vx::Reference<vxGeom::CompactMesh> ImpTessellation::getFullTessellation(double spacing, bool bisect) const
{
    vxUtil::Progress progress;
    return getFullTessellation(spacing, bisect, progress);
}

vx::Reference<vxGeom::CompactMesh> ImpTessellation::getFullTessellation(double spacing, bool bisect,
                                                                        vxUtil::Progress& progress) const
{
    // The skeleton is read on the calling thread. The iso is the attribute's own, but the spacing
    // comes from the caller and leaves mFieldRes alone.
    return mImpl->state.computeFullTessellation(mImpl->skeleton, mFieldIso, static_cast<float>(spacing), bisect,
                                                progress);
}

void ImpTessellation::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        // The braces close the base attribute's sub-packet before the next one opens. readPF must
        // open the same scopes and read the values in the same order.
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }
    ioSubPacketScope sub(context);
    context.writeBool(mSupressed);
    {
        ioSubPacketScope inner(context);
        context.writeFloat(mFieldIso);
        context.writeFloat(mFieldRes);
    }
}

void ImpTessellation::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }
    // Values are read into locals so that a rejected packet leaves the members as the constructor
    // set them.
    bool suppressed = false;
    float iso = 0.0f, res = 0.0f;
    {
        ioSubPacketScope sub(context);
        suppressed = context.readBool();
        {
            ioSubPacketScope inner(context);
            iso = context.readFloat();
            res = context.readFloat();
        }
    }
    // Writing the tests as !(x > 0) refuses NaN as well as zero and negative values.
    if (!std::isfinite(iso) || !(iso > 0.0f) || !std::isfinite(res) || !(res > 0.0f)) {
        if (ReadInterface* dri = ReadInterface::require(ri))
            dri->fail("a body tessellation has iso %g and resolution %g: both must be finite and positive",
                      static_cast<double>(iso), static_cast<double>(res));
        return;
    }
    mSupressed = suppressed;
    mFieldIso = iso;
    mFieldRes = res;
}

void ImpTessellation::preparePF()
{
    bindSkeleton();
    if (mImpl->skeleton) {
        // A file cannot make the first mesh sample a body at any fineness.
        const float bounded = boundedResolution(mImpl->skeleton, mFieldRes);
        // Such a body cannot be sampled at any resolution, so it is left without segments or mesh
        // and the computation below is skipped.
        if (!std::isfinite(bounded)) {
            mImpl->state.resetState(nullptr);
            mImpl->dirty = false;
            return;
        }
        mFieldRes = bounded;
    }
    // The state was created in the reading constructor with the default iso and resolution, before
    // readPF set the members, so it has to be given the loaded values before it computes.
    mImpl->state.onFieldParams(mFieldIso, mFieldRes);
    mImpl->state.resetState(mImpl->skeleton);
    mImpl->dirty = mImpl->skeleton != nullptr;
    mImpl->computeNow();
}

void ImpTessellation::storeResolution(bool computed)
{
    SelfMod mod(this, computed);
    // Called before the member changes, so that undo can bring back the earlier resolution.
    transact();
    mFieldRes = mImpl->state.fieldRes();
    mod.send();
}

void ImpTessellation::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    // Just the two parameters are recorded here. Fields and mesh are derived from them and the
    // skeleton, and are computed again after an undo.
    s.member(mFieldIso);
    s.member(mFieldRes);
    s.doEnd(this);
}

void ImpTessellation::onTxnModified()
{
    SkeletonTessellation::onTxnModified();
}

Attribute* ImpTessellation::onClone(Creator& creator, CloneInfo& info) const
{
    return new ImpTessellation(creator, info);
}

void ImpTessellation::onModified(const Modification& modification)
{
    if (mSupressed || !modification.isTransacted())
        return;
    akSupport::DebugPrint trace("ImpTessellation::onModified", akSupport::kDebugSkeleton);
    trace(modification.isNested() ? "ImpTessellation::onModified NESTED" : "ImpTessellation::onModified");
    // A resolution stored after an asynchronous task continues with a new task, so the interface
    // is not held up in mid-drag. Other transacted changes, and nested ones, are answered on this
    // thread when the modification runs its responses.
    const SelfMod* self = dynamic_cast<const SelfMod*>(&modification);
    if (self && !self->computed() && !modification.isNested())
        mImpl->startTaskIfNone();
    else
        modification.addResponse(new Modification::Response<ImpTessellation>(this, &ImpTessellation::onRespondToSelf));
}

void ImpTessellation::onSiblingModified(const Modification& modification)
{
    SkeletonTessellation::onSiblingModified(modification);
    const SkeletonMod* mod = dynamic_cast<const SkeletonMod*>(&modification);
    if (!mod || mSupressed || !mImpl->skeleton)
        return;
    akSupport::DebugPrint trace("ImpTessellation::onSiblingModified", akSupport::kDebugSkeleton);
    trace("ImpTessellation::onSiblingModified");
    // May run while a task is busy, since the task has its own copy and reconcile matches the two
    // by key. With `dirty` set, the completion computes again for the new keys.
    mImpl->state.updateState(mImpl->skeleton);
    mImpl->dirty = true;
    if (mod->isFinish())
        modification.addResponse(
            new Modification::Response<ImpTessellation>(this, &ImpTessellation::onRespondToSibling));
    else
        mImpl->startTaskIfNone();
}

void ImpTessellation::onRespondToSibling(const Modification&)
{
    akSupport::DebugPrint trace("ImpTessellation::onRespondToSibling", akSupport::kDebugAsyncTask);
    trace("ImpTessellation::onRespondToSibling");
    // The finishing edit pre-empted the document's current task; should ours
    // not have been that one, it is pre-empted here, so that its result is
    // never read while its thread runs.
    if (mImpl->task) {
        mImpl->task->preemptCompletionAndWait();
        // The merge comes first so that fields the task had summed can be reused. Passing true
        // makes the follow-up computation happen here and not in another task, so the finished
        // edit does not end on an outdated mesh.
        mImpl->reconcileWithTask(true);
    } else {
        mImpl->computeNow();
    }
}

void ImpTessellation::onRespondToSelf(const Modification&)
{
    akSupport::DebugPrint trace("ImpTessellation::onRespondToSelf", akSupport::kDebugSkeleton);
    Skeleton* skeleton = mImpl->skeleton;
    // Strengths are kept at five grid steps or more. At resolution 0.2 the threshold is 1, so a
    // strength of 0.8 is raised to 1 and one of 1.5 stays.
    const float threshold = 5.0f * mFieldRes;
    // With no skeleton or no segments this stays at FLT_MAX, so the branch that changes the
    // skeleton is not entered with a null pointer.
    float minimum = FLT_MAX;
    vx::vector<Skeleton::Segment*> segments;
    if (skeleton)
        skeleton->segments(segments);
    for (const Skeleton::Segment* segment : segments)
        minimum = std::min({minimum, skeleton->strength1(segment), skeleton->strength2(segment)});
    if (threshold > minimum) {
        trace("ImpTessellation::onRespondToSelf yeilding to SkeletonMod");
        SkeletonMod mod(skeleton, true);
        for (Skeleton::Segment* segment : segments) {
            if (skeleton->strength1(segment) < threshold)
                skeleton->setStrength1(segment, threshold);
            if (skeleton->strength2(segment) < threshold)
                skeleton->setStrength2(segment, threshold);
        }
        // Sent once, after all the strengths are set. Nothing is computed here, because this
        // change returns through onSiblingModified, which re-keys the state and arranges the
        // computation.
        mod.send();
        strengthsRaised.send();
        return;
    }
    trace("ImpTessellation::onRespondToSelf computing now");
    mImpl->computeNow();
}

void ImpTessellation::onSiblingTxnModified(const Attribute* attribute)
{
    SkeletonTessellation::onSiblingTxnModified(attribute);
    if (attribute != mImpl->skeleton || mSupressed)
        return;
    akSupport::DebugPrint trace("ImpTessellation::onSiblingTxnModified", akSupport::kDebugSkeleton);
    trace("ImpTessellation::onSiblingTxnModified");
    // A task still meshing the pose that undo took back must not hand its
    // mesh over later.
    mImpl->dropTask();
    // Undo may have restored an earlier iso or resolution in the members, while the state still
    // holds fields sampled with the later ones.
    if (mImpl->state.onFieldParams(mFieldIso, mFieldRes))
        mImpl->dirty = true;
    mImpl->state.updateState(mImpl->skeleton);
    mImpl->dirty = true;
    mImpl->computeNow();
}

}  // namespace akDMD
