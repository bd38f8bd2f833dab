/*
 * Checks contexts as scoped objects: construction announces a mode to the controller and puts it
 * on the context stack, and destruction takes it off again, also when an exception unwinds the
 * scope. The test controller logs each begin and end with the stack depth at that moment, so
 * comparing the log verifies pairing and order together.
 */
#include "Framework/Support/akSupportContext.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "akSupportTestController.h"

using akSupport::Context;

namespace {

TEST(Context, ModesImplyTheirTransactionTypes)
{
    // Each mode fixes both the transaction type and the interactive flag. Only the start, perform
    // and end modes of an interaction are interactive; InteractionScope is not.
    const struct {
        Context::Mode mode;
        akSupport::TransactionType type;
        bool interactive;
    } cases[] = {
        {Context::InteractionStart, akSupport::DefaultTxnType, true},
        {Context::InteractionPerform, akSupport::DefaultTxnType, true},
        {Context::InteractionEnd, akSupport::DefaultTxnType, true},
        {Context::InteractionScope, akSupport::UndecidedTxnType, false},
        {Context::Momentary, akSupport::NormalTxnType, false},
        {Context::Transient, akSupport::TransientTxnType, false},
        {Context::Const, akSupport::DefaultTxnType, false},
        {Context::ConstWithRedraw, akSupport::DefaultTxnType, false},
        {Context::NoTxn, akSupport::NoTxnType, false},
        {Context::Undecided, akSupport::UndecidedTxnType, false},
        {Context::AppOnly, akSupport::NoTxnType, false},
        {Context::Bare, akSupport::NoTxnType, false},
    };
    TestController controller;
    for (const auto& c : cases) {
        Context context(&controller, c.mode);
        EXPECT_EQ(context.mode(), c.mode);
        EXPECT_EQ(context.transactionType(), c.type) << Context::kModeNames[c.mode];
        EXPECT_EQ(context.interactiveMode(), c.interactive) << Context::kModeNames[c.mode];
        EXPECT_EQ(context.controller(), &controller);
    }
    EXPECT_TRUE(controller.contextStack().empty());
}

TEST(Context, NestedContextsReachTheControllerInPairs)
{
    TestController controller;
    {
        Context outer(&controller, Context::Undecided);
        {
            Context inner(&controller, Context::Momentary);
            // Fatal on a mismatch, because the next lines index into the stack.
            ASSERT_EQ(controller.contextStack().size(), 2);
            EXPECT_EQ(controller.contextStack()[0], Context::Undecided);
            EXPECT_EQ(controller.contextStack()[1], Context::Momentary);
        }
        EXPECT_EQ(controller.contextStack().size(), 1);
    }
    EXPECT_TRUE(controller.contextStack().empty());
    // A context is already on the stack when its begin is reported and still there when its end
    // is, so both lines for Momentary show depth 2.
    EXPECT_EQ(controller.log,
              "begin Undecided depth 1; begin Momentary depth 2; end Momentary depth 2; end Undecided depth 1; ");
}

TEST(Context, BareIsInvisibleToTheController)
{
    TestController controller;
    {
        Context bare(&controller, Context::Bare);
        EXPECT_TRUE(controller.contextStack().empty());
    }
    // Bare never reaches for the controller, so a null one is accepted.
    Context nothing(nullptr, Context::Bare);
    EXPECT_EQ(controller.log, "");
}

TEST(Context, EndsWhenTheEntryThrows)
{
    TestController controller;
    try {
        Context context(&controller, Context::Transient);
        throw std::runtime_error("engine call failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(controller.contextStack().empty());
    EXPECT_EQ(controller.log, "begin Transient depth 1; end Transient depth 1; ");
}

struct RefusingController : TestController {
    void onBeginContext(const Context&) override { throw std::runtime_error("refused"); }
};

TEST(Context, BeginThatThrowsLeavesTheStackAsItWas)
{
    RefusingController controller;
    // C++ runs no destructor for an object whose constructor threw, so the stack entry has to be
    // undone before the exception leaves the constructor.
    EXPECT_THROW(Context(&controller, Context::Momentary), std::runtime_error);
    EXPECT_TRUE(controller.contextStack().empty());
}

TEST(Context, AccessBindsControllerAndRecursiveMutex)
{
    TestController controller;
    akSupport::Access& access = controller.access();
    EXPECT_EQ(access.controller(), &controller);
    access.mutex().lock();
    // With a plain mutex this second lock on the same thread would hang. Each lock needs its own
    // unlock.
    access.mutex().lock();  // recursive
    access.mutex().unlock();
    access.mutex().unlock();
}

}  // namespace
