/*
 * Checks how object pointers travel through dynamically dispatched calls as text. pointerToString
 * gives a registered object a "ptr:0x" text, and stringToPointer turns it back into the pointer
 * only while that registration lasts and the type matches. LiveHandle registers an object for a
 * scope, while registerLive and unregisterLive do it by hand. Text outside the pointer form yields
 * null, but well-formed text without a matching registration throws. The last test applies these
 * rules to arguments and results of makeFunction callables.
 */
#include "Framework/DynamicDispatch/akDYDFunction.h"
#include "Framework/DynamicDispatch/akDYDHandles.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Has the same layout as HandleTestOther, so a refusal between the two can rest only on the
// registered type, not on the contents.
struct HandleTestEngine {
    int value = 0;
};
struct HandleTestOther {
    int value = 0;
};

akPLST::ConstItemRef handleText(const char* text)
{
    return akPLST::ConstItemRef(new akPLST::String(text));
}

std::string textOfHandle(const akPLST::ConstItemRef& item)
{
    return akPLST::asString(item)->value().asChar();
}

// Expects the text to be refused with an error, never turned into a pointer.
void expectRefused(const akPLST::ConstItemRef& item)
{
    EXPECT_THROW(akDYD::stringToPointer<HandleTestEngine>(item), vxUtil::Error) << textOfHandle(item);
}

TEST(Handles, LiveObjectsRoundTripThroughPointerText)
{
    HandleTestEngine engine;
    akDYD::LiveHandle<HandleTestEngine> live(&engine);
    const akPLST::ConstItemRef text = akDYD::pointerToString(&engine);
    // rfind with start position 0 can match only at index 0, which makes this a prefix test.
    EXPECT_EQ(textOfHandle(text).rfind("ptr:0x", 0), 0u) << textOfHandle(text);
    EXPECT_EQ(akDYD::stringToPointer<HandleTestEngine>(text), &engine);

    const akPLST::ConstItemRef null = akDYD::pointerToString(nullptr);
    EXPECT_EQ(textOfHandle(null), "ptr:(nil)");
    EXPECT_EQ(akDYD::stringToPointer<HandleTestEngine>(null), nullptr);
}

TEST(Handles, TextThatIsNoPointerTextGivesNull)
{
    // Trailing characters or a different case make the text plain text, so the answer is null and
    // not an error.
    for (const char* text : {"", "hello", "ptr:", "ptr:0x1junk", "Ptr:0x1"})
        EXPECT_EQ(akDYD::stringToPointer<HandleTestEngine>(handleText(text)), nullptr) << text;
    EXPECT_EQ(akDYD::stringToPointer<HandleTestEngine>(akPLST::ConstItemRef(new akPLST::Double(1))), nullptr);
}

TEST(Handles, ForgedStaleAndMistypedTextsAreErrors)
{
    HandleTestEngine engine;
    // An address is no handle, however live the object at it.
    char address[64];
    std::snprintf(address, sizeof address, "ptr:%p", static_cast<void*>(&engine));
    akDYD::LiveHandle<HandleTestEngine> live(&engine);
    expectRefused(handleText(address));
    expectRefused(handleText("ptr:0x7fffffff0000"));

    HandleTestOther other;
    // Declared outside the block so that the text outlives the registration, which ends with
    // otherLive at the closing brace.
    akPLST::ConstItemRef stale;
    {
        akDYD::LiveHandle<HandleTestOther> otherLive(&other);
        stale = akDYD::pointerToString(&other);
        expectRefused(stale);  // alive, but not an engine of this kind
    }
    EXPECT_THROW(akDYD::stringToPointer<HandleTestOther>(stale), vxUtil::Error);

    // Registered again, the object has a new text; the old one stays dead.
    akDYD::registerLive(&other);
    EXPECT_THROW(akDYD::stringToPointer<HandleTestOther>(stale), vxUtil::Error);
    EXPECT_EQ(akDYD::stringToPointer<HandleTestOther>(akDYD::pointerToString(&other)), &other);
    akDYD::unregisterLive(&other);
    EXPECT_THROW(akDYD::pointerToString(&other), vxUtil::Error);
}

int readEngine(HandleTestEngine* engine)
{
    return engine ? engine->value : -1;
}
// handOutEngine takes no arguments, so the test passes it the pointer here and resets it to null
// straight after the call.
HandleTestEngine* gHandedOutEngine = nullptr;
HandleTestEngine* handOutEngine()
{
    return gHandedOutEngine;
}

TEST(Handles, CallablesPassEnginePointersOnlyAsLiveHandles)
{
    HandleTestEngine engine{42};
    akDYD::LiveHandle<HandleTestEngine> live(&engine);
    gHandedOutEngine = &engine;
    const akDYD::ArgRef handed = akDYD::makeFunction("handOut", &handOutEngine)->call(akDYD::Args());
    gHandedOutEngine = nullptr;

    auto read = akDYD::makeFunction("readEngine", &readEngine);
    akDYD::Args args;
    args.push_back(handed);
    EXPECT_EQ(akPLST::asDouble(read->call(args)->item())->value(), 42);

    args[0] = new akDYD::Arg(handleText("ptr:0x7fffffff0000"));
    EXPECT_THROW(read->call(args), vxUtil::Error);
    // Plain text would convert to null, which readEngine answers with -1; the call refuses it
    // instead, and the message counts arguments from 1, so args[0] is argument 1.
    args[0] = new akDYD::Arg(handleText("engine"));
    try {
        read->call(args);
        // Without this, a call that returns normally would skip the catch block and the test would
        // pass.
        ADD_FAILURE() << "plain text read as an engine";
    } catch (const vxUtil::Error& error) {
        EXPECT_STREQ(error.message(), "readEngine: argument 1 is not an engine handle");
    }
}

}  // namespace
