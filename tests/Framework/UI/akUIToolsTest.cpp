/*
 * Drives tool switching by name through the current-tool object, with a tool set that holds both
 * tool infos and actions. Each invocation ends the running tool, then makes a new one or runs an
 * action whose returned name picks the tool to start. Tools and actions append to one shared log,
 * so the tests compare exact order, while a counter tallies the two signals. The property set and
 * property bar are registered as services before the first invocation, because a tool looks for
 * its size and shows its bar while it is being constructed.
 */
#include "Framework/UI/akUITools.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Framework/UI/akUIToolSet.h"
#include "akUIServicesTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// What the tools and actions did, in order, shared by the fixture.
std::vector<std::string> toolLog;

/// Logs its making and its end, publishes its session property "size" and
/// shows its bar, as the system's tools do.
class LoggedTool : public akUI::Tool {
public:
    explicit LoggedTool(const vxString::CString& name) : akUI::Tool(name)
    {
        toolLog.push_back("make " + std::string(name.asChar()));
        // The lookup combines the tool's own name with "size", so it is null for a tool without
        // such a session property, and that tool then publishes nothing and shows no bar.
        if (vx::Reference<akSupport::Property> size = findSessionProperty("size")) {
            cloneUnTxd(mSize, size);
            akUI::PropertyBar::Properties shown;
            shown.push_back(mSize.pty());
            akSupport::ci().get<akUI::PropertyBar>()->show("SizeStrengthPropBar", shown);
        }
    }
    ~LoggedTool() override { toolLog.push_back("end " + std::string(getName().asChar())); }

    akSupport::PropertyT<double> mSize;
};

class LoggedToolInfo : public akUI::ToolInfo {
public:
    using akUI::ToolInfo::ToolInfo;
    bool isApplicable() override { return true; }
    // A fresh object on each call; the tests rely on this to see a reinvoked tool end and be made
    // again.
    akUI::Tool* create() override { return new LoggedTool(name()); }
};

// Actions named after what they return.
vxString::CString resumeAction(const vxString::CString& name)
{
    // The empty result names no tool, which lets the tool that was current before the action come
    // back.
    toolLog.push_back("action " + std::string(name.asChar()));
    return {};
}
vxString::CString brushAction(const vxString::CString& name)
{
    // The returned name is that of a registered tool, which is started in place of the previous
    // one.
    toolLog.push_back("action " + std::string(name.asChar()));
    return "SmoothBrush";
}

/// Counts the Tools object's two signals.
struct ToolSignalCounter {
    void onUpdate() { ++updates; }
    void onChanged(akUI::Tools&) { ++changes; }
    int updates = 0;
    int changes = 0;
};

class ToolsTest : public uiservicestest::UIServicesTest {
protected:
    ToolsTest()
    {
        // The log is global and would otherwise carry lines over from the preceding test.
        toolLog.clear();
        for (const char* name : {"SculptBrush", "SmoothBrush", "PaintBrush", "createSkeleton"})
            toolSet.add(new LoggedToolInfo(name));
        // This name is now filed both as a tool and as an action, which sets up the case where the
        // action must win.
        toolSet.add("createSkeleton", &resumeAction);
        toolSet.add("clearSkeleton", &resumeAction);
        toolSet.add("toSmooth", &brushAction);

        // Just PaintBrush gets a size, so the other tools serve as the case without a property.
        vx::Reference<akSupport::Property> size = akSupport::Property::createUnTxd("ak.tools.PaintBrush.size");
        akSupport::set(size, 0.05);
        session.insert(size);
        services.add(&session);
        services.add(bar.get());

        tools = akUI::Tools::create(toolSet);
        tools->sigUpdate.addCallback(
            new vxRTB::FunctionVoidMember<ToolSignalCounter>(&signals, &ToolSignalCounter::onUpdate), client);
        tools->sigToolChanged.addCallback(
            new vxRTB::FunctionArgMember<akUI::Tools&, ToolSignalCounter>(&signals, &ToolSignalCounter::onChanged),
            client);
    }
    // Runs before the members and the base fixture go, so the current tool ends while the session,
    // the bar and the call information are still there.
    ~ToolsTest() override { tools->txnDestroy(); }

    /// Invokes by name and answers the log of that call alone.
    std::vector<std::string> invoke(const char* name)
    {
        toolLog.clear();
        // Counters restart together with the log, so signal checks after several invocations cover
        // the last one alone.
        signals = ToolSignalCounter();
        akUI::invokeTool(*tools, name);
        return toolLog;
    }

    akUI::ToolSet toolSet;
    akSupport::PropertySet session;
    std::unique_ptr<akUI::PropertyBar> bar{factory.propertyBar()};
    akUI::Tools* tools = nullptr;
    ToolSignalCounter signals;
    vxRTB::SignalClient client;
};

using Log = std::vector<std::string>;

TEST_F(ToolsTest, ANewDocumentHasNoToolAndEmptyAnswers)
{
    EXPECT_TRUE(tools->getCurrent().isEmpty());
    EXPECT_EQ(tools->getCurrentFunctionTable(), nullptr);
    EXPECT_TRUE(tools->getCurrentProperties().empty());
}

TEST_F(ToolsTest, ASwitchEndsTheOldToolBeforeTheNewOneIsMade)
{
    EXPECT_EQ(invoke("SculptBrush"), (Log{"make SculptBrush"}));
    EXPECT_EQ(invoke("PaintBrush"), (Log{"end SculptBrush", "make PaintBrush"}));
    EXPECT_EQ(tools->getCurrent(), "PaintBrush");
    // A plain switch gives a single update, although one tool ends and another starts.
    EXPECT_EQ(signals.updates, 1);
    EXPECT_EQ(signals.changes, 1);
    EXPECT_NE(tools->getCurrentFunctionTable(), nullptr);
}

TEST_F(ToolsTest, ReinvokingTheCurrentToolMakesANewInstance)
{
    invoke("SmoothBrush");
    EXPECT_EQ(invoke("SmoothBrush"), (Log{"end SmoothBrush", "make SmoothBrush"}));
    EXPECT_EQ(signals.updates, 1);
    EXPECT_EQ(signals.changes, 1);
}

TEST_F(ToolsTest, ActionsEndTheCurrentToolAndStartTheToolTheyName)
{
    struct Case {
        const char* before;  // current tool, or null
        const char* action;
        Log log;
        const char* after;
        // The expected numbers add up as one update for the action, one more if a tool was ended
        // and one more if a tool was started: clearSkeleton after SculptBrush gives 3, with no
        // tool before it 1.
        int updates;
        // Stays 0 when no tool is running before or after the action.
        int changes;
    };
    const Case cases[] = {
        // The previous tool comes back as a new instance.
        {"SculptBrush",
         "clearSkeleton",
         {"end SculptBrush", "action clearSkeleton", "make SculptBrush"},
         "SculptBrush",
         3,
         1},
        {nullptr, "clearSkeleton", {"action clearSkeleton"}, "", 1, 0},
        {"SculptBrush", "toSmooth", {"end SculptBrush", "action toSmooth", "make SmoothBrush"}, "SmoothBrush", 3, 1},
        {nullptr, "toSmooth", {"action toSmooth", "make SmoothBrush"}, "SmoothBrush", 2, 1},
        // A tool of the same name is never made: the action runs.
        {nullptr, "createSkeleton", {"action createSkeleton"}, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "no tool") + ", then " + c.action);
        // Gives each row the same start, since the previous row may have left a tool running. Log
        // lines and signals from this call do not count, as invoke() resets both.
        tools->clearCurrent();
        if (c.before)
            invoke(c.before);
        EXPECT_EQ(invoke(c.action), c.log);
        EXPECT_EQ(tools->getCurrent(), c.after);
        EXPECT_EQ(signals.updates, c.updates);
        EXPECT_EQ(signals.changes, c.changes);
    }
}

TEST_F(ToolsTest, AnUnknownNameChangesNothing)
{
    invoke("PaintBrush");
    toolLog.clear();
    // An unregistered name, a registered one in the wrong case, and an empty one. The call goes
    // round invoke(), which would clear the log for each name and hide what an earlier one did.
    for (const char* name : {"NoSuchBrush", "paintbrush", ""}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(akUI::invokeTool(*tools, name));
    }
    EXPECT_TRUE(toolLog.empty());
    EXPECT_EQ(tools->getCurrent(), "PaintBrush");
}

TEST_F(ToolsTest, AToolSharesItsSessionPropertyAndTakesItsBarAlongWhenItGoes)
{
    invoke("PaintBrush");
    const akUI::Tool::PropertyMap& published = tools->getCurrentProperties();
    ASSERT_EQ(published.size(), 1u);
    // Holding a reference lets the property be set and read here independently of the map it came
    // from.
    vx::Reference<akSupport::Property> handle = published.begin()->second;
    EXPECT_EQ(handle->name(), "ak.tools.PaintBrush.size");

    // One value, whichever side sets it.
    akSupport::set(handle, 0.25);
    // Exact comparison works because 0.25 and 0.5 have exact binary representations.
    EXPECT_EQ(akSupport::PropertyT<double>(session.find("ak.tools.PaintBrush.size")).get(), 0.25);
    akSupport::set(session.find("ak.tools.PaintBrush.size"), 0.5);
    EXPECT_EQ(akSupport::PropertyT<double>(handle).get(), 0.5);

    // Keys are the exact concatenation: another tool finds no "size".
    invoke("SculptBrush");
    EXPECT_TRUE(tools->getCurrentProperties().empty());
    // One show and one remove: ending PaintBrush took its bar away, and SculptBrush, having no
    // size, did not show another.
    EXPECT_EQ(factory.barLog, (Log{"show SizeStrengthPropBar ak.tools.PaintBrush.size", "remove"}));
}

TEST_F(ToolsTest, ToolInfosFiledAgainReplaceTheEarlierOne)
{
    toolSet.add(new LoggedToolInfo("SculptBrush"));
    // The fixture filed four names, createSkeleton among them; a second SculptBrush replaces its
    // entry instead of making a fifth.
    EXPECT_EQ(toolSet.tools().size(), 4u);
    EXPECT_EQ(invoke("SculptBrush"), (Log{"make SculptBrush"}));
}

}  // namespace
