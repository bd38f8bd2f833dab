#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Long enough for any machine; only a failing case waits that long.
constexpr int kPatienceMs = 60000;

// Turns the event loop until `done`; false after twice the patience.
[[nodiscard]] bool composerWaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.start(10);
    while (!done()) {
        if (clock.elapsed() > 2 * kPatienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QImage composerPicture(const QColor& colour)
{
    QImage picture(2, 2, QImage::Format_RGBA8888);
    picture.fill(colour);
    return picture;
}

// A job that reports its start and then waits for the test to let it go.
struct ComposerGate {
    vornPhotoRoomComposer::Job job(const QColor& colour, const QString& name, QStringList& ran)
    {
        return [this, colour, name, &ran] {
            ran << name;
            started.release();
            opened = gate.tryAcquire(1, kPatienceMs);
            return composerPicture(colour);
        };
    }
    QSemaphore started, gate;
    std::atomic<bool> opened = false;
};

}  // namespace

// The thread that asks keeps its event loop turning while the picture is
// made: the job is let go by a timer of that thread.
TEST(PhotoRoomComposer, ComposesOnAWorkerWhileTheAskingThreadGoesOn)
{
    vornPhotoRoomComposer composer;
    QSemaphore gate;
    std::atomic<QThread*> worker = nullptr;
    std::atomic<bool> opened = false;
    std::optional<QImage> landed;
    composer.compose(
        [&] {
            worker = QThread::currentThread();
            opened = gate.tryAcquire(1, kPatienceMs);
            return composerPicture(Qt::red);
        },
        [&](const QImage& picture) { landed = picture; });
    EXPECT_TRUE(composer.isComposing());
    QTimer::singleShot(0, [&] { gate.release(); });
    ASSERT_TRUE(composerWaitFor([&] { return landed.has_value(); }));
    EXPECT_TRUE(opened) << "the asking thread's timer ran while the job waited";
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(*landed, composerPicture(Qt::red));
    EXPECT_FALSE(composer.isComposing());
}

// Three quick changes: the first is being composed, the second waits and is
// skipped, the third lands alone; what waited for the first waits for it.
TEST(PhotoRoomComposer, TheNewestRequestSupersedesTheOlderOnes)
{
    vornPhotoRoomComposer composer;
    ComposerGate first, third;
    QStringList ran, log;
    composer.compose(first.job(Qt::red, "first", ran), [&](const QImage&) { log << "first landed"; });
    composer.whenComposed([&] { log << "after first"; });
    ASSERT_TRUE(first.started.tryAcquire(1, kPatienceMs));
    composer.compose(
        [&] {
            ran << "second";
            return composerPicture(Qt::green);
        },
        [&](const QImage&) { log << "second landed"; });
    std::optional<QImage> shown;
    composer.compose(third.job(Qt::blue, "third", ran), [&](const QImage& picture) {
        shown = picture;
        log << "third landed";
    });
    composer.whenComposed([&] { log << "after third"; });
    first.gate.release();
    third.gate.release();
    ASSERT_TRUE(composerWaitFor([&] { return shown.has_value(); }));
    EXPECT_EQ(*shown, composerPicture(Qt::blue));
    EXPECT_EQ(ran, QStringList({"first", "third"}));
    EXPECT_EQ(log, QStringList({"third landed", "after first", "after third"}));
    EXPECT_FALSE(composer.isComposing());

    bool now = false;
    composer.whenComposed([&] { now = true; });
    EXPECT_TRUE(now) << "nothing to wait for";
}

// A cancelled request, and one whose composer is gone, land nowhere.
TEST(PhotoRoomComposer, ACancelledOrOrphanedPictureNeverLands)
{
    QStringList ran, log;
    {
        vornPhotoRoomComposer composer;
        ComposerGate job;
        composer.compose(job.job(Qt::red, "cancelled", ran), [&](const QImage&) { log << "landed"; });
        composer.whenComposed([&] { log << "done"; });
        ASSERT_TRUE(job.started.tryAcquire(1, kPatienceMs));
        composer.cancel();
        EXPECT_FALSE(composer.isComposing());
        job.gate.release();
        // The newest request lands after whatever the worker still had.
        std::optional<QImage> next;
        composer.compose([] { return composerPicture(Qt::green); }, [&](const QImage& picture) { next = picture; });
        ASSERT_TRUE(composerWaitFor([&] { return next.has_value(); }));
        EXPECT_EQ(*next, composerPicture(Qt::green));
    }
    EXPECT_EQ(log, QStringList());

    auto composer = std::make_unique<vornPhotoRoomComposer>();
    ComposerGate job;
    composer->compose(job.job(Qt::red, "orphaned", ran), [&](const QImage&) { log << "landed"; });
    ASSERT_TRUE(job.started.tryAcquire(1, kPatienceMs));
    job.gate.release();
    composer.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList());
    EXPECT_EQ(ran, QStringList({"cancelled", "orphaned"}));
}

// Asked from a turn of the event loop, the job is made on the asking thread
// after what that turn queued, a posted call and a timer, and lands.
TEST(PhotoRoomComposer, AJobPreparedAfterTheTurnLetsWhatTheTurnQueuedGoFirst)
{
    vornPhotoRoomComposer composer;
    QStringList log;
    std::atomic<QThread*> worker = nullptr;
    std::optional<QImage> landed;
    QTimer::singleShot(0, [&] {
        composer.composeAfterThisTurn(
            [&](const vornPhotoRoomComposer::Ready& ready) {
                log << "prepared";
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                ready([&] {
                    worker = QThread::currentThread();
                    return composerPicture(Qt::red);
                });
            },
            [&](const QImage& picture) { landed = picture; });
        EXPECT_TRUE(composer.isComposing());
        QMetaObject::invokeMethod(
            qApp, [&] { log << "posted"; }, Qt::QueuedConnection);
        QTimer::singleShot(0, [&] { log << "timed"; });
        log << "asked";
    });
    ASSERT_TRUE(composerWaitFor([&] { return landed.has_value(); }));
    EXPECT_EQ(log, QStringList({"asked", "posted", "timed", "prepared"}));
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(*landed, composerPicture(Qt::red));
}

// A preparation not yet run is dropped by a newer request or a cancel.
TEST(PhotoRoomComposer, APreparationSupersededOrCancelledNeverRuns)
{
    vornPhotoRoomComposer composer;
    QStringList log;
    const auto preparing = [&](const QString& name) {
        return [&, name](const vornPhotoRoomComposer::Ready& ready) {
            log << name;
            ready([] { return composerPicture(Qt::green); });
        };
    };
    std::optional<QImage> landed;
    composer.composeAfterThisTurn(preparing("superseded"), [&](const QImage&) { log << "superseded landed"; });
    composer.composeAfterThisTurn(preparing("newest"), [&](const QImage& picture) { landed = picture; });
    ASSERT_TRUE(composerWaitFor([&] { return landed.has_value(); }));
    EXPECT_EQ(log, QStringList({"newest"}));

    composer.composeAfterThisTurn(preparing("cancelled"), [&](const QImage&) { log << "cancelled landed"; });
    composer.cancel();
    bool next = false;
    composer.compose([] { return composerPicture(Qt::blue); }, [&](const QImage&) { next = true; });
    ASSERT_TRUE(composerWaitFor([&] { return next; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList({"newest"}));
}

// The job may come on a later turn, as a render does once drawn: it lands
// then, unless a newer request came meanwhile or the composer has gone.
TEST(PhotoRoomComposer, AJobHandedOverOnALaterTurnLandsUnlessSuperseded)
{
    auto composer = std::make_unique<vornPhotoRoomComposer>();
    std::vector<vornPhotoRoomComposer::Ready> waiting;
    const auto later = [&](const vornPhotoRoomComposer::Ready& ready) { waiting.push_back(ready); };
    std::optional<QImage> landed;
    composer->composeAfterThisTurn(later, [&](const QImage& picture) { landed = picture; });
    ASSERT_TRUE(composerWaitFor([&] { return waiting.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(composer->isComposing());
    EXPECT_FALSE(landed.has_value());
    waiting[0]([] { return composerPicture(Qt::red); });
    ASSERT_TRUE(composerWaitFor([&] { return landed.has_value(); }));
    EXPECT_EQ(*landed, composerPicture(Qt::red));

    QStringList log;
    composer->composeAfterThisTurn(later, [&](const QImage&) { log << "superseded landed"; });
    ASSERT_TRUE(composerWaitFor([&] { return waiting.size() == 2; }));
    bool newest = false;
    composer->compose([] { return composerPicture(Qt::blue); }, [&](const QImage&) { newest = true; });
    waiting[1]([&] {
        log << "superseded composed";
        return composerPicture(Qt::green);
    });
    ASSERT_TRUE(composerWaitFor([&] { return newest; }));

    composer->composeAfterThisTurn(later, [&](const QImage&) { log << "orphan landed"; });
    ASSERT_TRUE(composerWaitFor([&] { return waiting.size() == 3; }));
    composer.reset();
    waiting[2]([&] {
        log << "orphan composed";
        return composerPicture(Qt::green);
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList());
}
