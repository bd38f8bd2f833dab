/*
 * Checks what listeners of a progress hear, how often and on which thread. A ProgressLog hands out
 * the two callbacks and turns each call into text, so a test compares one list for content and
 * order together. Listeners added with false hear at once, inside the call that changes the
 * progress; the others hear from the main thread's event loop.
 */
#include "Framework/Platform/Bridge/akProgress.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "akBridgeTestSupport.h"

#include <QThread>
#include <QVariant>

#include <string>
#include <thread>

namespace {

/// What a listener heard, as text, and on which threads.
struct ProgressLog {
    akProgress::Update update()
    {
        // The callback keeps a pointer to this log, so the log must stay where it is while a
        // listener can still be called.
        return [this](const QVariant& value) {
            heard.push_back(value.typeId() == QMetaType::QString ? "caption " + value.toString().toStdString()
                                                                 : "value " + std::to_string(value.toDouble()));
            // One call on another thread leaves the flag false for good.
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        };
    }
    akProgress::Done done()
    {
        return [this](bool cancelled) {
            heard.push_back(cancelled ? "done cancelled" : "done");
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        };
    }

    std::vector<std::string> heard;
    bool onMainThread = true;
};

using Heard = std::vector<std::string>;

TEST(akProgress, SynchronousListenersHearValuesCaptionAndDoneOnce)
{
    akProgress progress;
    ProgressLog log;
    progress.addClient(log.update(), log.done(), false);
    progress.setValue(0.25);
    progress.vxUtilProgress()->setCaption("Baking ü");
    // The empty caption is not passed on. Reaching 1.0 is heard as done instead of as a value, and
    // the second 1.0 adds nothing.
    progress.vxUtilProgress()->setCaption("");
    progress.setValue(0.5);
    progress.setValue(1.0);
    progress.setValue(1.0);
    EXPECT_EQ(log.heard, (Heard{"value 0.250000", "caption Baking ü", "value 0.500000", "done"}));
    EXPECT_EQ(progress.value(), 1.0);
}

TEST(akProgress, DoneSaysWhetherTheWorkWasCancelled)
{
    akProgress progress;
    ProgressLog onlyDone;
    ProgressLog onlyUpdates;
    progress.addClient(nullptr, onlyDone.done(), false);
    progress.addClient(onlyUpdates.update(), nullptr, false);
    progress.setValue(0.5);
    progress.cancel();
    EXPECT_TRUE(progress.wasCancelled());
    // The value past the end is not heard as an update, and done is told a single time for the
    // cancel and this call together.
    progress.setValue(2.0);
    EXPECT_EQ(onlyDone.heard, (Heard{"done cancelled"}));
    EXPECT_EQ(onlyUpdates.heard, (Heard{"value 0.500000"}));
}

TEST(akProgress, WorkerProgressIsDeliveredOnTheMainThreadInOrder)
{
    vxUtil::Progress handle;
    akProgress progress(&handle);
    ProgressLog log;
    progress.addClient(log.update(), log.done());
    std::thread worker([&] {
        handle.set(0.25);
        handle.set(0.5);
        handle.set(1.0);
    });
    // Joined before the main loop runs, so all three changes are made by then and an empty log
    // proves that they were queued.
    worker.join();
    EXPECT_TRUE(log.heard.empty()) << "nothing until the main thread's event loop runs";
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return log.heard.size() == 3; }));
    EXPECT_EQ(log.heard, (Heard{"value 0.250000", "value 0.500000", "done"}));
    EXPECT_TRUE(log.onMainThread);
}

TEST(akProgress, PendingDeliveriesGoWithTheObject)
{
    vxUtil::Progress handle;
    ProgressLog log;
    {
        akProgress progress(&handle);
        progress.addClient(log.update(), log.done());
        handle.set(0.5);
    }
    // The handle outlives the progress. Neither the queued 0.5 nor this later change may reach the
    // listener.
    handle.set(0.75);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.heard.empty());
}

}  // namespace
