// What the browser frames' tests share: animations finished in virtual time.
#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>

#include <vector>

namespace zelkTest {

/// Ends every animation of `owner` that runs now (their completions may
/// start others), then lets queued completions run. Answers whether any ran.
inline bool finishRunningAnimations(QObject& owner)
{
    std::vector<QAbstractAnimation*> running;
    for (QAbstractAnimation* animation : owner.findChildren<QAbstractAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            running.push_back(animation);
    }
    for (QAbstractAnimation* animation : running) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
    QCoreApplication::processEvents();
    return !running.empty();
}

/// Runs every chain of animations to its end.
inline void finishAnimations(QObject& owner)
{
    for (int round = 0; round < 100; ++round) {
        if (!finishRunningAnimations(owner)) {
            QCoreApplication::processEvents();
            if (!finishRunningAnimations(owner))
                return;
        }
    }
}

}  // namespace zelkTest
