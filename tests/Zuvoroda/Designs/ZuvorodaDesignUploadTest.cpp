/*
 * Runs design uploads against a test service and checks both what the service received and what
 * the delegates were told. Each test goes through the fixture's upload(), which blocks until a
 * success or failure callback has been recorded in the shared `told`. The success test then
 * inspects the posted request, unpacks the archive with outside tools and asks the resulting
 * design for its price. The failure test feeds scripted replies through the same path and compares
 * error codes.
 */
#include "Zuvoroda/Designs/ZuvorodaDesignUpload.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Zip/vxZipWriter.h"
#include "WebServer/akTestPNG.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "vxTestTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using webtest::Reply;

namespace {

// Used both to find the recorded request and to script replies, so it has to equal the path the
// client posts to.
const char* const uploadPath = "/en/upload_design/a/3D/";

/// An archive as the mesh export writes it: the OBJ, MTL and PNG files of
/// a figure, through the same zip writer.
QByteArray exportedArchive()
{
    // The folder is deleted when this function returns, so the finished archive is handed back as
    // bytes rather than as a path.
    QTemporaryDir folder;
    vxZip::Writer writer;
    const QString zip = folder.filePath("figure.zip");
    EXPECT_TRUE(writer.openZipFile(vxString::IString(zip.toUtf8().constData(), vxString::UTF8)));
    const std::pair<const char*, QByteArray> entries[] = {
        {"figure.obj",
         "mtllib figure.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl skin\nf 1/1 2/2 3/3\n"},
        {"figure.mtl", "newmtl skin\nmap_Kd figure.png\n"},
        {"figure.png", QByteArray::fromStdString(webtest::solidPNG(2, 2, 0xff8040ff))},
    };
    // Each file is closed before addFile reads it by path, so its bytes are on disk by then. The
    // order of the entries is the order the test later expects from the archive listing.
    for (const auto& [name, bytes] : entries) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        vxUtil::Progress progress;
        EXPECT_TRUE(writer.addFile(vxString::IString(name, vxString::UTF8),
                                   vxString::IString(file.fileName().toUtf8().constData(), vxString::UTF8), progress,
                                   true));
    }
    // A zip's central directory comes last, so the archive is complete once the writer has closed
    // it, and it is read back after that.
    EXPECT_TRUE(writer.closeZipFile());
    QFile file(zip);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

}  // namespace

// One object takes both the outcome and the progress callbacks, so `events` shows their order
// relative to each other.
struct UploadTold : ZuvorodaDesignUploadDelegate, ZuvorodaDesignUploadProgressDelegate {
    QStringList events;
    vx::Reference<Design> design;
    std::optional<uiHTTPError> error;

    void zuvorodaDesignUploadDidSucceed(ZuvorodaDesignUpload&, Design& made) override
    {
        events << "succeeded";
        // Holding a reference lets the test go on using the design after the upload object, a
        // local of upload(), has been destroyed.
        design = vx::Reference<Design>(&made);
    }
    void zuvorodaDesignUploadDidFail(ZuvorodaDesignUpload&, const uiHTTPError& failure) override
    {
        events << "failed";
        error = failure;
    }
    void setHidden(bool hidden) override { events << (hidden ? "hidden" : "shown"); }
};

class DesignUploadTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    }

    /// Starts an upload of `data` and waits for its outcome.
    void upload(const QByteArray& data, const ZuvorodaFormFields& extra = {})
    {
        // The path has directories in it on purpose: the success test expects the service to see
        // the bare name figure.zip.
        ZuvorodaDesignUpload upload(data, "/home/me/exports/figure.zip", "application/zip", extra, &told, &told);
        upload.start();
        // Waits for an outcome, not for "hidden", because the progress display is hidden before
        // the outcome is reported. A timeout ends this helper but not the test that called it.
        ASSERT_TRUE(
            webtest::waitFor([&] { return told.events.contains("succeeded") || told.events.contains("failed"); }));
        EXPECT_FALSE(upload.running());
    }

    webtest::TestZuvorodaServer service;
    UploadTold told;
};

TEST_F(DesignUploadTest, AnExportedArchiveBecomesADesignThatIsReadBackAndPriced)
{
    VX_REQUIRE_TOOL("unzip");
    const QByteArray archive = exportedArchive();
    upload(archive, {{"name", "Figure"}, {"provider", "studio"}, {"secret", "s3cret"}});
    ASSERT_EQ(told.events, (QStringList{"shown", "hidden", "hidden", "succeeded"}));
    ASSERT_TRUE(told.design);
    EXPECT_EQ(told.design->name, "Figure");
    EXPECT_TRUE(told.design->extended);

    const auto posted = service.web().requests();
    // `posted` is a local copy of the requests, which keeps `sent` valid for the rest of the test.
    const auto sent = std::find_if(posted.begin(), posted.end(), [](const auto& r) { return r.path == uploadPath; });
    ASSERT_NE(sent, posted.end());
    ASSERT_EQ(sent->files.size(), 1u);
    EXPECT_EQ(sent->files[0].second, "figure.zip");
    EXPECT_EQ(sent->fileContents.at("file"), archive.toStdString());
    // What reached the service is still an archive the world's tools read.
    QTemporaryDir folder;
    const QString received = folder.filePath("received.zip");
    QFile out(received);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(sent->fileContents.at("file")));
    // Closing flushes the file, so the separate unzip process reads all of it.
    out.close();
    const std::string path = received.toStdString();
    EXPECT_EQ(vxTest::runCommand("unzip -t '" + path + "' >/dev/null").first, 0);
    // Lists the bare entry names one per line, which checks their order as well as their presence.
    EXPECT_EQ(vxTest::runCommand("unzip -Z1 '" + path + "'").second, "figure.obj\nfigure.mtl\nfigure.png\n");
    EXPECT_EQ(sent->params.at("hash").size(), 40u);
    EXPECT_FALSE(sent->params.count("secret"));

    designtest::Told priced;
    told.design->delegate = &priced;
    told.design->fetchPriceInformation();
    ASSERT_TRUE(webtest::waitFor([&] { return !priced.events.isEmpty(); }));
    EXPECT_TRUE(priced.events[0].startsWith("price: $"));
    // `priced` is a local declared after the fixture's `told`, so it dies before the design does
    // and has to be detached first.
    told.design->delegate = nullptr;
}

TEST_F(DesignUploadTest, RefusedOrUnreadableUploadsFail)
{
    struct Case {
        // Without a scripted reply the test service answers by itself.
        std::optional<Reply> reply;
        int code;
    };
    // An HTTP error status comes through as the error code, so 503 stays 503. A 200 whose body
    // yields no design is expected as code 100.
    const std::vector<Case> cases = {
        {std::nullopt, 400},  // the service refuses an empty file
        {Reply{503, {}, "busy"}, 503},
        {Reply{200, {}, "<html>"}, 100},
        {Reply{200, {}, R"({"uuid":7})"}, 100},
        {Reply{200, {}, R"({"uuid":"NOPE","name":"x"})"}, 100},
    };
    for (const auto& c : cases) {
        if (c.reply)
            service.script("POST", uploadPath, *c.reply, 1);
        // Assigning in place clears the last round's "failed", which would otherwise end the next
        // wait at once.
        told = {};
        upload(c.reply ? QByteArray("PK") : QByteArray());
        EXPECT_EQ(told.events.last(), "failed");
        EXPECT_TRUE(told.events.contains("hidden"));
        ASSERT_TRUE(told.error);
        EXPECT_EQ(told.error->code, c.code);
        EXPECT_EQ(told.error->domain, "Zuvoroda");
    }
}
