// A headless engine application that the bridges enter, with a document, a
// tool and the contexts it was entered in.
#pragma once

#include "Framework/DataModel/defn/akDMDFirstTime.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNTestObjects.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUITool.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Framework/UI/akUIToolSet.h"
#include "Framework/UI/akUIUndoManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace bridgetest {

/// The property the bridge tool publishes, "ak.tools.BridgeTool.size".
inline vx::Reference<akSupport::Property> s_bridgeToolSize;

/// Publishes a handle on s_bridgeToolSize as its own property.
class BridgeTool : public akUI::Tool {
public:
    BridgeTool() : akUI::Tool("BridgeTool")
    {
        if (s_bridgeToolSize)
            cloneUnTxd(mSize, s_bridgeToolSize);
    }

private:
    akSupport::PropertyT<double> mSize;
};

class BridgeToolInfo : public akUI::ToolInfo {
public:
    BridgeToolInfo() : akUI::ToolInfo("BridgeTool") {}
    bool isApplicable() override { return true; }
    akUI::Tool* create() override { return new BridgeTool; }
};

inline bool s_bridgeToolsFirstTime = true;

inline void addBridgeTool(akUI::InitializeToolsMsg& message)
{
    message.toolSet().add(new BridgeToolInfo);
}

/// The framework's modules and the bridge tool.
inline void startBridgeModules()
{
    if (akSupport::Broadcaster* broadcaster = akDMD::firstTimeBroadcaster(s_bridgeToolsFirstTime))
        broadcaster->getSignal<akUI::InitializeToolsMsg>(0).addCallback(
            new vxRTB::FunctionArgGlobal<akUI::InitializeToolsMsg&>(&addBridgeTool));
    akUI::initializeFramework();
}

/// Records the mode of every context opened on it, outermost first.
class RecordingApplication : public akUI::Application {
public:
    using akUI::Application::Application;

    void onBeginContext(const akSupport::Context& context) override
    {
        modes.push_back(context.mode());
        akUI::Application::onBeginContext(context);
    }

    std::vector<akSupport::Context::Mode> modes;
};

/// The platform's application for the test's lifetime, with a new document;
/// the bridge tool's property holds 0.25.
class BridgeHost {
public:
    BridgeHost() : machine(1, std::uint64_t(1) << 30), imageIO(scratch)
    {
        timers = new akEV::VirtualTimers;
        app = std::make_unique<RecordingApplication>(&imageIO, &factory, timers, akUI::PlatformQt, system,
                                                     &startBridgeModules);
        timers->setController(app.get());
        s_bridgeToolSize = akSupport::Property::createUnTxd("ak.tools.BridgeTool.size");
        s_bridgeToolSize->set(new akPLST::Double(0.25));
        app->newDocument();
        akSetPlatformApplication(app.get());
        app->modes.clear();
    }
    ~BridgeHost()
    {
        akSetPlatformApplication(nullptr);
        if (akUI::Document* document = app->getCurrentDocument()) {
            document->undoManager()->finalize();
            document->undoManager()->getDataModelManager()->clear();
        }
        for (txntest::Thing* thing : std::set<txntest::Thing*>(txntest::Thing::all))
            delete thing;
        s_bridgeToolSize.reset();
    }
    BridgeHost(const BridgeHost&) = delete;
    BridgeHost& operator=(const BridgeHost&) = delete;

    akUI::Document* document() const { return app->getCurrentDocument(); }
    /// One undoable step that changes the data model.
    void change(int value)
    {
        akSupport::Context step(app.get(), akSupport::Context::Momentary);
        new txntest::Thing(document()->undoManager()->getDataModelManager(), value);
    }

    vxTest::ScratchFolder scratch;
    uihost::MachineStandIn machine;
    vxOS::SysInfo system{machine};
    uihost::ScratchImageIO imageIO;
    uihost::HeadlessFactory factory;
    akEV::VirtualTimers* timers;  // the application's
    std::unique_ptr<RecordingApplication> app;
};

/// Runs the main thread's event loop until `done` holds, for at most
/// `milliseconds`; answers whether it held.
[[nodiscard]] inline bool processEventsUntil(const std::function<bool()>& done, int milliseconds = 60000)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait for the next look when no event comes: a loop that
    // polled for events took a core from the work it waited for.
    QTimer look;
    look.start(10);
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace bridgetest
