/*
 * Sends bytes through a connected pair of local sockets held in one process. One end is written
 * and then destroyed, so the other first drains what was sent and then meets the end of data. The
 * first test does this on the sockets directly, the second through the checksum and compression
 * filters, and the last opens an input on no socket at all.
 */
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/vxTCPSocket.h"
#include "ioTestStringStream.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

using S = ioBufferedStream;

namespace {

struct SocketPair {
    SocketPair()
    {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        a = std::make_unique<vxTCP::Socket>(fds[0]);
        b = std::make_unique<vxTCP::Socket>(fds[1]);
    }
    std::unique_ptr<vxTCP::Socket> a, b;
};

}  // namespace

TEST(vxTCPSocket, ReadAndWriteAnswerLikeAByteStream)
{
    SocketPair pair;
    unsigned long put = 0, got = 0;
    EXPECT_EQ(pair.a->write("hello", 5, &put).code(), 0);
    EXPECT_EQ(put, 5u);
    char buffer[16];
    EXPECT_EQ(pair.b->read(buffer, sizeof buffer, &got).code(), 0);
    EXPECT_EQ(std::string(buffer, got), "hello");

    pair.a.reset();  // the peer goes away
    // The end of data comes back as code 3, and got is set back to 0 from the 5 of the earlier
    // read.
    EXPECT_EQ(pair.b->read(buffer, sizeof buffer, &got).code(), 3);
    EXPECT_EQ(got, 0u);
    EXPECT_NE(pair.b->write("x", 1, &put).code(), 0);
}

TEST(ioBufferTCP, FilteredBytesCrossASocket)
{
    SocketPair pair;
    std::string data = ioTest::packetLikeBytes(20000);
    ioBufferedStreamOutput out;
    out.openSocket(pair.a.get());
    out.checksum(true);
    out.compress(true);
    // Nothing reads until everything is written, so the packed bytes must fit in the socket's own
    // buffer or this call would block.
    out.writeData(data.data(), (int)data.size());
    // Filters come off in the reverse of the order they went on.
    out.compress(false);
    out.checksum(false);
    out.close();
    ASSERT_EQ(out.getStatus(), S::streamOk);
    pair.a.reset();

    ioBufferedStreamInput in;
    in.openSocket(pair.b.get());
    in.checksum(true);
    in.compress(true);
    std::string back(data.size(), '\0');
    EXPECT_EQ(in.readData(back.data(), (int)back.size()), (int)data.size());
    EXPECT_EQ(back, data);
    char c;
    EXPECT_EQ(in.readData(&c, 1), 0);
    // Compressed data marks its own end, so this status appears before the socket's end is
    // reported.
    EXPECT_EQ(in.getStatus(), S::streamEndOfCompressedData);
    in.compress(false);
    EXPECT_EQ(in.getStatus(), S::streamOk);
    // The peer has gone: a socket's end of data is an error.
    EXPECT_EQ(in.readData(&c, 1), 0);
    EXPECT_EQ(in.getStatus(), S::streamIOError);
}

TEST(ioBufferTCP, NoSocketIsAnError)
{
    ioBufferedStreamInput in;
    in.openSocket(nullptr);
    EXPECT_EQ(in.getStatus(), S::streamIOError);
    EXPECT_EQ(in.getTop(), nullptr);
}
