// akTimers, the engine's timer service on the platform's main event loop.
#pragma once

#include "Framework/Events/akEVTimers.h"

#include <memory>

class QTimer;

namespace akSupport {
class ContextController;
}

/// Runs every engine timer on a repeating QTimer of the main thread, and
/// one QTimer of interval 0 (as often as the event loop allows) exactly
/// while an engine idle function exists. Each firing enters the engine in a
/// context of its own on the application: Undecided around a timer's
/// sigFired, Transient around an idle pass. Deleting a timer stops its
/// QTimer at once, so nothing fires after. Main thread only.
class akTimers : public akEV::Timers {
public:
    /// `clock` is what the engine's stopwatches read (the monotonic clock
    /// unless a test supplies one); it must outlive the service.
    explicit akTimers(const vxOS::Clock& clock);
    ~akTimers() override;

    /// The controller of every firing's context; set before the first one.
    void setApplication(akSupport::ContextController& application) { mApplication = &application; }

    /// The idle QTimer while it runs, else null; for tests that fire it.
    QTimer* idleTimer() const { return mIdleTimer.get(); }
    /// The QTimer behind an engine timer this service made.
    static QTimer* platformTimer(akEV::Timer& timer);

protected:
    std::unique_ptr<akEV::Timer> onCreateTimer(double interval) override;
    void onCreateIdleFunction() override;
    void onEraseIdleFunction() override;

private:
    class IntervalTimer;

    void idleFired();

    akSupport::ContextController* mApplication = nullptr;
    std::unique_ptr<QTimer> mIdleTimer;
};
