/*
 * Downloads from a local server whose answers each test writes by hand, and checks the milestones,
 * the completion and the error the callbacks report. A run goes in a fixed order: start() waits
 * until the server holds the request, the test writes a head, send() adds body bytes, and close()
 * ends the connection and waits for the completion. The callbacks write into one shared record, so
 * a test with several runs resets it before each new one.
 */
#include "Components/Qt/Utilities/URLConnection.h"

#include "Components/Qt/Utilities/uiHttpTestServer.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QNetworkReply>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// What one download reported.
struct URLConnectionRecord {
    std::vector<float> milestones;
    int completions = 0;
    // Holds what the latest completion passed: true for a success or a broken transfer, false for
    // a status error.
    bool completedWithDownload = false;
    // Set when a completion brings an error and not cleared by one without, so a success reported
    // after a failure cannot hide it.
    std::optional<URLConnectionError> error;
};

class URLConnectionTest : public testing::Test {
protected:
    // Starts a download from the server and waits for its request.
    void start(std::uint32_t threshold = 1)
    {
        // Holding is switched on before the request goes out, so that the test, and not the
        // server, decides when and what to answer.
        server.setHolding(true);
        download = std::make_unique<URLConnection>(
            server.url(QStringLiteral("/body")),
            [this](URLConnection& download) { record.milestones.push_back(download.previousMilestone()); },
            [this](URLConnection* download, const URLConnectionError* error) {
                ++record.completions;
                record.completedWithDownload = download != nullptr;
                if (error)
                    record.error = *error;
            });
        download->setProgressThreshold(threshold);
        download->start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return server.held() != nullptr; }, 60000));
    }
    // Writes bytes of the answer and waits until the download has them all.
    void send(const QByteArray& bytes)
    {
        // Taken before the write, as the size grows while the wait runs. Waiting for each piece
        // keeps pieces from merging into one arrival, on which the expected milestones depend. It
        // needs a head already written and a download that will keep the bytes.
        const qsizetype expected = download->downloadData().size() + bytes.size();
        server.held()->write(bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return download->downloadData().size() >= expected; }, 60000));
    }
    // The client may have closed first, once the announced body was in.
    void close()
    {
        if (server.held())
            server.held()->disconnectFromHost();
        // Needs a completion to be due; after stop() this would wait out the full minute and fail.
        EXPECT_TRUE(QTest::qWaitFor([this] { return record.completions > 0; }, 60000));
        QTest::qWait(50);  // room for a second, wrong report
    }

    // Members are destroyed in reverse order: the download goes first, while the record its
    // callbacks write to and the server it talks to still exist.
    httptest::HttpTestServer server;
    URLConnectionRecord record;
    std::unique_ptr<URLConnection> download;
};

// Whole-percent milestones, each once, at the threshold's steps; the body
// collected whole; one success.
TEST_F(URLConnectionTest, ReportsProgressAtMilestonesThenSucceeds)
{
    struct Case {
        std::vector<int> pieces;
        std::uint32_t threshold;
        std::vector<float> milestones;
    };
    // With threshold 25, pieces of 10 percent report at 30, 60 and 90; the final 100 is only 10
    // past the last milestone and stays silent. Percentages are cut to whole numbers: 333, 666 and
    // 999 of 1000 give 33, 66 and 99. In the last case 5 and 9 bytes both give 0, so the first
    // report is 100.
    const std::vector<Case> cases = {
        {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 1, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {{1000}, 1, {100}},
        {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 25, {30, 60, 90}},
        {{333, 333, 333, 1}, 1, {33, 66, 99, 100}},
        {{5, 4, 991}, 1, {100}},
    };
    for (const Case& c : cases) {
        record = {};
        start(c.threshold);
        server.held()->write(httptest::HttpTestServer::head("200 OK", 1000));
        QByteArray body;
        for (int size : c.pieces) {
            // The letter follows from the offset, 'a' at 0 and 'w' at 100 (100 % 26 is 22), so
            // pieces lost or swapped would show in the comparison of bodies.
            const QByteArray piece(size, char('a' + body.size() % 26));
            body += piece;
            send(piece);
        }
        close();
        EXPECT_EQ(record.milestones, c.milestones) << c.pieces.size() << " pieces, threshold " << c.threshold;
        EXPECT_EQ(record.completions, 1);
        EXPECT_TRUE(record.completedWithDownload);
        EXPECT_FALSE(record.error.has_value());
        EXPECT_EQ(download->downloadData(), body);
        EXPECT_EQ(download->contentLength(), 1000);
        EXPECT_EQ(download->connection(), nullptr);
    }
}

TEST_F(URLConnectionTest, WithoutLengthCollectsTheBodyWithoutProgress)
{
    start();
    // A length of -1 makes a head that announces none, so there is no total to work out a
    // percentage from, and the closing of the connection marks the end of the body.
    server.held()->write(httptest::HttpTestServer::head("200 OK", -1));
    send("first ");
    send("second");
    close();
    EXPECT_TRUE(record.milestones.empty());
    EXPECT_EQ(download->percentComplete(), 0);
    EXPECT_EQ(record.completions, 1);
    EXPECT_FALSE(record.error.has_value());
    EXPECT_EQ(download->downloadData(), "first second");
}

// Every way a download fails reports the failure once and never success.
TEST_F(URLConnectionTest, FailuresAreReportedOnceAndNeverAsSuccess)
{
    start();
    // Head and body go out in one write, with 7 the length of "missing". send() is not used, since
    // a status error need not collect the body.
    server.held()->write(httptest::HttpTestServer::head("404 Not Found", 7) + "missing");
    close();
    EXPECT_EQ(record.completions, 1);
    EXPECT_FALSE(record.completedWithDownload) << "a status error comes without the download";
    ASSERT_TRUE(record.error.has_value());
    EXPECT_EQ(record.error->domain, QLatin1String(URLConnection::statusErrorDomain));
    EXPECT_EQ(record.error->code, 404);

    // The connection breaks before the announced body is in; what was
    // announced was never set aside.
    record = {};
    start();
    server.held()->write(httptest::HttpTestServer::head("200 OK", 2147483647));
    send(QByteArray(300, 'x'));
    EXPECT_EQ(download->contentLength(), 2147483647);
    // The capacity stays below 1 MiB although almost 2 GiB were announced, so the buffer grows
    // with what arrives.
    EXPECT_LT(download->downloadData().capacity(), 1 << 20);
    close();
    EXPECT_EQ(record.completions, 1);
    // Unlike the status error above, a broken transfer hands over the download together with its
    // error.
    EXPECT_TRUE(record.completedWithDownload);
    ASSERT_TRUE(record.error.has_value());
    EXPECT_EQ(record.error->domain, QLatin1String(URLConnection::networkErrorDomain));

    // A body longer than allowed, of a length not announced.
    record = {};
    start();
    // Set after the start but before the head is written, so it is in force before any byte of the
    // body arrives.
    download->setMaximumLength(500);
    server.held()->write(httptest::HttpTestServer::head("200 OK", -1));
    send(QByteArray(400, 'x'));
    // Written directly, because 400 + 200 is over the limit of 500: send() would wait for 600
    // bytes that are never collected.
    server.held()->write(QByteArray(200, 'x'));
    close();
    EXPECT_EQ(record.completions, 1);
    ASSERT_TRUE(record.error.has_value());
    EXPECT_EQ(record.error->domain, QLatin1String(URLConnection::tooLongErrorDomain));
    EXPECT_LE(download->downloadData().size(), 500);

    // Nothing listens.
    record = {};
    // The address is taken while the server still listens; once it has closed, the same port
    // refuses connections.
    const QUrl closed = server.url(QStringLiteral("/body"));
    server.close();
    // Built here rather than by start(), which would wait for the server to hold a request that
    // cannot arrive.
    URLConnection refused(closed, {}, [this](URLConnection* download, const URLConnectionError* error) {
        ++record.completions;
        record.completedWithDownload = download != nullptr;
        if (error)
            record.error = *error;
    });
    refused.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return record.completions > 0; }, 60000));
    EXPECT_TRUE(record.completedWithDownload);
    ASSERT_TRUE(record.error.has_value());
    EXPECT_EQ(record.error->code, int(QNetworkReply::ConnectionRefusedError));
}

// A server that sends a byte now and then is never silent long enough for
// the client's inactivity limit: the limit on the whole transfer ends it.
TEST_F(URLConnectionTest, ASlowDripEndsAtTheTransferLimit)
{
    uiNetworkClient& client = uiNetworkAccess();
    const int limit = client.transferLimit();
    EXPECT_GT(limit, 0) << "the application's client has a limit";
    // The client is shared, so its limit is lowered just for the start and put back at once. The
    // running download is still expected to end by the 500 it started with.
    client.setTransferLimit(500);
    start();
    client.setTransferLimit(limit);
    // One byte every 50 ms would need 5000 seconds for this body, so it cannot complete within the
    // test's wait.
    server.held()->write(httptest::HttpTestServer::head("200 OK", 100000));
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [this] {
        // The client closes the connection when the limit strikes, and the timer may fire once
        // more after that.
        if (server.held())
            server.held()->write("x");
    });
    drip.start(50);
    EXPECT_TRUE(QTest::qWaitFor([this] { return record.completions > 0; }, 60000));
    ASSERT_TRUE(record.error.has_value());
    EXPECT_EQ(record.error->domain, QLatin1String(URLConnection::networkErrorDomain));
    EXPECT_EQ(record.error->code, int(QNetworkReply::OperationCanceledError));
}

TEST_F(URLConnectionTest, StopEndsAllReports)
{
    start();
    server.held()->write(httptest::HttpTestServer::head("200 OK", 1000));
    send(QByteArray(100, 'x'));
    send(QByteArray(100, 'x'));
    // Two pieces of 100 out of 1000 bytes, so milestones at 10 and 20 percent were reported before
    // the stop.
    ASSERT_EQ(record.milestones.size(), 2u);
    download->stop();
    EXPECT_EQ(download->connection(), nullptr);
    EXPECT_TRUE(download->downloadData().isEmpty());
    EXPECT_EQ(download->contentLength(), 0);
    // These bytes would complete the announced 1000, so a download still listening would report
    // further milestones and a success.
    server.held()->write(QByteArray(800, 'x'));
    server.held()->disconnectFromHost();
    // Nothing is expected to happen, so there is no condition to wait for, just a fixed time in
    // which a wrong report could arrive.
    QTest::qWait(100);
    EXPECT_EQ(record.milestones.size(), 2u);
    EXPECT_EQ(record.completions, 0);

    // Released while running.
    record = {};
    start();
    download->setProgressThreshold(1);
    URLConnection* running = download.get();
    server.held()->write(httptest::HttpTestServer::head("200 OK", 1000) + QByteArray(100, 'x'));
    // The first milestone shows that the body is being received, so the reset below destroys the
    // download in the middle of its transfer.
    ASSERT_TRUE(QTest::qWaitFor([running] { return running->previousMilestone() > 0; }, 60000));
    download.reset();
    server.held()->write(QByteArray(900, 'x'));
    server.held()->disconnectFromHost();
    QTest::qWait(100);
    EXPECT_EQ(record.completions, 0);
}

}  // namespace
