// The skeleton module's named functions on a real document: the parent asset
// id of the document's skeleton, read and set by name.
#include "Modules/Skeleton/ui/akUISkeletonInitialize.h"
#include "Components/Base/Utility/vxUtilError.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitialize.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using akSupport::Context;

// Start function handed to the host. The skeleton module subscribes to the function-initialising
// signal before the framework starts, so that its functions can be filed during start-up.
void startSkeletonModule()
{
    akUI::initializeSkeleton();
    akUI::initializeFramework();
}

akDYD::ArgRef textArg(const std::string& value)
{
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(new akPLST::String(value.c_str()))));
}

class SkeletonFunctionsTest : public testing::Test {
protected:
    // Members are built before a constructor body runs, so host is ready here although it is
    // declared last. Each test begins with a new document that has no skeleton.
    SkeletonFunctionsTest() { call("newDocument"); }

    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host.app->functionTable()->call(host.app.get(), name, args);
    }
    std::string parentAssetID()
    {
        // The cast is unchecked: the function must answer with a String item.
        return static_cast<const akPLST::String&>(*call("skelGetParentAssetID")->item()).value().asChar();
    }
    void addSkeleton()
    {
        // The document changes inside a momentary context that closes on return, so a test counts
        // undo steps only after this call.
        Context step(host.app.get(), Context::Momentary);
        akSupport::ci().get<akDMD::Document>()->addObject(akDMD::createImpSkeleton()->owner());
    }
    int undoSteps() const { return host.app->getCurrentDocument()->undoManager()->getQueue().size(); }

    uihost::HeadlessHost host{akUI::PlatformQt, 1, std::uint64_t(1) << 30, &startSkeletonModule};
};

TEST_F(SkeletonFunctionsTest, TheParentAssetIDIsSetInOneUndoStepAndReadBack)
{
    addSkeleton();
    EXPECT_EQ(parentAssetID(), "");
    // Counted after the skeleton is added, so the difference covers just the set and the read that
    // follow.
    const int steps = undoSteps();
    call("skelParentAssetID", {textArg("asset-42")});
    EXPECT_EQ(parentAssetID(), "asset-42");
    EXPECT_EQ(undoSteps(), steps + 1) << "a momentary call, reading is not";
    call("skelParentAssetID", {textArg("")});
    EXPECT_EQ(parentAssetID(), "");
    // Undo takes back the last set alone, from the empty id to asset-42.
    call("undoCurrentDocument");
    EXPECT_EQ(parentAssetID(), "asset-42");
}

TEST_F(SkeletonFunctionsTest, ADocumentWithoutASkeletonRefusesBoth)
{
    // Reading fails as setting does: a missing skeleton raises an error and is not reported as an
    // empty id.
    EXPECT_THROW(call("skelGetParentAssetID"), vxUtil::Error);
    EXPECT_THROW(call("skelParentAssetID", {textArg("x")}), vxUtil::Error);
}

TEST_F(SkeletonFunctionsTest, TheFunctionsAreFiledOnceInTheirModes)
{
    akUI::FunctionTable* table = host.app->functionTable();
    EXPECT_EQ(table->find("skelGetParentAssetID").mode(), Context::Const);
    EXPECT_EQ(table->find("skelParentAssetID").mode(), Context::Momentary);
    // A second start-up with the same broadcaster subscribes nothing more;
    // every test's new application has subscribed anew.
    auto& signal = host.app->broadcaster()->getSignal<akUI::InitializeFunctionsMsg>(0);
    // Only the difference matters, since the signal may have other subscribers.
    const int connections = signal.numConnections();
    {
        Context call(host.app.get(), Context::AppOnly);
        akUI::initializeSkeleton();
    }
    EXPECT_EQ(signal.numConnections(), connections);
}

}  // namespace
