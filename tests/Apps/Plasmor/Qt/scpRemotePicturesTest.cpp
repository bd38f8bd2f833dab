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
#include <QScrollArea>
#include <QScrollBar>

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

/// Labels of one size in a column, in a shown window that scrolls them:
/// `shown` of them fit its viewport, the first ones at the start.
class PictureColumn {
public:
    PictureColumn(int count, QSize size, int shown, bool stretched = false)
    {
        auto* content = new QWidget;
        content->resize(size.width(), size.height() * count);
        for (int i = 0; i < count; ++i) {
            auto* view = new QLabel(content);
            view->setGeometry(0, i * size.height(), size.width(), size.height());
            view->setScaledContents(stretched);
            views.push_back(view);
        }
        window.setWidget(content);
        window.setFrameShape(QFrame::NoFrame);
        window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window.resize(size.width(), size.height() * shown);
        window.show();
    }
    /// Brings the label to the viewport's top.
    void scrollTo(int index) { window.verticalScrollBar()->setValue(views[std::size_t(index)]->y()); }
    bool showsPicture(int index) const { return !views[std::size_t(index)]->pixmap().isNull(); }
    bool allShown() const
    {
        return std::all_of(views.begin(), views.end(), [](const QLabel* view) { return !view->pixmap().isNull(); });
    }

    QScrollArea window;
    std::vector<QLabel*> views;
};

// A flat 4096 x 4096 picture sent interlaced: 82 KB whose seven passes a
// reader must sum into the size it draws.
const std::string& largeInterlacedPicture()
{
    static const std::string file = webtest::solidPNG(4096, 4096, 0x4080c0ff, true);
    return file;
}

std::string fileOf(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// A web server on this machine playing a service's pictures.
class RemotePictureServer {
public:
    /// The address of `path`, answered with `file`.
    QString serve(const std::string& path, const std::string& file, int delayMs = 0)
    {
        server.script("GET", path, Reply{200, {{"Content-Type", "image/png"}}, file, delayMs});
        return QString::fromStdString("http://" + server.host() + path);
    }
    std::size_t fetches(const std::string& path) const { return server.requestsUnder(path).size(); }

    akTestUserFolders home;
    webtest::TestWebServer server{false};
};

/// The application's delegate that fetches the pictures, never launched.
class RemotePicturesTest : public testing::Test, protected RemotePictureServer {
protected:
    RemotePicturesTest() : delegate(&akUI::initializeFramework, false) {}

    scpAppDelegate delegate;
};

// Twenty comment rows name one author whose picture is a large interlaced
// PNG: it is fetched and decoded once, held at the size the rows draw it,
// and a row that comes later takes it as it is held.
TEST_F(RemotePicturesTest, OneLargePictureForTwentyRowsIsFetchedAndHeldOnceAtTheirSize)
{
    const QString address = serve("/avatar.png", largeInterlacedPicture());
    PictureColumn rows(21, {36, 36}, 21, true);
    const bool watching = vxTest::AllocationWatch::start();
    for (int row = 0; row < 20; ++row)
        delegate.getImageAsynchronouslyFromURL(address, rows.views[std::size_t(row)]);
    ASSERT_TRUE(webtest::waitFor([&] {
        return std::all_of(rows.views.begin(), rows.views.end() - 1,
                           [](QLabel* row) { return !row->pixmap().isNull(); });
    }));
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(rows.views[std::size_t(row)]->pixmap().size(), QSize(36, 36));
    EXPECT_EQ(fetches("/avatar.png"), 1u);
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::peak(), 8 * MiB) << "the seven passes summed into 36 x 36";
    }

    delegate.getImageAsynchronouslyFromURL(address, rows.views.back());
    ASSERT_TRUE(webtest::waitFor([&] { return rows.allShown(); }));
    EXPECT_EQ(rows.views.back()->pixmap().cacheKey(), rows.views.front()->pixmap().cacheKey());
    EXPECT_EQ(fetches("/avatar.png"), 1u);
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// Rows of authors of their own, each picture a large interlaced PNG: their
// decodes stay within the budget.
TEST_F(RemotePicturesTest, ManyLargePicturesAreDecodedWithinTheBudget)
{
    PictureColumn rows(6, {36, 36}, 6, true);
    for (int row = 0; row < 6; ++row)
        delegate.getImageAsynchronouslyFromURL(
            serve("/authors/" + std::to_string(row) + ".png", largeInterlacedPicture()), rows.views[std::size_t(row)]);
    const bool watching = vxTest::AllocationWatch::start();
    ASSERT_TRUE(webtest::waitFor([&] { return rows.allShown(); }));
    for (const QLabel* row : rows.views)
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
    const QString costly = serve(
        "/costly.jpg", fileOf(akImageIOTest::writeJPEG(4096, 4096, samples, {JCS_CMYK, JCS_UNKNOWN, 90, true, true})));
    const QString small = serve("/small.png", webtest::solidPNG(64, 64, 0xff0000ff));
    PictureColumn rows(21, {36, 36}, 21, true);
    const bool watching = vxTest::AllocationWatch::start();
    for (int row = 0; row < 20; ++row)
        delegate.getImageAsynchronouslyFromURL(costly, rows.views[std::size_t(row)]);
    delegate.getImageAsynchronouslyFromURL(small, rows.views.back());
    ASSERT_TRUE(webtest::waitFor([&] { return rows.showsPicture(20) && !delegate.remotePictures().busy(); }));
    for (int row = 0; row < 20; ++row)
        EXPECT_FALSE(rows.showsPicture(row));
    EXPECT_LT(delegate.remotePictures().charged(), MiB);
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::largest(), std::size_t(16 * MiB));
    }
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// Pictures whose headers promise little while their bytes hold much cost
// what their decode holds: a GIF whose one frame is a pixel on a screen of
// 5792², an icon whose directory says 16² over a PNG of 5792², a 16² PNG
// with eight megabytes of compressed text, a 16² JPEG with 2 MiB of
// comments. The first two are no PNG or JPEG and show as none; the others
// show, their text and comments never unpacked or kept.
TEST_F(RemotePicturesTest, PicturesWhoseHeadersLieCostWhatTheirDecodeHolds)
{
    std::vector<unsigned char> commented = akImageIOTest::writeJPEG(16, 16, akImageIOTest::picture(16, 16, 3), {});
    for (int marker = 0; marker < 32; ++marker) {
        const unsigned char comment[] = {0xff, 0xfe, 0xff, 0xff};
        commented.insert(commented.begin() + 2, 65533, 'c');
        commented.insert(commented.begin() + 2, comment, comment + 4);
    }
    const struct {
        const char* path;
        std::string file;
        bool shows;
    } cases[] = {
        {"/lying.gif", fileOf(akImageIOTest::hostilePicture("lying-screen.gif")), false},
        {"/icon.ico", fileOf(akImageIOTest::hostilePicture("png-in-small-icon.ico")), false},
        {"/text.png", fileOf(akImageIOTest::hostilePicture("text-chunks.png")), true},
        {"/comments.jpg", fileOf(commented), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_GT(c.file.size(), 30u);
        PictureColumn row(1, {36, 36}, 1, true);
        const QString address = serve(c.path, c.file);
        const bool watching = vxTest::AllocationWatch::start();
        delegate.getImageAsynchronouslyFromURL(address, row.views[0]);
        ASSERT_TRUE(webtest::waitFor([&] { return fetches(c.path) == 1 && !delegate.remotePictures().busy(); }));
        EXPECT_EQ(row.showsPicture(0), c.shows);
        if (watching) {
            // The answer, put together once, and little else.
            EXPECT_LT(vxTest::AllocationWatch::peak(), 2 * qint64(c.file.size()) + 4 * MiB);
        }
    }
}

// An answer of many megabytes comes to the main thread in slices kept as
// they come; it is put together away from it.
TEST_F(RemotePicturesTest, ALargeAnswerIsPutTogetherAwayFromTheMainThread)
{
    PictureColumn row(1, {36, 36}, 1, true);
    const QString address = serve("/large.png", std::string(24 * MiB, '\0'));
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "the bound needs the allocation watch";
    delegate.getImageAsynchronouslyFromURL(address, row.views[0]);
    ASSERT_TRUE(webtest::waitFor([&] { return fetches("/large.png") == 1 && !delegate.remotePictures().busy(); }));
    EXPECT_LE(vxTest::AllocationWatch::largestHere(), std::size_t(MiB));
}

// The loader alone, with a budget of its own.
class RemotePictureLoaderTest : public testing::Test, protected RemotePictureServer {};

// Pictures drawn large take room while shown; once no view shows them only
// a small cache of them stays.
TEST_F(RemotePictureLoaderTest, PicturesNoViewShowsAreLetGo)
{
    scpRemotePictures loader;
    const std::string picture = webtest::solidPNG(1024, 1024, 0x102030ff);
    auto views = std::make_unique<PictureColumn>(12, QSize(1024, 1024), 12);
    for (int i = 0; i < 12; ++i)
        loader.fetch(serve("/p/" + std::to_string(i) + ".png", picture), views->views[std::size_t(i)], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return views->allShown(); }));
    EXPECT_GE(loader.charged(), 12 * 4 * MiB);
    views.reset();
    EXPECT_TRUE(webtest::waitFor([&] { return loader.charged() <= 16 * MiB; }));
}

// Only the views inside the viewport of a shown window ask: the others of a
// long column wait until they are scrolled into view, and a window not
// shown asks nothing.
TEST_F(RemotePictureLoaderTest, APictureIsFetchedOnlyForAViewInView)
{
    scpRemotePictures loader;
    PictureColumn column(30, {100, 100}, 3);
    for (int i = 0; i < 30; ++i)
        loader.fetch(serve("/c/" + std::to_string(i) + ".png", webtest::solidPNG(50, 50, 0x00ff00ff)),
                     column.views[std::size_t(i)], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return column.showsPicture(2) && !loader.busy(); }));
    EXPECT_EQ(fetches("/c/"), 3u);
    EXPECT_FALSE(column.showsPicture(3));

    column.scrollTo(27);
    ASSERT_TRUE(webtest::waitFor([&] { return column.showsPicture(29) && !loader.busy(); }));
    EXPECT_EQ(fetches("/c/"), 6u);

    QLabel hidden;
    hidden.resize(100, 100);
    loader.fetch(serve("/hidden.png", webtest::solidPNG(50, 50, 0xff0000ff)), &hidden, {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return !loader.busy(); }));
    EXPECT_EQ(fetches("/hidden.png"), 0u);
    hidden.show();
    ASSERT_TRUE(webtest::waitFor([&] { return !hidden.pixmap().isNull(); }));
}

// Paged through a column of pictures that together take far more than the
// budget, every picture shows while it is in view: those scrolled away are
// let go, their views showing what they showed before at their place, and
// come again when scrolled back.
TEST_F(RemotePictureLoaderTest, EveryPictureShowsInViewThoughAllTakeMoreThanTheBudget)
{
    const qint64 small = 16 * MiB;
    scpRemotePictures loader(small);
    PictureColumn column(40, {512, 512}, 1);
    const QPixmap placeholder(8, 8);
    for (int i = 0; i < 40; ++i) {
        column.views[std::size_t(i)]->setPixmap(placeholder);
        loader.fetch(serve("/s/" + std::to_string(i) + ".png", webtest::solidPNG(512, 512, 0x203040ff)),
                     column.views[std::size_t(i)], {}, {}, {}, {});
    }
    const auto showsItsPicture = [&](int i) {
        return column.views[std::size_t(i)]->pixmap().size() == QSize(512, 512);
    };
    for (int i = 0; i < 40; ++i) {
        column.scrollTo(i);
        ASSERT_TRUE(webtest::waitFor([&] { return showsItsPicture(i); })) << "picture " << i;
    }
    EXPECT_LE(loader.peakCharged(), small);
    EXPECT_EQ(column.views[0]->pixmap().cacheKey(), placeholder.cacheKey()) << "let go, at its place";
    column.scrollTo(0);
    ASSERT_TRUE(webtest::waitFor([&] { return showsItsPicture(0); }));
}

// A decode that cannot fit beside the pictures in view waits, and comes
// once one of them goes out of view.
TEST_F(RemotePictureLoaderTest, ADecodeWaitingForRoomComesWhenRoomFrees)
{
    const qint64 small = 16 * MiB;
    scpRemotePictures loader(small);
    PictureColumn column(2, {1024, 1024}, 2);
    loader.fetch(serve("/first.png", webtest::solidPNG(1024, 1024, 0x808080ff)), column.views[0], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return column.showsPicture(0) && !loader.busy(); }));
    // Its decode, with the first picture held, takes more than the budget.
    loader.fetch(serve("/second.png", webtest::solidPNG(1024, 1024, 0x408040ff)), column.views[1], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return fetches("/second.png") == 1; }));
    EXPECT_FALSE(webtest::waitFor([&] { return column.showsPicture(1); }, std::chrono::milliseconds(500)));
    column.views[0]->hide();
    ASSERT_TRUE(webtest::waitFor([&] { return column.showsPicture(1); }));
    EXPECT_LE(loader.peakCharged(), small);
}

// A view that asks for a picture while the same picture at the same size is
// being decoded takes that decode's picture: the address is fetched once.
TEST_F(RemotePictureLoaderTest, APictureAskedDuringItsDecodeIsFetchedOnce)
{
    scpRemotePictures loader;
    const QString address = serve("/large.png", largeInterlacedPicture());
    PictureColumn rows(2, {36, 36}, 2, true);
    loader.fetch(address, rows.views[0], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return loader.charged() > 0 && loader.busy(); }));
    loader.fetch(address, rows.views[1], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return rows.allShown() && !loader.busy(); }));
    EXPECT_EQ(fetches("/large.png"), 1u);
}

// An answer may not grow past 32 MiB: one that never ends is cut off there,
// and what it brought is let go.
TEST_F(RemotePictureLoaderTest, AnAnswerPastItsLimitIsCutOff)
{
    scpRemotePictures loader;
    server.script("GET", "/endless.png", Reply{200, {}, {}, 0, Reply::Body::Endless});
    PictureColumn row(1, {36, 36}, 1);
    loader.fetch(QString::fromStdString("http://" + server.host() + "/endless.png"), row.views[0], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return fetches("/endless.png") == 1 && !loader.busy(); }));
    EXPECT_FALSE(row.showsPicture(0));
    EXPECT_EQ(loader.charged(), 0);
}

// A view asked for another picture before the first came shows the second
// only, whichever answer comes last.
TEST_F(RemotePictureLoaderTest, AViewShowsThePictureLastAskedFor)
{
    scpRemotePictures loader;
    const QString slow = serve("/slow.png", webtest::solidPNG(30, 10, 0xff0000ff), 300);
    const QString quick = serve("/quick.png", webtest::solidPNG(20, 10, 0x00ff00ff));
    PictureColumn row(1, {36, 36}, 1);
    loader.fetch(slow, row.views[0], {}, {}, {}, {});
    loader.fetch(quick, row.views[0], {}, {}, {}, {});
    ASSERT_TRUE(webtest::waitFor([&] { return row.showsPicture(0) && !loader.busy(); }));
    EXPECT_EQ(row.views[0]->pixmap().size(), QSize(20, 10));
}

}  // namespace
