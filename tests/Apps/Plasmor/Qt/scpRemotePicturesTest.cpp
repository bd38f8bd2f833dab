#include "Apps/Plasmor/Qt/scpRemotePictures.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/akUIInitialize.h"
#include "WebServer/akTestPNG.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"
#include "vxAllocationWatch.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using webtest::Reply;

constexpr qint64 MiB = qint64(1) << 20;
// The budget of every remote picture together.
constexpr qint64 budget = qint64(128) << 20;

// The comment rows' author pictures: 36 points a side, stretched.
std::vector<std::unique_ptr<QLabel>> authorPictures(int count)
{
    std::vector<std::unique_ptr<QLabel>> views;
    for (int i = 0; i < count; ++i) {
        views.push_back(std::make_unique<QLabel>());
        views.back()->resize(36, 36);
        views.back()->setScaledContents(true);
    }
    return views;
}

bool allShown(const std::vector<std::unique_ptr<QLabel>>& views)
{
    return std::all_of(views.begin(), views.end(), [](const auto& view) { return !view->pixmap().isNull(); });
}

// A flat 4096 x 4096 picture sent interlaced: 82 KB that a reader can only
// show whole, 64 MiB.
const std::string& largeInterlacedPicture()
{
    static const std::string file = webtest::solidPNG(4096, 4096, 0x4080c0ff, true);
    return file;
}

/// A web server on this machine playing a service's pictures, and the
/// application's delegate that fetches them, never launched.
class RemotePicturesTest : public testing::Test {
protected:
    RemotePicturesTest() : delegate(&akUI::initializeFramework, false) {}

    /// The address of `path`, answered with `file`.
    QString serve(const std::string& path, const std::string& file, int delayMs = 0)
    {
        server.script("GET", path, Reply{200, {{"Content-Type", "image/png"}}, file, delayMs});
        return QString::fromStdString("http://" + server.host() + path);
    }
    std::size_t fetches(const std::string& path) const { return server.requestsUnder(path).size(); }

    akTestUserFolders home;
    webtest::TestWebServer server{false};
    scpAppDelegate delegate;
};

// Twenty comment rows name one author whose picture is a large interlaced
// PNG: it is fetched and decoded once, held at the size the rows draw it,
// and a row that comes later takes it as it is held.
TEST_F(RemotePicturesTest, OneLargePictureForTwentyRowsIsFetchedAndHeldOnceAtTheirSize)
{
    const QString address = serve("/avatar.png", largeInterlacedPicture());
    const auto rows = authorPictures(20);
    const bool watching = vxTest::AllocationWatch::start();
    for (const auto& row : rows)
        delegate.getImageAsynchronouslyFromURL(address, row.get());
    ASSERT_TRUE(webtest::waitFor([&] { return allShown(rows); }));
    for (const auto& row : rows)
        EXPECT_EQ(row->pixmap().size(), QSize(36, 36));
    EXPECT_EQ(fetches("/avatar.png"), 1u);
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::peak(), budget);
    }

    const auto later = authorPictures(1);
    delegate.getImageAsynchronouslyFromURL(address, later[0].get());
    ASSERT_TRUE(webtest::waitFor([&] { return allShown(later); }));
    EXPECT_EQ(later[0]->pixmap().cacheKey(), rows[0]->pixmap().cacheKey());
    EXPECT_EQ(fetches("/avatar.png"), 1u);
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// Rows of authors of their own, each picture a large interlaced PNG: their
// decodes wait for room rather than running side by side.
TEST_F(RemotePicturesTest, ManyLargePicturesAreDecodedWithinTheBudget)
{
    const auto rows = authorPictures(6);
    std::vector<QString> addresses;
    for (std::size_t i = 0; i < rows.size(); ++i)
        addresses.push_back(serve("/authors/" + std::to_string(i) + ".png", largeInterlacedPicture()));
    const bool watching = vxTest::AllocationWatch::start();
    for (std::size_t i = 0; i < rows.size(); ++i)
        delegate.getImageAsynchronouslyFromURL(addresses[i], rows[i].get());
    ASSERT_TRUE(webtest::waitFor([&] { return allShown(rows); }));
    for (const auto& row : rows)
        EXPECT_EQ(row->pixmap().size(), QSize(36, 36));
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::peak(), budget);
    }
    EXPECT_LE(delegate.remotePictures().peakCharged(), budget);
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// A CMYK progressive JPEG of 4096 x 4096 keeps 128 MiB of coefficients
// however small it is drawn: more than all pictures together may hold.
// Twenty rows naming it show it as none, with nothing allocated for it,
// and the picture asked for after it still comes.
TEST_F(RemotePicturesTest, APictureCostlierThanTheBudgetShowsAsNone)
{
    const std::vector<unsigned char> samples(std::size_t(4096) * 4096 * 4, 60);
    const auto jpeg = akImageIOTest::writeJPEG(4096, 4096, samples, {JCS_CMYK, JCS_UNKNOWN, 90, true, true});
    const QString costly = serve("/costly.jpg", std::string(jpeg.begin(), jpeg.end()));
    const QString small = serve("/small.png", webtest::solidPNG(64, 64, 0xff0000ff));
    const auto rows = authorPictures(21);
    const bool watching = vxTest::AllocationWatch::start();
    for (int row = 0; row < 20; ++row)
        delegate.getImageAsynchronouslyFromURL(costly, rows[std::size_t(row)].get());
    delegate.getImageAsynchronouslyFromURL(small, rows[20].get());
    ASSERT_TRUE(webtest::waitFor([&] { return !rows[20]->pixmap().isNull() && !delegate.remotePictures().busy(); }));
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end() - 1, [](const auto& row) { return row->pixmap().isNull(); }));
    EXPECT_LT(delegate.remotePictures().charged(), MiB);
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::largest(), std::size_t(16 * MiB));
    }
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// The loader alone, with a budget of its own.
class RemotePictureLoaderTest : public testing::Test {
protected:
    QString serve(const std::string& path, const std::string& file, int delayMs = 0)
    {
        server.script("GET", path, Reply{200, {{"Content-Type", "image/png"}}, file, delayMs});
        return QString::fromStdString("http://" + server.host() + path);
    }

    akTestUserFolders home;
    webtest::TestWebServer server{false};
};

// Pictures drawn large take room while shown; once no view shows them only
// a small cache of them stays.
TEST_F(RemotePictureLoaderTest, PicturesNoViewShowsAreLetGo)
{
    scpRemotePictures loader;
    const std::string picture = webtest::solidPNG(1024, 1024, 0x102030ff);
    std::vector<std::unique_ptr<QLabel>> views;
    for (int i = 0; i < 12; ++i) {
        views.push_back(std::make_unique<QLabel>());
        views.back()->resize(1024, 1024);
        loader.fetch(serve("/p/" + std::to_string(i) + ".png", picture), views.back().get(), {}, {}, {}, {});
    }
    ASSERT_TRUE(webtest::waitFor([&] { return allShown(views); }));
    EXPECT_GE(loader.charged(), 12 * 4 * MiB);
    views.clear();
    EXPECT_TRUE(webtest::waitFor([&] { return loader.charged() <= 16 * MiB; }));
}

// A view that asks for a picture while the same picture at the same size is
// being decoded takes that decode's picture: the address is fetched once.
TEST_F(RemotePictureLoaderTest, APictureAskedDuringItsDecodeIsFetchedOnce)
{
    scpRemotePictures loader;
    const QString address = serve("/large.png", largeInterlacedPicture());
    const auto views = authorPictures(2);
    loader.fetch(address, views[0].get(), {}, {}, {}, {});
    // An interlaced picture is decoded whole: while that runs, its cost is
    // charged.
    ASSERT_TRUE(webtest::waitFor([&] { return loader.charged() >= 32 * MiB; }));
    loader.fetch(address, views[1].get(), {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return allShown(views) && !loader.busy(); }));
    EXPECT_EQ(server.requestsUnder("/large.png").size(), 1u);
}

// An answer may not grow past 32 MiB: one that never ends is cut off there,
// and what it brought is let go.
TEST_F(RemotePictureLoaderTest, AnAnswerPastItsLimitIsCutOff)
{
    scpRemotePictures loader;
    server.script("GET", "/endless.png", Reply{200, {}, {}, 0, Reply::Body::Endless});
    QLabel view;
    loader.fetch(QString::fromStdString("http://" + server.host() + "/endless.png"), &view, {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return !loader.busy(); }));
    EXPECT_TRUE(view.pixmap().isNull());
    EXPECT_EQ(loader.charged(), 0);
}

// A view asked for another picture before the first came shows the second
// only, whichever answer comes last.
TEST_F(RemotePictureLoaderTest, AViewShowsThePictureLastAskedFor)
{
    scpRemotePictures loader;
    const QString slow = serve("/slow.png", webtest::solidPNG(30, 10, 0xff0000ff), 300);
    const QString quick = serve("/quick.png", webtest::solidPNG(20, 10, 0x00ff00ff));
    QLabel view;
    loader.fetch(slow, &view, {}, {}, {}, {});
    loader.fetch(quick, &view, {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return !view.pixmap().isNull() && !loader.busy(); }));
    EXPECT_EQ(view.pixmap().size(), QSize(20, 10));
}

}  // namespace
