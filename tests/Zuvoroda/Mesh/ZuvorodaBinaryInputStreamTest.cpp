/*
 * Checks the bit stream that the mesh decoders read from, and how it reports to its delegate. The
 * first tests read bits, words and floats from bytes in memory and follow the position and the
 * failed state, which stays set once a read runs past the end. The later ones record what a
 * delegate is told as a stream is filled from a file or by a request, and check that the stream
 * destroys its request when that ends or when the stream itself goes.
 */
#include "Zuvoroda/Mesh/ZuvorodaBinaryInputStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ZuvorodaBinaryInputStream, readsBitsMostSignificantFirst)
{
    // 0xB4 is 1011 0100: the first three bits are 101, or 5, and the next seven run on into the
    // second byte as 1010000, or 80.
    ZuvorodaBinaryInputStream stream(Bytes{0xB4, 0x00});
    EXPECT_EQ(stream.readBits(3), 5u);
    EXPECT_EQ(stream.readBits(7), 80u);
    EXPECT_EQ(stream.position(), 10u);
    EXPECT_EQ(stream.readBits(0), 0u);
    EXPECT_EQ(stream.position(), 10u);
    EXPECT_FALSE(stream.failed());
}

TEST(ZuvorodaBinaryInputStream, readsBigEndianWordsAcrossBytes)
{
    ZuvorodaBinaryInputStream stream(Bytes{0x53, 0x56, 0x4D, 0x3D, 0x3F, 0x80, 0x00, 0x00, 0xA5, 0x5A, 0xFF});
    EXPECT_EQ(stream.readInt(), 0x53564D3Du);
    EXPECT_EQ(stream.readFloat(), 1.0f);
    stream.readBits(4);
    // A 16-bit read starting mid-byte takes the low nibble, a byte, the top nibble.
    EXPECT_EQ(stream.readUnsignedShort(), 0x55AFu);
    EXPECT_EQ(stream.bitsLeft(), 4u);
    EXPECT_FALSE(stream.failed());
}

TEST(ZuvorodaBinaryInputStream, alignsToTheNextByteBoundary)
{
    ZuvorodaBinaryInputStream stream(Bytes{0, 0, 0});
    stream.readBits(10);
    stream.alignToByte();
    EXPECT_EQ(stream.position(), 16u);
    // A position already on a boundary stays put, so aligning twice loses no byte.
    stream.alignToByte();
    EXPECT_EQ(stream.position(), 16u);
}

TEST(ZuvorodaBinaryInputStream, aReadPastTheEndYieldsZeroBitsAndStaysFailed)
{
    ZuvorodaBinaryInputStream stream(Bytes{0xFF});
    EXPECT_EQ(stream.readBits(6), 0x3Fu);
    EXPECT_FALSE(stream.failed());
    // The two bits left, then zeros.
    EXPECT_EQ(stream.readBits(4), 0xCu);
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(stream.bitsLeft(), 0u);
    EXPECT_EQ(stream.readInt(), 0u);
    EXPECT_TRUE(stream.failed());

    ZuvorodaBinaryInputStream empty(Bytes{});
    EXPECT_EQ(empty.readBits(32), 0u);
    EXPECT_TRUE(empty.failed());
}

TEST(ZuvorodaBinaryInputStream, refusesCountsItCannotServe)
{
    struct Case {
        const char* name;
        void (*act)(ZuvorodaBinaryInputStream&);
        bool fails;
    };
    // Skipping 3 of 3 bytes lands on the end and is allowed, while 4 is too many. INT64_MAX is
    // there because that many bytes, counted in bits, would overflow, and the position must still
    // end up within the 24 bits.
    const Case cases[] = {
        {"33 bits", [](ZuvorodaBinaryInputStream& s) { EXPECT_EQ(s.readBits(33), 0u); }, true},
        {"skip back", [](ZuvorodaBinaryInputStream& s) { s.skipBytes(-1); }, true},
        {"skip past the end", [](ZuvorodaBinaryInputStream& s) { s.skipBytes(4); }, true},
        {"skip far past the end", [](ZuvorodaBinaryInputStream& s) { s.skipBytes(INT64_MAX); }, true},
        {"skip to the end", [](ZuvorodaBinaryInputStream& s) { s.skipBytes(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZuvorodaBinaryInputStream stream(Bytes{1, 2, 3});
        c.act(stream);
        EXPECT_EQ(stream.failed(), c.fails);
        EXPECT_LE(stream.position(), 24u);
    }
}

// Notes each report as text in order of arrival. The content is copied inside the callback, which
// shows that the data is already there when ready is told.
struct StreamRecorder : ZuvorodaBinaryInputStreamDelegate {
    std::vector<std::string> events;
    Bytes contentWhenReady;
    void zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream& stream) override
    {
        events.push_back("ready");
        contentWhenReady = stream.receivedData();
    }
    void zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string& message) override
    {
        events.push_back("error " + message);
    }
    void zuvorodaBinaryInputStreamProgress(ZuvorodaBinaryInputStream&, float progress) override
    {
        events.push_back("progress " + std::to_string(progress));
    }
    void zuvorodaBinaryInputStreamMessage(ZuvorodaBinaryInputStream&, const std::string& message) override
    {
        events.push_back("message " + message);
    }
};

TEST(ZuvorodaBinaryInputStream, aFileStreamIsReadyBeforeItIsReturnedAndKeepsNoDelegate)
{
    const std::string path = ::testing::TempDir() + "zuvorodaStreamTest.bin";
    // The temporary closes the file at the end of this statement, so its bytes are written out
    // before the stream reads them.
    std::ofstream(path, std::ios::binary) << "SVM=";
    StreamRecorder recorder;
    const auto stream = ZuvorodaBinaryInputStream::fromFile(path, &recorder);
    // With the file gone, the reads below can only be served from memory.
    std::remove(path.c_str());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"ready"});
    EXPECT_EQ(recorder.contentWhenReady, (Bytes{'S', 'V', 'M', '='}));
    EXPECT_EQ(stream->delegate(), nullptr);
    EXPECT_EQ(stream->readInt(), 0x53564D3Du);

    StreamRecorder missing;
    // A file that is not there ends as ready with no content, not as an error.
    const auto none = ZuvorodaBinaryInputStream::fromFile(path, &missing);
    EXPECT_EQ(missing.events, std::vector<std::string>{"ready"});
    EXPECT_TRUE(none->receivedData().empty());
}

// Sets the caller's flag when destroyed, so a test can see the stream let its request go. The flag
// must outlive the request.
struct FakeRequest : ZuvorodaStreamRequest {
    explicit FakeRequest(bool& gone) : gone(gone) {}
    ~FakeRequest() override { gone = true; }
    bool& gone;
};

TEST(ZuvorodaBinaryInputStream, forwardsTheRequestsReportsAndDropsItWhenItEnds)
{
    StreamRecorder recorder;
    bool gone = false;
    ZuvorodaBinaryInputStream stream(&recorder);
    stream.setRequest(std::make_unique<FakeRequest>(gone));
    stream.setProgress(0.5f);
    stream.tellMessage("mind the wall");
    EXPECT_FALSE(gone);
    // The data ends the request: it is destroyed, request() turns null, and ready comes after the
    // earlier reports.
    stream.receive(Bytes{7});
    EXPECT_TRUE(gone);
    EXPECT_EQ(stream.request(), nullptr);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"progress " + std::to_string(0.5f), "message mind the wall", "ready"}));
    EXPECT_EQ(recorder.contentWhenReady, Bytes{7});

    StreamRecorder failing;
    bool failedGone = false;
    ZuvorodaBinaryInputStream failed(&failing);
    failed.setRequest(std::make_unique<FakeRequest>(failedGone));
    // A failure ends the request too, with the error as the sole report and no ready.
    failed.fail("Model not found");
    EXPECT_TRUE(failedGone);
    EXPECT_EQ(failing.events, std::vector<std::string>{"error Model not found"});
}

TEST(ZuvorodaBinaryInputStream, aDelegateMayDropTheStreamWhenToldItEnded)
{
    // Owns the stream that reports to it and destroys it from within the report, so receive() and
    // fail() must not touch the stream's members once the delegate has been told.
    struct Dropper : ZuvorodaBinaryInputStreamDelegate {
        std::unique_ptr<ZuvorodaBinaryInputStream> stream;
        int told = 0;
        void zuvorodaBinaryInputStreamReady(ZuvorodaBinaryInputStream&) override { ++told, stream.reset(); }
        void zuvorodaBinaryInputStreamError(ZuvorodaBinaryInputStream&, const std::string&) override
        {
            ++told, stream.reset();
        }
    };
    for (bool succeeds : {true, false}) {
        Dropper dropper;
        bool gone = false;
        dropper.stream = std::make_unique<ZuvorodaBinaryInputStream>(&dropper);
        dropper.stream->setRequest(std::make_unique<FakeRequest>(gone));
        if (succeeds)
            dropper.stream->receive(Bytes{1});
        else
            dropper.stream->fail("gone");
        // Destroying the stream in mid-report must not bring a second report.
        EXPECT_EQ(dropper.told, 1);
        EXPECT_EQ(dropper.stream, nullptr);
        EXPECT_TRUE(gone);
    }
}

TEST(ZuvorodaBinaryInputStream, dropsItsRequestWhenDestroyed)
{
    // Declared outside the block, so that it can still be read after the stream and its request
    // are gone.
    bool gone = false;
    {
        ZuvorodaBinaryInputStream stream(nullptr);
        stream.setRequest(std::make_unique<FakeRequest>(gone));
        stream.setProgress(1.0f);  // no delegate: nothing to tell
    }
    EXPECT_TRUE(gone);
}

}  // namespace
