#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"

#include <gtest/gtest.h>

TEST(vxMarketplace, answersTheMember)
{
    webtest::TestWebServer server;
    server.script("GET", "/API/v1/Member", {200, {}, R"({"MEMBERNAME":"Zoë","MEMBERID":42})"});
    vxMarketplace client;
    client.setDomain(QString::fromStdString(server.host()));
    client.setCABundle(QString::fromStdString(webtest::TestWebServer::caBundlePath()));
    client.getUser();
    ASSERT_TRUE(webtest::waitFor([&] { return !client.processingRequest(); }));
    EXPECT_EQ(client.user(), QStringLiteral("Zoë"));
    EXPECT_EQ(client.userID(), QStringLiteral("42"));
}
