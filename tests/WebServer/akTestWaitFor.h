// Waiting in a Qt test for something the event loop brings about.
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace webtest {

/// Runs the event loop until `done` holds or `timeout` passes; answers
/// `done()` at the end.
[[nodiscard]] inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::minutes(1))
{
    QDeadlineTimer deadline(timeout);
    while (!done() && !deadline.hasExpired()) {
        // Sleeps in the loop until an event or the next look.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

}  // namespace webtest
