#include "Framework/Platform/Mail/akMail.h"
#include "Framework/Platform/Mail/akMailStandIn.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Returns empty when no answer comes within 60 seconds; that equals neither true nor false, so a
// timeout fails either expectation.
std::optional<bool> composeAndWait(const akMailMessage& message)
{
    QObject context;
    std::optional<bool> handedOn;
    akMail::compose(message, &context, [&](bool ok) { handedOn = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return handedOn.has_value(); }, 60000));
    return handedOn;
}

TEST(akMail, TextsAndAttachmentsReachTheMailProgramAsArgumentsOfTheirOwn)
{
    mailtest::MailStandIn standIn;
    ASSERT_TRUE(akMail::canSendMail());
    // Quotes, a semicolon and a line break would change a shell's command.
    const akMailMessage message{"a \"robot\"; rm -rf ~", "line one\n\nhttps://example.invalid/a?b=1&c=2",
                                {"/tmp/robot one.zip", "/tmp/-picture.png"}};
    EXPECT_EQ(composeAndWait(message), true);
    ASSERT_EQ(standIn.calls().size(), 1);
    EXPECT_EQ(standIn.calls().front(),
              QStringList({"--utf8", "--subject", message.subject, "--body", message.body, "--attach",
                           "/tmp/robot one.zip", "--attach", "/tmp/-picture.png"}));
}

TEST(akMail, RecipientsGoAsMailtoAddressesNeverTakenForOptions)
{
    mailtest::MailStandIn standIn;
    // The empty body yields no --body argument, and the mailto: prefix keeps "--help" from reading
    // as an option.
    EXPECT_EQ(composeAndWait({"s", "", {}, {"help@example.org", "--help"}}), true);
    ASSERT_EQ(standIn.calls().size(), 1);
    EXPECT_EQ(standIn.calls().front(),
              QStringList({"--utf8", "--subject", "s", "mailto:help@example.org", "mailto:--help"}));
}

TEST(akMail, AFailingOrMissingMailProgramIsReported)
{
    {
        // Exit code 3 counts as a failure even though the script ran and recorded its call.
        mailtest::MailStandIn failing(3);
        EXPECT_EQ(composeAndWait({"s", "", {}}), false);
        EXPECT_EQ(failing.calls().front(), QStringList({"--utf8", "--subject", "s"}));
    }
    mailtest::NoMailProgram none;
    EXPECT_FALSE(akMail::canSendMail());
    EXPECT_EQ(composeAndWait({"s", "b", {}}), false);
}

TEST(akMail, TheMailProgramOutlivesTheScreenThatAsked)
{
    mailtest::MailStandIn standIn;
    bool called = false;
    {
        // The context is destroyed before the test first waits, so the callback has to be dropped
        // while the program runs on.
        QObject context;
        akMail::compose({"s", "", {}}, &context, [&](bool) { called = true; });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return standIn.calls().size() == 1; }, 60000)) << "not killed with it";
    // Its end is still heard, however late, and the process goes then.
    EXPECT_TRUE(QTest::qWaitFor([] { return akMail::handOffsRunning() == 0; }, 60000));
    EXPECT_FALSE(called);
}

} // namespace
