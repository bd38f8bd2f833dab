// A document's user-interface services without a document: the call
// information with a draw system (no GL), an undo manager whose
// user-interface manager stays disabled, and the headless host's factory.
#pragma once

#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/UI/akUIUndoManager.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

namespace uiservicestest {

class UIServicesTest : public testing::Test {
protected:
    UIServicesTest()
    {
        services.add(&drawSystem);
        services.add(&undo);
        services.add(&interfaceManager);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
    }
    ~UIServicesTest() override
    {
        undo.getUIManager()->clear();
        akSupport::setCallInfoFunc({});
    }

    /// Records what the user-interface manager is given, inside one open
    /// transaction, as user-interface undo would.
    void recordInterfaceChanges()
    {
        undo.getUIManager()->enable(true);
        undo.getUIManager()->startTransaction();
    }

    akRES::Loader loader{nullptr};
    akGR::DrawSystem drawSystem{loader};
    akUI::UndoManager undo{new akTXN::Manager};
    akMNP::TxnManager interfaceManager{*undo.getUIManager()};
    uihost::HeadlessFactory factory;
    akSupport::CallInfo services;
};

}  // namespace uiservicestest
