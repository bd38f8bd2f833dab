// akANM::Manager, a document's animation clock.
#pragma once

#include <memory>

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akANM {

class Interval;

/// Keeps the document's animation time and its live intervals. It has no
/// frame loop of its own: while an interval lives it holds an idle function,
/// so the platform keeps running idle passes, and the call stack advances
/// the clock (preUpdate), lets animations apply their values (preExecute)
/// and asks whether another frame is needed (postUpdate). The clock moves
/// only in preUpdate and on idle passes, so every animation of one frame
/// sees the same time.
///
/// Made while the call information is installed; it reads the time of the
/// akEV::Timers service registered there (the monotonic clock without one),
/// and needs that service once an interval is created. Main thread only.
class Manager {
public:
    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// The clock has just advanced.
    vxRTB::SignalVoid sigPreUpdate;
    /// Animations should apply their values now.
    vxRTB::SignalVoid sigPreExecute;
    vxRTB::SignalArg<Interval*> sigIntervalCreated;
    vxRTB::SignalArg<Interval*> sigIntervalDestroyed;

    /// Seconds since the manager was made, as of the last advance.
    double frameTime() const;
    /// The present moment: frameTime plus the time since the last advance.
    double currentTime() const;

    /// Advances the clock and sends sigPreUpdate.
    void preUpdate();
    /// Sends sigPreExecute; answers whether anything listens to it.
    bool preExecute();
    /// True while an interval still moves or needsUpdate was called since
    /// the last preUpdate; otherwise deletes the idle function and answers
    /// false, and the engine falls quiet.
    bool postUpdate();
    /// Keeps the next postUpdate going whether or not an interval moves.
    void needsUpdate();

    /// Called by the interval's constructor and destructor only.
    void intervalCreated(Interval* interval);
    void intervalDestroyed(Interval* interval);

private:
    struct MgrImpl;
    std::unique_ptr<MgrImpl> mImpl;
};

}  // namespace akANM
