#include "Framework/Platform/Bridge/akAsyncLoader.h"

#include "Framework/Platform/Bridge/akImageKey.h"
#include "akBridgeTestSupport.h"

#include <QColor>
#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <sched.h>

namespace {

class akAsyncLoaderTest : public ::testing::Test {
protected:
    /// A request for the file that counts its runs in `runs`.
    std::shared_ptr<akAsyncLoaderRequest> asyncLoaderRequest(const std::string& file, int& runs)
    {
        auto request = akAsyncLoaderRequest::request();
        request->setImageKey(std::make_shared<akImageKey>(QString::fromStdString(host.scratch.at(file))));
        request->setFinalizer([&runs](akAsyncLoaderRequest&) { ++runs; });
        return request;
    }
    void asyncLoaderPicture(const std::string& file, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGBA8888);
        picture.fill(QColor(0, 128, 255));
        ASSERT_TRUE(picture.save(QString::fromStdString(host.scratch.at(file)), "PNG"));
    }

    bridgetest::BridgeHost host;
};

TEST_F(akAsyncLoaderTest, FilesAreReadInTheBackgroundAndHandedToTheirKeys)
{
    asyncLoaderPicture("a.png", 5, 3);
    int runs = 0, missingRuns = 0;
    const auto request = asyncLoaderRequest("a.png", runs);
    const auto missing = asyncLoaderRequest("missing.png", missingRuns);
    akAsyncLoader& loader = akAsyncLoader::asyncLoader();
    loader.submitRequest(missing);  // in flight from here
    loader.submitRequest(request);
    loader.submitRequest(request);
    EXPECT_EQ(missingRuns, 0) << "a file not in memory is read in the background";
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return runs > 0 && missingRuns > 0; }));
    EXPECT_EQ(request->imageKey()->image().size(), QSize(5, 3));
    EXPECT_TRUE(missing->imageKey()->image().isNull());
    EXPECT_EQ(runs, 1) << "a request submitted twice while waiting is served once";
    EXPECT_EQ(missingRuns, 1);

    // Its picture is in memory now: a new request for it is served at once.
    int again = 0;
    const auto resident = asyncLoaderRequest("a.png", again);
    resident->imageKey()->image();
    loader.submitRequest(resident);
    EXPECT_EQ(again, 1);
}

// A request with no key names no file: its block still runs, in its turn,
// and the loader goes on to the next.
TEST_F(akAsyncLoaderTest, ARequestWithoutAKeyStillRuns)
{
    asyncLoaderPicture("e.png", 2, 1);
    int keylessRuns = 0, laterRuns = 0;
    const auto keyless = akAsyncLoaderRequest::request();
    keyless->setFinalizer([&keylessRuns](akAsyncLoaderRequest&) { ++keylessRuns; });
    const auto later = asyncLoaderRequest("e.png", laterRuns);
    akAsyncLoader& loader = akAsyncLoader::asyncLoader();
    loader.submitRequest(keyless);
    loader.submitRequest(later);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return keylessRuns > 0 && laterRuns > 0; }));
    EXPECT_EQ(keylessRuns, 1);
    EXPECT_EQ(later->imageKey()->image().size(), QSize(2, 1));
}

TEST_F(akAsyncLoaderTest, ACancelledRequestNeverRuns)
{
    asyncLoaderPicture("b.png", 2, 2);
    asyncLoaderPicture("c.png", 4, 4);
    int cancelledRuns = 0, laterRuns = 0;
    const auto cancelled = asyncLoaderRequest("b.png", cancelledRuns);
    const auto later = asyncLoaderRequest("c.png", laterRuns);
    akAsyncLoader& loader = akAsyncLoader::asyncLoader();
    loader.submitRequest(cancelled);  // in flight from here
    loader.submitRequest(later);
    const std::shared_ptr<akImageKey> key = cancelled->imageKey();
    loader.removeRequest(cancelled);
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_FALSE(cancelled->imageKey());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return laterRuns > 0; }));
    EXPECT_EQ(cancelledRuns, 0);
    EXPECT_FALSE(key->resourceAllocated()) << "the picture read for it is dropped";
}

// The request's last reference, and with it its image key's, goes on the
// main thread, whatever the reader does after it hands the picture back:
// the key leaves the cache, which only that thread may touch. On one core
// an idle reader stops when the main thread wakes, so the test's release
// comes before the reader ends.
TEST_F(akAsyncLoaderTest, TheReaderKeepsNoRequestOnceItsPictureIsBack)
{
    asyncLoaderPicture("d.png", 3, 3);
    cpu_set_t cores;
    ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    cpu_set_t oneCore;
    CPU_ZERO(&oneCore);
    CPU_SET(sched_getcpu(), &oneCore);
    ASSERT_EQ(sched_setaffinity(0, sizeof oneCore, &oneCore), 0);
    QThreadPool& readers = *QThreadPool::globalInstance();
    readers.waitForDone();  // the next reader is made anew, on this core
    readers.setThreadPriority(QThread::IdlePriority);

    int runs = 0;
    auto request = asyncLoaderRequest("d.png", runs);
    const std::weak_ptr<akAsyncLoaderRequest> watched = request;
    akAsyncLoader::asyncLoader().submitRequest(request);
    const bool loaded = bridgetest::processEventsUntil([&] { return runs > 0; });
    request.reset();
    const bool released = watched.expired();

    readers.waitForDone();
    readers.setThreadPriority(QThread::InheritPriority);
    ASSERT_EQ(sched_setaffinity(0, sizeof cores, &cores), 0);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(released) << "the reader still held the request";
}

}  // namespace
