#include "Zuvoroda/Designs/ZuvorodaDesignUpload.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include <gtest/gtest.h>

using webtest::Reply;

namespace {

const char* const uploadPath = "/en/upload_design/a/3D/";

}  // namespace

struct UploadTold : ZuvorodaDesignUploadDelegate, ZuvorodaDesignUploadProgressDelegate {
    QStringList events;
    vx::Reference<Design> design;
    std::optional<uiHTTPError> error;

    void zuvorodaDesignUploadDidSucceed(ZuvorodaDesignUpload&, Design& made) override
    {
        events << "succeeded";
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
        ZuvorodaDesignUpload upload(data, "/home/me/exports/figure.zip", "application/zip", extra, &told, &told);
        upload.start();
        ASSERT_TRUE(
            webtest::waitFor([&] { return told.events.contains("succeeded") || told.events.contains("failed"); }));
        EXPECT_FALSE(upload.running());
    }

    webtest::TestZuvorodaServer service;
    UploadTold told;
};

TEST_F(DesignUploadTest, AnExportedArchiveBecomesADesignThatIsReadBackAndPriced)
{
    const char content[] = "PK\x03\x04 figure.obj figure.mtl figure.png";
    const QByteArray archive(content, sizeof content - 1);
    upload(archive, {{"name", "Figure"}, {"provider", "studio"}, {"secret", "s3cret"}});
    ASSERT_EQ(told.events, (QStringList{"shown", "hidden", "hidden", "succeeded"}));
    ASSERT_TRUE(told.design);
    EXPECT_EQ(told.design->name, "Figure");
    EXPECT_TRUE(told.design->extended);

    const auto posted = service.web().requests();
    const auto sent = std::find_if(posted.begin(), posted.end(), [](const auto& r) { return r.path == uploadPath; });
    ASSERT_NE(sent, posted.end());
    ASSERT_EQ(sent->files.size(), 1u);
    EXPECT_EQ(sent->files[0].second, "figure.zip");
    EXPECT_EQ(sent->fileContents.at("file"), archive.toStdString());
    EXPECT_EQ(sent->params.at("hash").size(), 40u);
    EXPECT_FALSE(sent->params.count("secret"));

    designtest::Told priced;
    told.design->delegate = &priced;
    told.design->fetchPriceInformation();
    ASSERT_TRUE(webtest::waitFor([&] { return !priced.events.isEmpty(); }));
    EXPECT_TRUE(priced.events[0].startsWith("price: $"));
    told.design->delegate = nullptr;
}

TEST_F(DesignUploadTest, RefusedOrUnreadableUploadsFail)
{
    struct Case {
        std::optional<Reply> reply;
        int code;
    };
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
        told = {};
        upload(c.reply ? QByteArray("PK") : QByteArray());
        EXPECT_EQ(told.events.last(), "failed");
        EXPECT_TRUE(told.events.contains("hidden"));
        ASSERT_TRUE(told.error);
        EXPECT_EQ(told.error->code, c.code);
        EXPECT_EQ(told.error->domain, "Zuvoroda");
    }
}
