#include "Framework/Animation/akANMInterval.h"

#include <cmath>

#include "Framework/Animation/akANMManager.h"

namespace akANM {

Interval::Interval(Manager& manager, double duration, bool loop)
    : mManager(manager), mStartTime(manager.currentTime()), mDuration(duration), mLoop(loop)
{
    mManager.intervalCreated(this);
}

Interval::~Interval()
{
    mManager.intervalDestroyed(this);
}

bool Interval::dynamic() const
{
    return mLoop || mManager.frameTime() < mStartTime + mDuration;
}

double Interval::evaluate() const
{
    const double t = mManager.frameTime();
    if (mLoop)
        return std::fmod(t - mStartTime, mDuration) / mDuration;
    if (t < mStartTime)
        return 0;
    // At the end already 1: an interval of no duration is over when it starts.
    if (t >= mStartTime + mDuration)
        return 1;
    return (t - mStartTime) / mDuration;
}

}  // namespace akANM
