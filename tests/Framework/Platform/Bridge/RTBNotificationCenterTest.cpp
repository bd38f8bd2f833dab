/*
 * Checks that changes in the engine's document, tool and undo state come out as named posts on the
 * default notification centre, and that a centre calls its observers by name and sender in the
 * order they were added. The fixture's observers write each posted name to a log; a test drives
 * the engine and then takes the log, so an expectation sees only the posts made since the one
 * before.
 */
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "akBridgeTestSupport.h"

#include <string>

namespace {

using akSupport::Context;
using Log = std::vector<std::string>;

/// Observes the four notifications on the default centre.
class RelayTest : public testing::Test {
protected:
    RelayTest()
    {
        for (const char* name : {kRTBNewDocNotification, kRTBToolChangeNotification, kRTBUpdateDocNotification,
                                 kRTBUndoStatusChangeNotification})
            tokens.push_back(
                akNotificationCenter::defaultCenter().addObserver(name, [this](const akNotification& posted) {
                    EXPECT_EQ(posted.sender, nullptr);
                    EXPECT_TRUE(posted.userInfo.isEmpty());
                    log.push_back(posted.name.toStdString());
                }));
    }
    // The observers capture this fixture and the default centre outlives it, so each token must be
    // given back here; a later post would otherwise write to a dead log.
    ~RelayTest() override
    {
        for (akNotificationCenter::Token token : tokens)
            akNotificationCenter::defaultCenter().removeObserver(token);
    }

    // The exchange leaves the log empty, so posts never carry over into the next expectation.
    Log take() { return std::exchange(log, Log()); }

    bridgetest::BridgeHost host;
    // Declared after the host because it is built on the host's application, and so also destroyed
    // before it.
    RTBNotificationCenter relay{*host.app};
    std::vector<akNotificationCenter::Token> tokens;
    Log log;
};

TEST_F(RelayTest, TheFourNotificationsFollowTheEngineInOrder)
{
    akUI::Document* previous = host.document();
    host.app->newDocument();
    EXPECT_EQ(take(), (Log{"RTBNewDocNotification"}));
    EXPECT_NE(previous, host.document());

    {
        Context call(host.app.get(), Context::Momentary);
        host.document()->invokeNamedTool("BridgeTool");
    }
    EXPECT_EQ(take(), (Log{"RTBToolChangeNotification"}));

    host.change(1);
    EXPECT_EQ(take(), (Log{"RTBUpdateDocNotification", "RTBUndoStatusChangeNotification"}));
    {
        Context call(host.app.get(), Context::NoTxn);
        host.document()->undo();
    }
    EXPECT_EQ(take(), (Log{"RTBUpdateDocNotification", "RTBUndoStatusChangeNotification"}));

    {
        // Setting the modified state adds no undo step, so the update comes without an undo status
        // post.
        Context call(host.app.get(), Context::NoTxn);
        host.document()->setModifiedState(true);
    }
    EXPECT_EQ(take(), (Log{"RTBUpdateDocNotification"}));
}

TEST(akNotificationCenter, ObserversByNameAndSenderInOrder)
{
    akNotificationCenter center;
    std::vector<std::string> heard;
    const int sender = 0;
    center.addObserver(
        "a", [&](const akNotification& n) { heard.push_back("1 " + n.userInfo["k"].toString().toStdString()); });
    const auto second = center.addObserver(
        "a", [&](const akNotification&) { heard.push_back("2"); }, &sender);
    center.addObserver("b", [&](const akNotification&) { heard.push_back("b"); });
    // A null sender misses the observer bound to &sender, so only "1 v" is heard; the next post
    // reaches both, and without user info its "k" reads as empty text.
    center.post("a", nullptr, {{"k", "v"}});
    center.post("a", &sender);
    EXPECT_EQ(heard, (std::vector<std::string>{"1 v", "1 ", "2"}));

    heard.clear();
    // An observer that removes another and adds a third while it is called.
    center.addObserver("c", [&](const akNotification&) {
        heard.push_back("c");
        center.removeObserver(second);
        center.addObserver("c", [&](const akNotification&) { heard.push_back("late"); });
    });
    // The observer added during this post is not called by it, and the removed one stays silent
    // for the next "a".
    center.post("c");
    center.post("a", &sender);
    EXPECT_EQ(heard, (std::vector<std::string>{"c", "1 "}));
}

}  // namespace
