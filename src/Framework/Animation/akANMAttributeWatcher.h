// akANM::AttributeWatcher, which tells an animation when its intervals run
// and when they have all ended.
#pragma once

#include <memory>

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"

namespace akANM {

class Manager;

/// Watches the intervals created between start and stop. The pattern: make
/// a watcher, connect to its signals, start(true), create the intervals,
/// stop(). It ends once, after which it is inert until started again.
/// Main thread only.
class AttributeWatcher : public vx::ReferenceCount {
public:
    explicit AttributeWatcher(Manager& manager);
    ~AttributeWatcher() override;

    /// Sent at every preExecute of the manager while intervals are watched.
    vxRTB::SignalArg<AttributeWatcher*> sigAnimate;
    /// Sent once when no watched interval moves any more; a handler may
    /// release the watcher.
    vxRTB::SignalArg<AttributeWatcher*> sigAnimEnd;

    /// Follows the manager's frames and watches every interval created from
    /// now on; with `clear` it first forgets the intervals watched so far.
    void start(bool clear);
    /// Watches no further new intervals; those watched stay watched.
    void stop();

private:
    struct WatcherImpl;
    std::unique_ptr<WatcherImpl> mImpl;
};

}  // namespace akANM
