/*
 * Holds progress as a tree of phases in which the root owns the signals, the caption and the
 * cancelled flag, and sub-phases forward to it. A change in a sub-phase climbs the parent chain,
 * scaled by the weight of each phase it leaves, and ends in the root's set(), which sends the
 * update signal. A handle refers to one phase at a time, and subPhase() replaces it. Children hold
 * references to their parents, so a root can outlive its handle.
 */
#include "Components/Base/Utility/vxUtilProgress.h"

#include <algorithm>
#include <atomic>

#include "Components/Base/String/vxStringCString.h"

namespace vxUtil {

namespace {

class RootImpl : public Progress::Impl {
public:
    explicit RootImpl(Progress* handle) : Impl(nullptr, this, 1.0), mHandle(handle) {}

    void set(double x) override
    {
        mValue = std::min(x, 1.0);
        if (mHandle)
            mSigUpdate.send(*mHandle);
    }
    double get() const override { return mValue; }
    const Progress::Signal& getSigUpdate() const override { return mSigUpdate; }
    const Progress::Signal& getSigDestroy() const override { return mSigDestroy; }
    const Progress::Signal& getSigCaption() const override { return mSigCaption; }
    const Progress::Signal& getSigCheckCancel() const override { return mSigCheckCancel; }
    void cancel() override { mCancelled = true; }
    bool cancelled() const override
    {
        // A receiver may call cancel() while the signal is sent, so the flag is read again
        // afterwards.
        if (!mCancelled && mHandle && mSigCheckCancel.isConnected())
            mSigCheckCancel.send(*mHandle);
        return mCancelled;
    }
    void setCaption(const char* text) override
    {
        mCaption.assign(text);
        if (mHandle)
            mSigCaption.send(*mHandle);
    }
    const char* getCaption() const override { return mCaption.asChar(); }
    void destroy() override
    {
        if (mHandle)
            mSigDestroy.send(*mHandle);
        // The handle is going, but sub-phases may still report into this
        // root: signals would hand their receivers a dead handle.
        mHandle = nullptr;
        mDone = true;
    }

private:
    // Cleared by destroy(); after that the value, caption and flag can still change, but no signal
    // is sent.
    Progress* mHandle;
    // Cancelled from the thread that watches the operation.
    std::atomic<bool> mCancelled{false};
    vxString::CString mCaption;
    Progress::Signal mSigUpdate;
    Progress::Signal mSigDestroy;
    Progress::Signal mSigCaption;
    Progress::Signal mSigCheckCancel;
};

}  // namespace

// Outside the unnamed namespace because Progress::Impl names it as a friend, which opens the
// protected members of other phases to it.
class SubPhaseImpl : public Progress::Impl {
public:
    SubPhaseImpl(Impl* parent, double weight) : Impl(parent, parent->mRoot, weight) {}

    // The change, not the capped value, travels upwards, scaled by the weight
    // of every phase it passes.
    void set(double x) override
    {
        double delta = x - mValue;
        // Example: at weight 0.5 under a root at 0.2, going from 0 to 0.4 stores 0.4 here, halves
        // the change to 0.2 and moves the root to 0.4.
        for (Impl* phase = this; phase != mRoot; phase = phase->mParent.get()) {
            phase->mValue = std::min(phase->mValue + delta, 1.0);
            delta *= phase->mWeight;
        }
        mRoot->set(mRoot->mValue + delta);
    }
    double get() const override { return mRoot->get(); }
    const Progress::Signal& getSigUpdate() const override { return mRoot->getSigUpdate(); }
    const Progress::Signal& getSigDestroy() const override { return mRoot->getSigDestroy(); }
    const Progress::Signal& getSigCaption() const override { return mRoot->getSigCaption(); }
    const Progress::Signal& getSigCheckCancel() const override { return mRoot->getSigCheckCancel(); }
    void cancel() override { mRoot->cancel(); }
    bool cancelled() const override { return mRoot->cancelled(); }
    void setCaption(const char* text) override { mRoot->setCaption(text); }
    const char* getCaption() const override { return mRoot->getCaption(); }
    void destroy() override
    {
        // Credits what was never reported: a phase left at 0.4 with weight 0.5 adds the missing
        // 0.3 to its parent. A repeated call adds nothing, nor does a phase below a finished one,
        // whose share is already counted.
        if (!finishedAbove())
            set(1.0);
        mDone = true;
    }

private:
    // True when this phase or one of its ancestors, the root included, is done.
    bool finishedAbove() const
    {
        for (const Impl* phase = this; phase; phase = phase->mParent.get()) {
            if (phase->mDone)
                return true;
        }
        return false;
    }
};

Progress::Impl::Impl(Impl* parent, Impl* root, double weight) : mParent(parent), mRoot(root), mWeight(weight) {}

Progress::Impl::~Impl() = default;

Progress::Progress() : mImpl(new RootImpl(this)) {}

Progress::~Progress()
{
    mImpl->destroy();
}

void Progress::set(double x)
{
    mImpl->set(x);
}

double Progress::get() const
{
    return mImpl->get();
}

void Progress::subPhase(double weight, Progress& sub)
{
    // Taken before `sub` is finished: `sub` may be this very handle.
    vx::Reference<Impl> parent = mImpl;
    // A newly constructed `sub` is a root and sends its destroy signal here; a reused one first
    // completes its previous share.
    sub.mImpl->destroy();
    sub.mImpl = new SubPhaseImpl(parent.get(), weight);
}

const Progress::Signal& Progress::getSigUpdate() const
{
    return mImpl->getSigUpdate();
}

const Progress::Signal& Progress::getSigCaption() const
{
    return mImpl->getSigCaption();
}

void Progress::cancel()
{
    mImpl->cancel();
}

bool Progress::cancelled() const
{
    return mImpl->cancelled();
}

void Progress::setCaption(const char* text)
{
    mImpl->setCaption(text);
}

const char* Progress::getCaption() const
{
    return mImpl->getCaption();
}

}  // namespace vxUtil
