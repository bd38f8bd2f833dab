/*
 * Drives the engine's timers and its idle pass from QTimers. Each timeout makes the platform's GL
 * context current, opens an engine context on the application and only then runs engine code.
 */
#include "Framework/Platform/Bridge/akTimers.h"

#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Support/akSupportContext.h"

#include <QTimer>

#include <cmath>

namespace {

QTimer* akTimersStart(double interval, std::function<void()> fired)
{
    auto* timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, std::move(fired));
    // Seconds become whole milliseconds: 0.25 gives 250, and anything under 0.0005 gives 0, which
    // fires on every turn of the event loop.
    timer->start(static_cast<int>(std::lround(interval * 1000)));
    return timer;
}

}  // namespace

/// One engine timer and its QTimer, which goes with it.
class akTimers::IntervalTimer : public akEV::Timer {
public:
    // Takes the service's pointer by reference, so a firing uses the controller set at that
    // moment, even if the timer was made before setApplication.
    IntervalTimer(double interval, akSupport::ContextController*& application)
        : akEV::Timer(interval), mTimer(akTimersStart(interval, [this, &application] {
              akMakePlatformGLCurrent();
              akSupport::Context firing(application, akSupport::Context::Undecided);
              sigFired.send(this);
          }))
    {
    }

    QTimer* platformTimer() const { return mTimer.get(); }

private:
    std::unique_ptr<QTimer> mTimer;
};

akTimers::akTimers(const vxOS::Clock& clock) : akEV::Timers(clock) {}

akTimers::~akTimers() = default;

QTimer* akTimers::platformTimer(akEV::Timer& timer)
{
    // A timer of another class gives null here instead of a wrong cast.
    auto* ours = dynamic_cast<IntervalTimer*>(&timer);
    return ours ? ours->platformTimer() : nullptr;
}

std::unique_ptr<akEV::Timer> akTimers::onCreateTimer(double interval)
{
    return std::make_unique<IntervalTimer>(interval, mApplication);
}

void akTimers::onCreateIdleFunction()
{
    // A running idle timer is kept, so repeated calls never start a second one.
    if (!mIdleTimer)
        mIdleTimer.reset(akTimersStart(0, [this] { idleFired(); }));
}

// A QTimer deleted from inside its own timeout is safe: Qt defers nothing
// to it once it is gone.
void akTimers::onEraseIdleFunction()
{
    mIdleTimer.reset();
}

void akTimers::idleFired()
{
    akMakePlatformGLCurrent();
    akSupport::Context pass(mApplication, akSupport::Context::Transient);
    onIdleTimeoutExecute();
}
