// The export through its asynchronous operation, filed as the sculpt module
// files it and driven as the export screens drive it.

#include "Modules/Sculpt/ui/akUISculptExportObjAsync.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Framework/UI/akUIInitializeMessages.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/stroke/akSCPStrokeFixture.h"
#include "Modules/Sculpt/ui/akUISculptInitialize.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using akSupport::Context;

// The sculpt module's start-up, which files the export.
void startExport()
{
    // The fixture passes this function to its host; make() later looks the export up by name in
    // that host's function table.
    akUI::initializeSculpt();
    akUI::initializeFramework();
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, which differs from the text a test expects to find.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test fills the host's current document, gets an operation from make() and then steers
// start, cancel and finalize itself, or leaves that to run(). Archives go to the host's scratch
// folder.
class ExportObjAsyncTest : public testing::Test {
protected:
    ExportObjAsyncTest() : host(akUI::PlatformQt, 1, std::uint64_t(1) << 30, &startExport) { host.app->newDocument(); }

    std::string at(const std::string& name) const { return host.scratch.at(name); }
    // Without a figure, the skeleton is in the document but has no vertices, which is the empty
    // export; with one, there is a body to write.
    void addSkeleton(bool figure)
    {
        Context step(host.app.get(), Context::Momentary);
        akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
        akSupport::ci().get<akDMD::Document>()->addObject(skeleton->owner());
        if (!figure)
            return;
        // The modification is opened before the blank figure is created and sent after it, so the
        // edit lies wholly inside it.
        akDMD::SkeletonMod modification(skeleton, true);
        akDMA::skelCreateBlank(skeleton);
        modification.send();
    }
    void addSculptMesh()
    {
        Context step(host.app.get(), Context::Momentary);
        // The cube is built with the transaction manager of the current document's undo manager,
        // so a document must be open before this is called.
        akTXN::Manager& manager = *host.app->getCurrentDocument()->undoManager()->getDataModelManager();
        akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(scpstroke::makeCubeMesh(manager, 4));
        akSupport::ci().get<akDMD::Document>()->addObject(sculpt->owner());
    }
    /// The operation made by the named call, held as the screens hold it.
    vx::Reference<akUI::AsyncOperation> make(const std::string& path)
    {
        Context call(host.app.get(), Context::Const);
        akDYD::Args args{new akDYD::Arg(vxString::CString(path.c_str()))};
        // The call does not return the operation but a name for it, under which the temporary keys
        // hold it; the reference returned here keeps the operation for the test.
        const akDYD::ArgRef name = host.app->functionTable()->call(host.app.get(), "sculptExportObjAsync", args);
        return host.app->getTemporaryKeys()->findOperation(akPLST::asString(name->item())->value());
    }
    bool finalize(akUI::AsyncOperation& operation) { return akPLST::asBool(operation.finalize())->value(); }
    /// Started, waited for and finalized: whether the archive was written.
    bool run(const std::string& path)
    {
        vx::Reference<akUI::AsyncOperation> exported = make(path);
        exported->start();
        return finalize(*exported);
    }

    uihost::HeadlessHost host;
};

TEST_F(ExportObjAsyncTest, TheBodyBeforeTheBakeAndTheSculptMeshAfterItAreReadByOutsideTools)
{
    VX_REQUIRE_TOOL("unzip");
    VX_REQUIRE_TOOL("assimp");
    // The entries are the exact listing that unzip prints, one name per line, so an extra file or
    // another order fails as well.
    struct Case {
        const char* shape;
        const char* entries;
    };
    addSkeleton(true);
    // A mesh without charts is written as its OBJ file alone.
    for (const Case& c : {Case{"SkeletonShape", "SkeletonShape.obj\n"},
                          Case{"SculptShape", "SculptShape.obj\nSculptShape.mtl\nSculptShape.png\n"}}) {
        // The second pass adds the sculpt mesh to the document that already holds the skeleton;
        // the export must then write the sculpt mesh in place of the body.
        if (std::string(c.shape) == "SculptShape")
            addSculptMesh();
        const std::string archive = at(std::string(c.shape) + ".zip");
        // Everything below reads the archive, so there is no point in going on without it.
        ASSERT_TRUE(run(archive)) << c.shape;
        // The first part of the result is the exit status, the second the output; unzip -t also
        // checks the checksum of each entry.
        EXPECT_EQ(vxTest::runCommand("unzip -t '" + archive + "' >/dev/null").first, 0) << c.shape;
        EXPECT_EQ(vxTest::runCommand("unzip -Z1 '" + archive + "'").second, c.entries);
        const std::string folder = at(c.shape);
        ASSERT_EQ(vxTest::runCommand("unzip -q '" + archive + "' -d '" + folder + "'").first, 0);
        // Error output is merged into the text so that the reason shows up in the message if
        // assimp refuses the file.
        const auto [loaded, info] = vxTest::runCommand("assimp info '" + folder + "/" + c.shape + ".obj' 2>&1");
        EXPECT_EQ(loaded, 0) << info;
    }
}

// The exporter's own failures reach the screens: the Boolean is false and
// whatever the destination held is still there.
TEST_F(ExportObjAsyncTest, AFailedOrEmptyExportSaysSoAndLeavesTheDestinationAlone)
{
    struct Case {
        const char* name;
        bool figure;
        bool directory;
    };
    for (const Case& c :
         {Case{"a skeleton without vertices", false, false}, Case{"a destination that is a folder", true, true}}) {
        // A new document for each case, or the second would also contain the first one's empty
        // skeleton.
        host.app->newDocument();
        addSkeleton(c.figure);
        // The folder case has a proper figure, so only its destination can make it fail; the other
        // has a free destination and nothing to write.
        const std::string path = at(c.directory ? "folder.zip" : "empty.zip");
        if (c.directory)
            std::filesystem::create_directory(path);
        vx::Reference<akUI::AsyncOperation> exported = make(path);
        exported->start();
        EXPECT_FALSE(finalize(*exported)) << c.name;
        // A failure still brings the progress to its end and is not reported as a cancellation, so
        // a screen waiting on it finishes and can tell the two apart.
        EXPECT_DOUBLE_EQ(exported->progress()->get(), 1.0) << c.name;
        EXPECT_FALSE(exported->progress()->cancelled()) << c.name;
        // Together these two say that the folder is still a folder, and that the empty export left
        // no file behind.
        EXPECT_EQ(std::filesystem::is_directory(path), c.directory) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.directory) << c.name;
    }
    const std::string kept = at("kept.zip");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // export is made.
    std::ofstream(kept) << "earlier archive";
    host.app->newDocument();
    addSkeleton(true);
    vx::Reference<akUI::AsyncOperation> cancelled = make(kept);
    // Cancelled before it starts: the later start must not write, finalize answers false, and the
    // earlier archive keeps its content.
    cancelled->cancelAndFinalizeSync();
    cancelled->start();
    EXPECT_FALSE(finalize(*cancelled));
    EXPECT_TRUE(cancelled->progress()->cancelled());
    EXPECT_EQ(readFile(kept), "earlier archive");
}

TEST_F(ExportObjAsyncTest, CancellingAndFinalizingAreEachSafeTwiceInEitherOrder)
{
    addSkeleton(true);
    for (bool cancelFirst : {true, false}) {
        // Each pass has its own path, so the archive written by one cannot answer the existence
        // check of the other.
        const std::string path = at(cancelFirst ? "cancelled.zip" : "finished.zip");
        vx::Reference<akUI::AsyncOperation> exported = make(path);
        if (cancelFirst) {
            exported->cancelAndFinalizeSync();
            exported->cancelAndFinalizeSync();
        }
        // Start is called in both passes; after a cancellation it has to leave the operation
        // cancelled.
        exported->start();
        const akPLST::ItemRef first = exported->finalize();
        // A second finalize must return the first answer and not run the export or its clean-up
        // again.
        EXPECT_EQ(exported->finalize(), first);
        // Cancelling after the end comes too late to matter: in the finished pass the flag stays
        // false, the answer stays true and the archive remains.
        exported->cancelAndFinalizeSync();
        exported->cancelAndFinalizeSync();
        EXPECT_EQ(akPLST::asBool(first)->value(), !cancelFirst);
        EXPECT_EQ(exported->progress()->cancelled(), cancelFirst);
        EXPECT_EQ(std::filesystem::exists(path), !cancelFirst);
    }
    // Neither the cancelled nor the finished operation may still be counted as running.
    EXPECT_FALSE(akUI::Application::runningAsyncOperation());
}

}  // namespace
