// The community's request objects under test: the shared community client
// pointed at a scripted service on this machine, over TLS.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace communitytest {

/// The shared community client, pointed at a test server on this machine and
/// trusting the test authority.
inline vxMarketplace& clientAt(const std::string& host)
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    const QString address = QString::fromStdString(host);
    client.setDomain(address);
    client.setPlasticDomain(address);
    client.setCABundle(QString::fromStdString(webtest::TestWebServer::caBundlePath()));
    return client;
}

/// One server for the suite: each test scripts the paths it uses and finds
/// only its own requests. The member is signed in with session "S1".
class CommunityTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<webtest::TestWebServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        akKeyring::setSecretServiceEnabled(false);
        server->clearRequests();
        vxMarketplace& community = clientAt(server->host());
        community.setSessionID(QStringLiteral("S1"));
        community.setDelegate(nullptr);
    }
    void TearDown() override
    {
        // Nothing of one test may reach the next.
        client().cancelRequest();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        client().setDelegate(nullptr);
    }

    static vxMarketplace& client() { return vxMarketplace::sharedInstance(); }
    /// The parsed JSON text, as the client hands answers on.
    static QVariant json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).toVariant(); }

    static inline std::unique_ptr<webtest::TestWebServer> server;
    akTestUserFolders home;
};

}  // namespace communitytest
