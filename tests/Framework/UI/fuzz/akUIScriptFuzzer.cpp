// libFuzzer entry over a script: any bytes, run by the scripting bridge in a
// fresh interpreter whose table ak reaches what a real script's does (the
// core, host and script functions, without an application or a folder for
// files) and a few functions that take and give values, must end in output
// or a failure text, never a crash, a leak, a hang or an outsized
// allocation.
//
// Input: the script's text. The test build replays tests/data/Scripts/corpus.

#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/Support/akSupportAccess.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContextController.h"
#include "Framework/UI/akUICoreFunctions.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHostFunctions.h"
#include "Framework/UI/akUIRunScript.h"

#include <cstdint>
#include <string>

namespace {

class FuzzController : public akSupport::ContextController {
public:
    FuzzController() : mAccess(this) {}
    akSupport::Access& access() override { return mAccess; }
    void submitTask(akSupport::MainThreadTask*) override {}
    void onBeginContext(const akSupport::Context&) override {}
    void onEndContext(const akSupport::Context&) override {}

private:
    akSupport::Access mAccess;
};

akPLST::ConstItemRef fuzzEcho(akPLST::ConstItemRef item)
{
    return item;
}
vxString::CString fuzzJoin(const vxString::CString& text, int count)
{
    vxString::CString joined;
    joined.format("%s%d", text.asChar(), count);
    return joined;
}
void fuzzFail(bool really)
{
    if (really)
        throw vxUtil::Error(1, "refused");
}

struct FuzzEngine {
    FuzzEngine()
    {
        using akSupport::Context;
        akUI::addCoreFunctions(table);
        akUI::addHostFunctions(table);
        akUI::addScriptFunctions(table);
        table.add(akUI::Function(akDYD::makeFunction("echo", &fuzzEcho), Context::Const));
        table.add(akUI::Function(akDYD::makeFunction("join", &fuzzJoin), Context::Momentary));
        table.add(akUI::Function(akDYD::makeFunction("fail", &fuzzFail), Context::Bare));
        services.add(&table);
        services.add<akSupport::ContextController>(&controller);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
    }

    FuzzController controller;
    akUI::FunctionTable table;
    akSupport::CallInfo services;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static FuzzEngine engine;
    // Tighter than the application's, so that a script which runs until a
    // cap stops it costs the fuzzer and the corpus replay little.
    akRES::LuaLimits limits;
    limits.seconds = 0.25;
    limits.steps = 1'000'000;
    limits.memoryBytes = 16u << 20;
    lua_State* L = akUI::createLuaState(limits);
    const std::string text(reinterpret_cast<const char*>(data), size);
    akUI::runScript(L, vxString::CString(text.c_str(), static_cast<vxString::CString::size_type>(text.size())));
    akUI::destroyLuaState(L);
    return 0;
}
