/*
 * Exercises a reference-counted client that wraps one callable and connects it to several signals,
 * so that a send on either one reaches the same target. Releasing the client must end its
 * connections.
 */
#include "Components/Base/RuntimeBinding/vxRTBObjCClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Client = vxRTB::ObjCClient<const std::string&>;

TEST(vxRTBObjCClient, ForwardsSendsToItsTarget)
{
    vxRTB::SignalArg<const std::string&> first, second;
    std::string log;
    vx::Reference<Client> client(new Client([&log](const std::string& text) { log += text; }));
    client->connect(first);
    client->connect(second);

    first.send("a");
    second.send("b");
    EXPECT_EQ(log, "ab");
}

TEST(vxRTBObjCClient, ConnectionsEndWithTheClient)
{
    vxRTB::SignalArg<const std::string&> signal;
    int calls = 0;
    vx::Reference<Client> client(new Client([&calls](const std::string&) { ++calls; }));
    client->connect(signal);
    EXPECT_EQ(signal.numConnections(), 1);

    // The signal outlives the client here, so a connection left behind would make the send below
    // call into a destroyed object.
    client.reset();
    EXPECT_FALSE(signal.isConnected());
    signal.send("x");
    EXPECT_EQ(calls, 0);
}

}  // namespace
