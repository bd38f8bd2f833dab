/*
 * Takes a document through its life in a headless application: making, changing, undoing, saving,
 * reopening, resizing, drawing and refusing bad arguments. Many steps go by name through the
 * application's function table, with arguments packed as property-list items and results unpacked
 * by small helpers; direct access opens a Context, inside which the current services can be looked
 * up. The fixture logs the document broadcasts in order. Changes are test objects living in the
 * document's transaction manager, so they have to be released before that manager goes, either by
 * the test or by the destructor.
 */
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/Utility/vxUtilError.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomEyeSpaceFrustum.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/KRCache/vxKRCacheTestKeys.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDDocumentMessages.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGDocumentHitTester.h"
#include "Framework/DataModel/gui/akDMGGraphicsPipeline.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFProjectIO.h"
#include "Framework/PacketFile/akPFWriter.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportPerfScope.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Framework/Transaction/akTXNTestObjects.h"
#include "Framework/UI/akUICoreFunctions.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIPropertyBar.h"
#include "Framework/UI/akUISaveRestore.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"
#include "akUIHeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using akSupport::Context;
using uihost::HeadlessHost;

// At file level because the function that counts through it has no captures. It points to a local
// variable of one test, which sets it back to null at its end.
int* s_statusChanges = nullptr;

akDYD::ArgRef argOf(akPLST::Item* item)
{
    // The argument holds the item through a reference, so a caller can hand over one it has just
    // made.
    return akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(item)));
}
akDYD::ArgRef numberArg(double value)
{
    return argOf(new akPLST::Double(value));
}
akDYD::ArgRef textArg(const std::string& value)
{
    return argOf(new akPLST::String(value.c_str()));
}
bool boolOf(const akDYD::ArgRef& result)
{
    // The cast is unchecked: the result has to be there and hold a Bool, which the caller must
    // know from the row it called. The same goes for the text below.
    return static_cast<const akPLST::Bool&>(*result->item()).value();
}
std::string textOf(const akDYD::ArgRef& result)
{
    // Copies the characters, so the text outlives the result it came from.
    return static_cast<const akPLST::String&>(*result->item()).value().asChar();
}

/// A headless application with a new document, driven by name as the
/// screens drive it; records the document broadcasts in order.
class DocumentTest : public testing::Test {
protected:
    DocumentTest()
    {
        // The callbacks are connected before the first document is made, and the broadcast of that
        // document is then thrown away, so a test starts with an empty log.
        akSupport::Broadcaster& broadcaster = *host.app->broadcaster();
        broadcaster.getSignal<akDMD::DocumentRestoredMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akDMD::DocumentRestoredMsg&, DocumentTest>(this, &DocumentTest::onRestored),
            client);
        broadcaster.getSignal<akDMD::NewDocumentMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akDMD::NewDocumentMsg&, DocumentTest>(this, &DocumentTest::onNew), client);
        EXPECT_TRUE(boolOf(call("newDocument")));
        broadcasts.clear();
    }
    ~DocumentTest() override { releaseChanges(); }

    /// The test objects go before the transaction manager they live in.
    void releaseChanges()
    {
        // A failed open leaves no document and thus no history to clear. Otherwise the history
        // goes first and the objects it may refer to after it.
        if (akUI::Document* current = document()) {
            current->undoManager()->finalize();
            current->undoManager()->getDataModelManager()->clear();
        }
        // Walks a copy of the set, so deleting an object cannot upset the iteration.
        for (txntest::Thing* t : std::set<txntest::Thing*>(txntest::Thing::all))
            delete t;
    }

    akUI::Document* document() const { return host.app->getCurrentDocument(); }
    akDYD::ArgRef call(const char* name, const akDYD::Args& args = {})
    {
        return host.app->functionTable()->call(host.app.get(), name, args);
    }
    /// One undoable step that changes the data model.
    void change(int value)
    {
        // The step is complete when the context goes at the end of the function. The new object is
        // not kept here; releaseChanges finds it through Thing::all.
        Context step(host.app.get(), Context::Momentary);
        new txntest::Thing(document()->undoManager()->getDataModelManager(), value);
    }
    std::string path(const char* name) const { return host.scratch.path(name).asUTF8(); }

    void watchDispatches()
    {
        // Connects to the document that is current now; one made later would need a connection of
        // its own.
        document()->sigEventDispatched.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, DocumentTest>(this, &DocumentTest::onDispatched), client);
    }
    void onDispatched(akUI::Document*) { ++dispatchedEvents; }
    void onRestored(akDMD::DocumentRestoredMsg&) { broadcasts.push_back("restored"); }
    void onNew(akDMD::NewDocumentMsg& message)
    {
        // The flag tells a document whose content was read from a file from one that starts out
        // empty.
        broadcasts.push_back(message.restored ? "new (restored)" : "new");
    }

    HeadlessHost host;
    std::vector<std::string> broadcasts;
    int dispatchedEvents = 0;
    // The last member, so it is destroyed before the host and before the log that its callbacks
    // write to.
    vxRTB::SignalClient client;
};

TEST_F(DocumentTest, EveryCallSeesTheDocumentServices)
{
    Context call(host.app.get(), Context::Const);
    akSupport::CallInfo& info = akSupport::ci();
    EXPECT_TRUE(info.get<akGR::DrawSystem>());
    EXPECT_TRUE(info.get<akDMG::GraphicsPipeline>());
    EXPECT_TRUE(info.get<akDMG::DocumentDraw>());
    EXPECT_TRUE(info.get<akDMG::ModelingPlanes>());
    EXPECT_TRUE(info.get<akDMG::ModelingPlanesFromView>());
    EXPECT_TRUE(info.get<akDMG::DocumentHitTester>());
    EXPECT_TRUE(info.get<akDMG::SnapManager>());
    EXPECT_TRUE(info.get<akDMG::CandidateSet>());
    EXPECT_TRUE(info.get<akDMG::SelectionSet>());
    EXPECT_TRUE(info.get<akMNP::Manager>());
    EXPECT_TRUE(info.get<akMNP::TxnManager>());
    EXPECT_TRUE(info.get<akHUD::Manager>());
    EXPECT_TRUE(info.get<akUI::CameraEventClient>());
    EXPECT_TRUE(info.get<akUI::PropertyBar>());
    EXPECT_EQ(info.get<akUI::Document>(), document());
    double width = 0, height = 0;
    document()->viewport().getSize(width, height);
    // A new document is 1000 x 1000 until resizeViewport says otherwise.
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 1000);
}

TEST_F(DocumentTest, TheHostsTurntableReachesTheDocumentsCamera)
{
    // Has to come before the Context below, whose variable name hides the fixture's function.
    call("setCameraTurntable", {akDYD::ArgRef(new akDYD::Arg(true))});
    Context call(host.app.get(), Context::Const);
    EXPECT_TRUE(akSupport::ci().get<akUI::CameraEventClient>()->turntableOn());
}

// A name outlives the call that made it, for the screens to fetch what it
// names, and goes at the end of the next outermost call of the application
// alone, as when a new document is made.
TEST_F(DocumentTest, NamesHandedToTheScreensLastUntilACallOfTheApplicationAloneEnds)
{
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"a call of the application alone", [&] { Context alone(host.app.get(), Context::AppOnly); }},
        {"a new document", [&] { call("newDocumentSkipConfirm"); }},
    };
    for (const auto& [moment, end] : ends) {
        SCOPED_TRACE(moment);
        krtest::Calls calls;
        // Belongs to the application and not to the document, so the reference stays good when a
        // new document is made below.
        akUI::TemporaryKeys& keys = *host.app->getTemporaryKeys();
        vxString::CString name;
        {
            Context make(host.app.get(), Context::Momentary);
            // The key counts its removal in calls, which is why calls is declared first and
            // outlives the name.
            name = keys.addKey(vxKRCache::Key<krtest::UniqueBlobKeyData>::create(1, 16, &calls));
        }
        {
            Context later(host.app.get(), Context::Const);
            EXPECT_TRUE(keys.findKey(name)) << "the screens fetch it in a later call";
        }
        end();
        EXPECT_FALSE(keys.findKey(name));
        EXPECT_EQ(calls.removed, 1);
    }
}

TEST_F(DocumentTest, ModifiedFollowsUndoAgainstTheSavedState)
{
    int statusChanges = 0;
    s_statusChanges = &statusChanges;
    // The application looks this row up by name to announce a change of status. Adding it here
    // lets the test count the announcements.
    host.app->functionTable()->add(akUI::Function(
        akDYD::makeFunction("onDocumentStatusChanged", +[] { ++*s_statusChanges; }), Context::Const));
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_FALSE(boolOf(call("canCurrentDocumentUndo")));
    change(1);
    EXPECT_TRUE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_EQ(statusChanges, 1);
    EXPECT_TRUE(boolOf(call("canCurrentDocumentUndo")));
    // Going back to the saved state makes the document unmodified again, although there is still a
    // step to redo.
    call("undoCurrentDocument");
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_TRUE(boolOf(call("canCurrentDocumentRedo")));
    call("redoCurrentDocument");
    EXPECT_TRUE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_EQ(statusChanges, 3);
    call("setSaveState");
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_EQ(statusChanges, 4) << "once, not once more for the flag";
    // A number serves as the flag, and one that is not 0, such as 2.5, means modified.
    call("setModifiedState", {numberArg(2.5)});
    EXPECT_TRUE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_EQ(statusChanges, 5);
    {
        // Set directly and not through the table, because the kind of context is what silences the
        // announcement.
        Context quiet(host.app.get(), Context::NoTxn);
        document()->setSaveState(true);
    }
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_EQ(statusChanges, 5) << "a quiet save state sends nothing";
    s_statusChanges = nullptr;
}

TEST_F(DocumentTest, SavedDocumentReopensWithTheBroadcastsInOrder)
{
    // A save draws the project's thumbnail.
    VX_REQUIRE_GL_CONTEXT();
    // Loading the extensions needs a current GL context, so the check for one comes first.
    vxGL::initializeExtensions();
    EXPECT_FALSE(boolOf(call("saveDocument"))) << "an untitled document has no name to save under";
    EXPECT_FALSE(boolOf(call("saveDocumentAs")));
    change(1);
    call("resizeViewport", {numberArg(800), numberArg(600)});
    // Gives the document its name, which is what lets the plain save below succeed where the first
    // one failed.
    ASSERT_TRUE(boolOf(call("saveDocumentAsWithThumbSize", {textArg(path("a.kpf")), numberArg(64), numberArg(48)})));
    EXPECT_EQ(textOf(call("getCurrentDocumentFilename")), path("a.kpf"));
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    // Fractional sizes are accepted, as numbers arrive as Double.
    EXPECT_TRUE(boolOf(call("saveDocumentWithThumbSize", {numberArg(127.9), numberArg(64.2)})));
    // Opening a file replaces the document along with its transaction manager, so the test objects
    // have to go while the old manager still exists.
    releaseChanges();
    EXPECT_TRUE(boolOf(call("isValidPacketFile", {textArg(path("a.kpf"))})));
    EXPECT_EQ(textOf(call("getDocumentFileThumbnail", {textArg(path("missing.kpf"))})), "");

    // A copy, because the document it comes from is gone after the open.
    const vxGeom::Camera saved = document()->model()->camera()->get();
    ASSERT_TRUE(boolOf(call("openDocumentWithFilename", {textArg(path("a.kpf"))})));
    // The restored data model is announced before the document made around it.
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"restored", "new (restored)"}));
    // The view and its projection come back (near and far follow the scene).
    const vxGeom::Camera& reopened = document()->model()->camera()->get();
    vxGeom::AngleAspect savedAngles, reopenedAngles;
    saved.getFrustum(savedAngles);
    reopened.getFrustum(reopenedAngles);
    EXPECT_NEAR(reopenedAngles.getAngleOfViewRad(), savedAngles.getAngleOfViewRad(), 1e-9);
    // The aspect comes from the resize to 800 x 600 before the save.
    EXPECT_NEAR(reopenedAngles.getAspectRatio(), 4.0 / 3.0, 1e-9);
    vxLinear::AffineMatrix savedView, reopenedView;
    saved.getWorldToEye(savedView);
    reopened.getWorldToEye(reopenedView);
    // Compared without a tolerance of its own, unlike the angles above: the stored view has to
    // come back as the same matrix.
    EXPECT_TRUE(reopenedView == savedView);
    EXPECT_EQ(textOf(call("getCurrentDocumentFilename")), path("a.kpf"));
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_FALSE(boolOf(call("canCurrentDocumentUndo"))) << "the history begins at the opened state";
    call("clearCurrentDocumentFilename");
    EXPECT_EQ(textOf(call("getCurrentDocumentFilename")), "");

    // The file that the dialog will report as chosen. Opening by name showed no dialog, so the
    // list of those shown holds this one alone.
    host.factory.files.pick = path("a.kpf");
    akUI::Document* opened = document();
    EXPECT_FALSE(call("importFile")) << "the row gives nothing back";
    EXPECT_EQ(host.factory.files.shown, (std::vector<std::string>{"open"}));
    EXPECT_EQ(document(), opened) << "an import merges into the current document";
}

TEST_F(DocumentTest, AnOpenedSculptProjectPreparesItsChartTextures)
{
    VX_REQUIRE_GL_CONTEXT();
    vxGL::initializeExtensions();
    {
        Context step(host.app.get(), Context::Momentary);
        // The mesh is built in the current document's transaction manager, and the object joins
        // the model within the same step, so the save finds both.
        akDMD::SculptMesh* sculpt =
            akDMD::createSculptMesh(scpstroke::makeCubeMesh(*document()->undoManager()->getDataModelManager(), 4));
        akSupport::ci().get<akDMD::Document>()->addObject(sculpt->owner());
    }
    ASSERT_TRUE(boolOf(call("saveDocumentAsWithThumbSize", {textArg(path("cube.kpf")), numberArg(32), numberArg(32)})));
    ASSERT_TRUE(boolOf(call("openDocumentWithFilename", {textArg(path("cube.kpf"))})));
    Context look(host.app.get(), Context::Const);
    // Looked up afresh, since the sculpt made above belonged to the document that the open
    // replaced.
    akDMD::SculptMesh* opened = akDMA::findSculptMesh();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(akSCP::havePixelClones(*opened->mesh()));
}

// Writes a project file, header and all, that holds no document.
class NoPackets : public akPF::Writer {
    void onWritePackets(akPF::WriteInterface&) override {}
};

TEST_F(DocumentTest, AProjectWithoutADocumentOpensAsANewDocumentUnderItsName)
{
    {
        Context write(host.app.get(), Context::Const);
        vx::Reference<vxImage::ImageRGBA> preview(new vxImage::ImageRGBA);
        preview->resize(4, 4);
        akPF::Header header;
        ASSERT_TRUE(header.initializeWithMetadata(preview, nullptr, false));
        ioBufferedStreamOutput out;
        out.openFile(host.scratch.path("empty.kpf"));
        NoPackets writer;
        ASSERT_TRUE(akPF::write(out, header, writer, true));
        // Closed before the file is read back, so that no buffered bytes are still missing from
        // it.
        out.close();

        // restore fills both pointers. Reading a file that holds no document is a success which
        // gives a manager and leaves the model null; the manager then belongs to the caller, hence
        // the delete.
        akTXN::Manager* manager = nullptr;
        akDMD::Document* model = nullptr;
        vxString::IString name = host.scratch.path("empty.kpf");
        EXPECT_TRUE(akUI::restore(manager, model, name, false)) << "the file reads";
        EXPECT_FALSE(model);
        EXPECT_TRUE(manager);
        delete manager;
    }
    // The application turns that outcome into a new document that takes the file's name, counts as
    // unmodified and starts without a history.
    ASSERT_TRUE(boolOf(call("openDocumentWithFilename", {textArg(path("empty.kpf"))})));
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"new"})) << "nothing was restored";
    EXPECT_EQ(textOf(call("getCurrentDocumentFilename")), path("empty.kpf"));
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
    EXPECT_FALSE(boolOf(call("canCurrentDocumentUndo")));
    Context look(host.app.get(), Context::Const);
    ASSERT_TRUE(akSupport::ci().get<akDMD::Document>());
    // Although no model was read, the new one comes with its camera.
    EXPECT_TRUE(akSupport::ci().get<akDMD::Document>()->camera());
}

TEST_F(DocumentTest, AFailedOpenLeavesNoDocumentUntilTheNextIsMade)
{
    // An empty choice stands for a cancelled dialog. The old document is closed all the same, so
    // cancelling leaves the application without one.
    host.factory.files.pick.clear();
    EXPECT_FALSE(boolOf(call("openDocument"))) << "the user cancelled the file choice";
    EXPECT_EQ(document(), nullptr);
    // A row that needs a document fails with a logic_error, whereas the bad arguments tested below
    // raise vxUtil::Error.
    EXPECT_THROW(call("hasCurrentDocumentBeenModified"), std::logic_error) << "refused without a document";
    ASSERT_TRUE(boolOf(call("newDocument")));
    ASSERT_NE(document(), nullptr);

    EXPECT_FALSE(boolOf(call("openDocumentWithFilename", {textArg(path("missing.kpf"))})));
    EXPECT_EQ(document(), nullptr);
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"new"})) << "only the new document between";
    ASSERT_TRUE(boolOf(call("newDocument")));
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
}

TEST_F(DocumentTest, CoreRowsRefuseMissingOrWrongArguments)
{
    struct Case {
        const char* name;
        akDYD::Args args;
    };
    // The rows get too few arguments, a wrong type or an unknown property name. As for the
    // pictures, 30000 x 30000 would be 900 million pixels, while 64 x 30000 is under two million
    // and refused too, so one side that is too long is enough.
    const std::vector<Case> cases = {
        {"saveDocumentWithThumbSize", {numberArg(64)}},
        {"saveDocumentAsWithThumbSize", {numberArg(1), numberArg(64), numberArg(64)}},
        {"setModifiedState", {textArg("yes")}},
        {"openDocumentWithFilename", {}},
        {"invokeTool", {numberArg(3)}},
        {"resizeViewport", {textArg("800"), textArg("600")}},
        {"getSessionPropertyValue", {}},
        {"getSessionPropertyValue", {textArg("no.such.property")}},
        {"dispatchEvent", {numberArg(1)}},
        {"sleep", {}},
        // Pictures larger than the application ever makes, or empty ones.
        {"renderThumbnail", {numberArg(30000), numberArg(30000)}},
        {"renderThumbnail", {numberArg(1e9), numberArg(1e9)}},
        {"renderThumbnail", {numberArg(0), numberArg(64)}},
        {"saveDocumentWithThumbSize", {numberArg(64), numberArg(30000)}},
        {"saveDocumentAsWithThumbSize", {textArg(path("big.kpf")), numberArg(30000), numberArg(30000)}},
    };
    akUI::Document* before = document();
    for (const Case& c : cases)
        EXPECT_THROW(call(c.name, c.args), vxUtil::Error) << c.name;
    // A refusal comes before the row has any effect: the document is still the same object and
    // counts as unmodified. This matters for openDocumentWithFilename, which closes the current
    // document when it does run.
    EXPECT_EQ(document(), before);
    EXPECT_FALSE(boolOf(call("hasCurrentDocumentBeenModified")));
}

TEST_F(DocumentTest, DispatchedEventsReachTheDocument)
{
    watchDispatches();
    // Builds a complete event dictionary in which just the type varies, so a refusal can be put
    // down to the type.
    const auto event = [](double type) {
        vx::Reference<akPLST::Dictionary> item(new akPLST::Dictionary);
        item->insert("type", new akPLST::Double(type));
        vx::Reference<akPLST::Array> position(new akPLST::Array);
        position->insert(new akPLST::Double(10));
        position->insert(new akPLST::Double(20));
        item->insert("position", position);
        for (const char* key : {"button", "buttonMask", "modifierMask", "clickCount"})
            item->insert(key, new akPLST::Double(0));
        return argOf(item.get());
    };
    call("dispatchEvent", {event(4)});
    EXPECT_EQ(dispatchedEvents, 1);
    // The error is raised before the event reaches the document, which is why the count stays at 1
    // afterwards.
    for (double type : {0.0, 6.0, 99.0})
        EXPECT_THROW(call("dispatchEvent", {event(type)}), vxUtil::Error) << "type " << type;
    EXPECT_EQ(dispatchedEvents, 1);
}

TEST_F(DocumentTest, ResizeKeepsTheDefaultVerticalExtent)
{
    // 55 degrees, not the 90 of a bare geometry camera.
    auto angleOfView = [this] {
        // Asks the document for its camera at each use, so the value after the resize is the
        // current one.
        vxGeom::AngleAspect angles;
        document()->model()->camera()->get().getFrustum(angles);
        return angles.getAngleOfViewRad();
    };
    EXPECT_NEAR(angleOfView(), 55 * M_PI / 180, 1e-12) << "a new document";
    call("resizeViewport", {numberArg(800), numberArg(600)});
    EXPECT_NEAR(angleOfView(), 55 * M_PI / 180, 1e-12);
    // The vertical angle stays and the width follows the viewport: at 800 x 600 the right edge
    // lies 4/3 as far from the view axis as the top edge.
    const vxGeom::Camera& camera = document()->model()->camera()->get();
    vxGeom::EyeSpaceFrustum frustum;
    camera.getFrustum(frustum);
    vxLinear::Tuple2 leftBottom, rightTop;
    frustum.getFrame(leftBottom, rightTop);
    // Left and right are equally far from the axis, so right over top is the aspect ratio itself.
    EXPECT_NEAR(rightTop.mFirst, -leftBottom.mFirst, 1e-12);
    EXPECT_NEAR(rightTop.mFirst / rightTop.mSecond, 4.0 / 3.0, 1e-12);
    double width = 0, height = 0;
    document()->viewport().getSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(DocumentTest, CameraDescriptionAndVersionInfo)
{
    const std::string json = textOf(call("getCurrentCameraAsJSON"));
    EXPECT_NE(json.find("\"version\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"front\""), std::string::npos) << json;
    EXPECT_LT(json.find("\"camera\""), json.find("\"world\"")) << json;

    // Fixed inputs make the result predictable: the short ID is the first six characters of the
    // commit, and the date text is split at its blanks into numbers.
    akPLST::ItemRef info = akUI::versionInfo("0123456789abcdef0123456789abcdef01234567", "2014 08 05 00 13", 7);
    const auto& dictionary = static_cast<const akPLST::Dictionary&>(*info);
    EXPECT_EQ(dictionary.size(), 5);
    EXPECT_EQ(std::string(static_cast<const akPLST::String&>(*dictionary.find("shortCommitID")).value().asChar()),
              "012345");
    const auto& date = static_cast<const akPLST::Array&>(*dictionary.find("buildDate"));
    std::vector<double> fields;
    for (int i = 0; i < date.size(); ++i)
        fields.push_back(static_cast<const akPLST::Double&>(*date.objectAt(i)).value());
    // The fields are read as decimal numbers, so a leading zero has no effect: 08 gives 8 and 00
    // gives 0.
    EXPECT_EQ(fields, (std::vector<double>{2014, 8, 5, 0, 13}));
    EXPECT_EQ(static_cast<const akPLST::Dictionary&>(*call("getVersionInfo")->item()).size(), 5);
}

TEST_F(DocumentTest, ChargesItsWorkToTheDocumentsStopwatches)
{
    const std::vector<akSupport::PerformanceCode> codes{4, 5, 6, 15};  // history, draw data's two phases, frames
    auto totals = [&codes] {
        std::vector<double> seconds;
        // The stopwatches are found by code and do not belong to the fixture, so the test compares
        // their growth and not the totals, which may already include other work.
        for (akSupport::PerformanceCode code : codes)
            seconds.push_back(akSupport::performanceStopWatch(code).check());
        return seconds;
    };
    const std::vector<double> before = totals();
    // The edit is there for the history's stopwatch, the draw for the remaining ones.
    change(1);
    document()->draw();
    const std::vector<double> after = totals();
    for (int i = 0; i < static_cast<int>(codes.size()); ++i)
        EXPECT_GT(after[i], before[i]) << "stopwatch " << codes[i];
}

TEST_F(DocumentTest, DrawsIntoTheHeadlessTarget)
{
    VX_REQUIRE_GL_CONTEXT();
    vxGL::initializeExtensions();
    // The viewport below gets the target's size of 64 x 64, so the pixel at (32, 32) lies in the
    // middle of the frame.
    grtest::Framebuffer target(64, 64, true);
    call("resizeViewport", {numberArg(64), numberArg(64)});
    document()->draw();
    const std::vector<int> pixel = target.pixel(32, 32);
    EXPECT_EQ(pixel, (std::vector<int>{178, 178, 178, 255})) << "the document's clear colour";

    // While drawing is off (a bake replacing the figure) a paint keeps the
    // frame it has: drawing would hold the window's thread for nothing.
    glClearColor(0, 0, 0, 0);
    // Wiping the target to zeros tells the two outcomes apart: after a skipped paint the pixel is
    // still 0, after one that was carried out it has the document's clear colour again.
    glClear(GL_COLOR_BUFFER_BIT);
    document()->enableDrawing(false);
    document()->draw();
    EXPECT_NE(target.pixel(32, 32), pixel) << "drawn while drawing was off";
    document()->enableDrawing(true);
    document()->draw();
    EXPECT_EQ(target.pixel(32, 32), pixel);
}

}  // namespace
