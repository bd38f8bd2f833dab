// vxUtil::Progress - the progress and cancellation handle of long operations.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace vxUtil {

/// A progress value with a caption and a cancelled flag. A root progress is
/// watched through its update and caption signals; a long operation splits
/// the progress it is given into weighted sub-phases, each reporting from 0
/// to 1 on its own scale while the root advances through the whole. The
/// caption and cancellation belong to the whole tree.
///
/// Not synchronised: one thread at a time, and the signals run on the thread
/// that calls set().
class Progress {
public:
    using Signal = vxRTB::SignalArg<Progress&>;
    class Impl;

    /// A root: value 0, not cancelled, empty caption.
    Progress();
    /// Finishes the current phase: a sub-phase credits its parents with the
    /// rest of its weight; a root sends its destroy signal.
    virtual ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    /// A root stores x capped at 1 (with no lower bound) and sends its update
    /// signal. A sub-phase stores x capped at 1 and passes its change, scaled
    /// by the weights on the way, to the root.
    void set(double x);
    /// The root's value, also when asked of a sub-phase.
    double get() const;

    /// Finishes `sub`'s current phase, then makes it a sub-phase covering
    /// `weight` of this progress.
    void subPhase(double weight, Progress& sub);

    const Signal& getSigUpdate() const;
    const Signal& getSigCaption() const;

    /// Cancellation is never undone.
    void cancel();
    bool cancelled() const;

    void setCaption(const char* text);
    const char* getCaption() const;

    /// The shared state; the destroy and check-cancel signals are reached here.
    Impl* getImpl() const { return mImpl.get(); }

private:
    vx::Reference<Impl> mImpl;
};

/// The state of one phase: a root or a sub-phase of one. Sub-phases keep their
/// parents alive and forward signals, cancellation and caption to the root.
class Progress::Impl : public vx::ReferenceCount {
public:
    ~Impl() override;

    virtual void set(double x) = 0;
    virtual double get() const = 0;
    virtual const Signal& getSigUpdate() const = 0;
    virtual const Signal& getSigDestroy() const = 0;
    virtual const Signal& getSigCaption() const = 0;
    /// Sent by cancelled() while the flag is clear; receivers may cancel().
    virtual const Signal& getSigCheckCancel() const = 0;
    virtual void cancel() = 0;
    virtual bool cancelled() const = 0;
    virtual void setCaption(const char* text) = 0;
    virtual const char* getCaption() const = 0;
    /// Finishes the phase.
    virtual void destroy() = 0;

    /// This phase's own value and the share of its parent that it covers.
    double value() const { return mValue; }
    double weight() const { return mWeight; }
    bool isDone() const { return mDone; }

protected:
    Impl(Impl* parent, Impl* root, double weight);

    vx::Reference<Impl> mParent;  // none for a root
    Impl* mRoot;                  // a root points to itself
    double mValue = 0;
    double mWeight;
    bool mDone = false;

    friend class SubPhaseImpl;
};

}  // namespace vxUtil
