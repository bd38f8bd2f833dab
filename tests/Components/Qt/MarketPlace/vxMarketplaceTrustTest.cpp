/*
 * Runs vxMarketplaceBundleVouchesFor over a table of bundle, server chain and host, and compares
 * each verdict with the expected one. The bundle goes in as a path made by fixture(), the server's
 * chain as certificates already loaded by chain().
 */
#include "Components/Qt/MarketPlace/vxMarketplaceTrust.h"

#include <QSslCertificate>

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(PLASMOR_TEST_DATA "/WebServer/") + QLatin1String(name);
}

QList<QSslCertificate> chain(const char* name)
{
    return QSslCertificate::fromPath(fixture(name), QSsl::Pem);
}

// Only the bundle's own authority, for the certificate's own hosts.
TEST(vxMarketplaceTrust, TheBundleVouchesOnlyForItsOwnServersAtTheirOwnHosts)
{
    // QSslCertificate::fromPath gives an empty list for a file it can't read, and an empty chain
    // is expected to be refused, so without this check a missing fixture could let refusal rows
    // pass for the wrong reason.
    ASSERT_EQ(chain("server.pem").size(), 1);
    const struct {
        const char* bundle;
        const char* server;
        const char* host;
        bool vouched;
    } cases[] = {
        {"ca.pem", "server.pem", "127.0.0.1", true},
        {"ca.pem", "server.pem", "localhost", true},
        {"ca.pem", "server.pem", "127.0.0.2", false},
        {"ca.pem", "server.pem", "community.example", false},
        {"ca.pem", "untrusted-server.pem", "127.0.0.1", false},
        {"server.pem", "server.pem", "127.0.0.1", false},
        {"", "server.pem", "127.0.0.1", false},
        {"missing.pem", "server.pem", "127.0.0.1", false},
        {"server.key", "server.pem", "127.0.0.1", false},
        {"ca.pem", nullptr, "127.0.0.1", false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.bundle) + " " + (one.server ? one.server : "no chain") + " " + one.host);
        // fixture() would turn an empty name into the folder's own path, so that row passes a null
        // string instead.
        const QString bundle = *one.bundle ? fixture(one.bundle) : QString();
        EXPECT_EQ(vxMarketplaceBundleVouchesFor(bundle, one.server ? chain(one.server) : QList<QSslCertificate>(),
                                                QString::fromLatin1(one.host)),
                  one.vouched);
    }
}

}  // namespace
