// akANM::Interval, an animation value running from 0 to 1.
#pragma once

#include "Framework/Support/Attributes/akSupportAttribute.h"

namespace akANM {

class Manager;

/// Runs from 0 to 1 over its duration on the manager's clock, starting at
/// the moment it is made, so an interval made during an operation reads 0
/// until the next frame. A looping one starts over at every multiple of its
/// duration and never stops moving. Lives as long as its references.
class Interval : public akSupport::Attribute<double> {
public:
    /// duration in seconds.
    Interval(Manager& manager, double duration, bool loop);
    ~Interval() override;

    /// True while looping or before the end.
    bool dynamic() const override;
    /// The fraction at the manager's frame time.
    double evaluate() const override;

    double startTime() const { return mStartTime; }
    double duration() const { return mDuration; }

private:
    Manager& mManager;
    double mStartTime;
    double mDuration;
    bool mLoop;
};

}  // namespace akANM
