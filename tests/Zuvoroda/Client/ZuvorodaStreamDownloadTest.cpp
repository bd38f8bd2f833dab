/*
 * Downloads from a scripted test server through ZuvorodaBinaryInputStreamFromURL and compares what
 * the delegate is told. StreamEvents puts messages, errors and readiness in one list, so that
 * their order can be checked, and the tests wait until ended() sees a last event. Two tests need
 * no download: they hand header text straight to ZuvorodaStreamDownload::warning().
 */
#include "Zuvoroda/Client/ZuvorodaStreamDownload.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using webtest::Reply;
using zuvorodatest::address;
using StreamDownloadTest = zuvorodatest::ClientTest;

/// The stream's events in the order they came.
struct StreamEvents : ZuvorodaBinaryInputStreamDelegate {
    std::vector<std::string> events;
    // Progress stays out of the events, so the number of reports does not disturb the comparison
    // of their order.
    std::vector<float> progress;
    std::vector<std::uint8_t> content;
    void zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream& stream) override
    {
        events.push_back("ready");
        // The data is copied inside the callback, which shows that it is complete by the time
        // readiness is told.
        content = stream.receivedData();
    }
    void zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string& message) override
    {
        events.push_back("error: " + message);
    }
    void zuvorodaBinaryInputStreamProgress(ZuvorodaBinaryInputStream&, float value) override
    {
        progress.push_back(value);
    }
    void zuvorodaBinaryInputStreamMessage(ZuvorodaBinaryInputStream&, const std::string& message) override
    {
        events.push_back("message: " + message);
    }
    bool ended() const
    {
        // Searching backwards from position 0 can match only at the start, so "error: x" ends the
        // wait while "message: error" does not.
        return !events.empty() && (events.back() == "ready" || events.back().rfind("error", 0) == 0);
    }
};

}  // namespace

TEST_F(StreamDownloadTest, AWarningIsToldWithoutItsTagsThenTheContentIsReady)
{
    const std::string body = "SVM=" + std::string(3000, '\x7f');
    server.script("GET", "/model.svm",
                  Reply{200,
                        {{"Content-Type", "application/octet-stream"},
                         {"X-Zuvoroda-Warnings", R"([{"id": "<b>Thin <i>walls</i></b> <<br>>fixed"}, {"id": "x"}])"}},
                        body});
    StreamEvents told;
    const auto stream = ZuvorodaBinaryInputStreamFromURL(address(server, "/model.svm"), &told);
    // Nothing may be told from inside the call, because the caller does not hold the stream yet.
    EXPECT_TRUE(told.events.empty());
    ASSERT_TRUE(webtest::waitFor([&] { return told.ended(); }));

    // "<<br>" is one tag: what is left of it after is text.
    EXPECT_EQ(told.events, (std::vector<std::string>{"message: Thin walls >fixed", "ready"}));
    EXPECT_EQ(told.content, std::vector<std::uint8_t>(body.begin(), body.end()));
    EXPECT_EQ(stream->receivedData().size(), body.size());
    // Once the download is over the stream has let its request go, but still holds the data.
    EXPECT_EQ(stream->request(), nullptr);
    ASSERT_FALSE(told.progress.empty());
    EXPECT_FLOAT_EQ(told.progress.back(), 1.0f);
    const webtest::Request seen = server.requests().at(0);
    const auto asked = seen.headers.find("X-Requested-With");
    ASSERT_NE(asked, seen.headers.end());
    EXPECT_EQ(asked->second, "XMLHttpRequest");
}

TEST_F(StreamDownloadTest, WarningsTakeTheFirstElementsIdOnly)
{
    // A tag runs from its first "<" to the next ">". In the second row "<<<b>" therefore goes as
    // one tag and ">>" stays as text. A number is taken as its text, and whatever is not an array
    // with an id in its first element gives no warning.
    struct Case {
        const char* header;
        std::optional<QString> warning;
    } const cases[] = {
        {R"([{"id": "plain"}])", QStringLiteral("plain")},
        {R"([{"id": "<a href='x'>link</a> <<<b>>>"}])", QStringLiteral("link >>")},
        {R"([{"id": 7}])", QStringLiteral("7")},
        {R"([{"text": "no id"}])", std::nullopt},
        {R"([])", std::nullopt},
        {R"({"id": "not in an array"})", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZuvorodaStreamDownload::warning(c.header), c.warning) << c.header;
}

// Tags are taken out in one pass over the text, not one pass each: a header
// of many tags would hold the main thread for most of a second. Its time is the
// point here; the bound leaves room for a slow machine many times over.
TEST_F(StreamDownloadTest, AWarningOfManyTagsTakesOnePass)
{
    QByteArray id;
    // The loop adds 8 bytes at a time until it holds 400 KiB: 409600 bytes, or 51200 pairs of
    // tags.
    while (id.size() < (400 << 10))
        id += "<b>x</b>";
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> warning = ZuvorodaStreamDownload::warning("[{\"id\": \"" + id + "\"}]");
    EXPECT_LT(clock.elapsed(), 2000);
    // Each 8 bytes leave one "x". The expected text goes through uiAlertText as well, so that it
    // is fitted to an alert in the same way as the warning.
    EXPECT_EQ(warning, uiAlertText(QString(id.size() / 8, QLatin1Char('x'))));
}

TEST_F(StreamDownloadTest, AFailureTellsTheServicesMessageOrTheErrors)
{
    server.script("GET", "/known", Reply{404, {{"X-Zuvoroda-Message", "error_model_not_found"}}, "no"});
    server.script("GET", "/unknown", Reply{500, {{"X-Zuvoroda-Message", "error_brand_new"}}, "no"});
    server.script("GET", "/bare", Reply{404, {}, "no"});
    server.script("GET", "/glyphs", Reply{422, {{"X-Zuvoroda-Message", "warning_add_text_missing_glyphs"}}, ""});
    // What an alert can show of a long message; a mesh's content no larger
    // than a mesh may be.
    server.script("GET", "/long", Reply{500, {{"X-Zuvoroda-Message", std::string(2000, 'x')}}, "no"});
    // One byte more than a mesh may have, so the limit itself is what fails the download.
    server.script("GET", "/huge",
                  Reply{200, {{"Content-Type", "application/octet-stream"}},
                        std::string(ZuvorodaMesh::MaxContentBytes + 1, '\0')});

    struct Case {
        const char* path;
        // A known message is replaced by its sentence, an unknown one is shown as it stands, and
        // without one the status is told. The 2000 letters are cut to 499 and an ellipsis, 500
        // characters in all.
        std::string error;
    } const cases[] = {
        {"/known", "Model not found, or edit-session expired."},
        {"/unknown", "error_brand_new"},
        {"/bare", "Server error 404"},
        {"/glyphs", "All the characters couldn't be placed on the design."},
        {"/long", std::string(499, 'x') + "\u2026"},
        {"/huge", "more than 33554432 bytes"},
    };
    for (const Case& c : cases) {
        StreamEvents told;
        const auto stream = ZuvorodaBinaryInputStreamFromURL(address(server, c.path), &told);
        ASSERT_TRUE(webtest::waitFor([&] { return told.ended(); })) << c.path;
        // The whole list is compared, so a failure may bring neither a second error nor a "ready"
        // beside it.
        EXPECT_EQ(told.events, std::vector<std::string>{"error: " + c.error}) << c.path;
        EXPECT_TRUE(stream->receivedData().empty());
    }
}

TEST_F(StreamDownloadTest, DroppingTheStreamEndsTheDownloadSilently)
{
    // The answer is held back long enough for the stream to be dropped before it arrives.
    server.script("GET", "/slow", Reply{200, {}, "late", 1000});
    StreamEvents told;
    auto stream = ZuvorodaBinaryInputStreamFromURL(address(server, "/slow"), &told);
    // Dropped once the server holds it: the server's stop needs its listener running.
    ASSERT_TRUE(webtest::waitFor([&] { return !server.requests().empty(); }));
    stream.reset();
    // Events already queued get their chance to reach the delegate before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.events.empty());
}
