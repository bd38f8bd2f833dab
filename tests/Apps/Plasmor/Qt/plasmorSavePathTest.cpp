// Saving through the real window: a cancelled bake, paint saved with Ctrl+S,
// and paint the graphics card cannot give back.
#include "plasmorWindowPathFixture.h"

#include "Apps/Plasmor/Qt/scpExportObj.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProgressBar>

#include <algorithm>
#include <cstring>

namespace {

class SavePathTest : public windowpathtest::WindowPathTest {
protected:
    static akDMG::SculptMeshDraw* sculptDraw(akDMD::SculptMesh& sculpt)
    {
        auto* documentDraw = akSupport::ci().get<akDMG::DocumentDraw>();
        return documentDraw ? dynamic_cast<akDMG::SculptMeshDraw*>(documentDraw->getDraw(sculpt.owner())) : nullptr;
    }
    /// Detaches every chart's framebuffer from its texture, or attaches it
    /// again, as a lost context leaves them: nothing reads from them. They
    /// stay locked meanwhile, so that the cache makes none of them anew.
    void breakPaintReadBack(bool broken)
    {
        akGLView& view = *workspace().glView();
        akContext call(akContext::Const);
        akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
        akDMG::SculptMeshDraw* draw = sculpt ? sculptDraw(*sculpt) : nullptr;
        ASSERT_TRUE(draw);
        QOpenGLFunctions& gl = *view.context()->functions();
        GLint bound = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        for (const akSCP::Chart* chart : sculpt->mesh()->mCharts) {
            const akGR::FBOKey key = draw->shading().getFBOKey(chart);
            if (broken)
                key.lockResource();
            auto* fbo = dynamic_cast<vxRen::GLFBOTexture2D*>(key.access()->getFBO());
            ASSERT_TRUE(fbo);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo->frameBufferObject().framebuffer());
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      broken ? 0 : fbo->frameBufferObject().colorTexture(), 0);
            if (!broken)
                key.unlockResource();
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    }
    /// Ctrl+S in the active window, and the overlay's words until it has gone.
    QStringList saveWithKeys()
    {
        QStringList said;
        QWidget* window = delegate->window();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(shelltest::followOverlays(*delegate, said, [&] { return !delegate->alertOverlay(); }));
        return said;
    }
    static QByteArray project(const QString& name)
    {
        return bytes(FileIO::getPathInDir(FileIO::FormFolder, name));
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// The texels of the charts that hold unread paint, as the graphics
    /// card holds them, and those charts.
    std::pair<QByteArray, std::vector<int>> unreadPaint()
    {
        workspace().glView()->makeCurrent();
        akContext call(akContext::Const);
        akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
        akDMG::SculptMeshDraw* draw = sculpt ? sculptDraw(*sculpt) : nullptr;
        std::pair<QByteArray, std::vector<int>> unread;
        if (!draw)
            return unread;
        for (const akSCP::Chart* chart : sculpt->mesh()->mCharts) {
            if (!draw->shading().unreadPaint().getBit(chart->mIndex))
                continue;
            vx::Reference<vxImage::Image> texels(new vxImage::ImageRGBA);
            EXPECT_TRUE(draw->shading().readPixels(chart, texels));
            unread.first += texelBytes(*texels);
            unread.second.push_back(chart->mIndex);
        }
        return unread;
    }
    /// The images of those charts in the document.
    static QByteArray chartImages(const std::vector<int>& charts)
    {
        akContext call(akContext::Const);
        akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
        QByteArray images;
        for (const int c : charts)
            if (sculpt && c < sculpt->mesh()->mNumCharts)
                images += texelBytes(*sculpt->mesh()->mCharts[c]->mTexture->image());
        return images;
    }
    static QByteArray texelBytes(const vxImage::Image& image)
    {
        return QByteArray(static_cast<const char*>(image.rawData()), qsizetype(image.width()) * image.height() * 4);
    }
    /// How many texels of two runs of texels differ.
    static int differing(const QByteArray& a, const QByteArray& b)
    {
        int count = 0;
        for (qsizetype i = 0; i + 4 <= std::min(a.size(), b.size()); i += 4)
            count += std::memcmp(a.constData() + i, b.constData() + i, 4) != 0;
        return count;
    }
};

// A cancelled bake ends its overlay with its words alone. Paint saved with
// Ctrl+S says "Save complete."; paint that cannot be read back fails the
// save, which says so and keeps the file, and the export, until it can be
// read, and then joins its stroke's undo step. Quitting sets the project
// aside likewise.
TEST_F(SavePathTest, ASaveOrTheProjectSetAsideKeepsTheFileWhilePaintCannotBeRead)
{
    pressCreateNew();
    ASSERT_TRUE(waitFor([&] { return panel<CreateToolsViewController>() && !workspace().dashboard(); }));

    bake();
    QPointer<AlertOverlay> bakeOverlay = delegate->alertOverlay();
    ASSERT_TRUE(bakeOverlay && bakeOverlay->hasProgressBar());
    pressButton(bakeOverlay->cancelButton());
    // Followed through its own pointer: a loaded machine may look only after
    // the delegate has let it go.
    QString lastWords;
    bool barBesideThem = false;
    ASSERT_TRUE(waitFor(
        [&] {
            if (bakeOverlay) {
                lastWords = bakeOverlay->message();
                barBesideThem |= lastWords == "Conversion cancelled" && bakeOverlay->progressBar()->isVisible();
            }
            return !bakeOverlay && !delegate->alertOverlay();
        },
        180000));
    EXPECT_EQ(lastWords, QStringLiteral("Conversion cancelled"));
    EXPECT_FALSE(barBesideThem);

    bake();
    ASSERT_EQ(overlaysLastWords(), QStringLiteral("Conversion finished"));
    pressButton(tab("Paint"));
    ASSERT_TRUE(waitFor([&] { return call("getCurrentTool").toString() == QStringLiteral("PaintBrush"); }));
    ASSERT_TRUE(stroke({384, 420}, {384, 560}));
    EXPECT_TRUE(saveWithKeys().contains(QStringLiteral("Save complete.")));
    EXPECT_FALSE(call("isDocumentModified").toBool());
    const QStringList saved = FileIO::contentsOfDirectory(FileIO::FormFolder);
    ASSERT_EQ(saved.size(), 1);
    const QByteArray kept = project(saved[0]);

    ASSERT_NO_FATAL_FAILURE(breakPaintReadBack(true));
    testing::internal::CaptureStderr();
    const bool painted = stroke({384, 420}, {384, 560});
    const std::string output = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(painted);
    EXPECT_NE(output.find("could not be read back"), std::string::npos) << output;
    EXPECT_FALSE(saveWithKeys().contains(QStringLiteral("Save complete.")));
    QMessageBox* error = waitForAlert();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().contains(QStringLiteral("previous version is kept"))) << error->text().toStdString();
    error->accept();
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), saved);
    EXPECT_EQ(project(saved[0]), kept);
    EXPECT_TRUE(call("isDocumentModified").toBool());
    // Nor does an export go without it, and the earlier archive stays.
    const QString archive = home.filePath(QStringLiteral("figure.zip"));
    QFile earlier(archive);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    EXPECT_FALSE(scpExportObj({}, home.filePath(QStringLiteral("export.zip")), archive, false, nullptr));
    EXPECT_TRUE(QFile::exists(archive) && QFileInfo(archive).size() == 7);

    ASSERT_NO_FATAL_FAILURE(breakPaintReadBack(false));
    EXPECT_TRUE(saveWithKeys().contains(QStringLiteral("Save complete.")));
    EXPECT_FALSE(call("isDocumentModified").toBool());
    const QStringList resaved = FileIO::contentsOfDirectory(FileIO::FormFolder);
    ASSERT_EQ(resaved.size(), 1);
    EXPECT_NE(resaved[0], saved[0]);
    // The paint read at last, and each try before, joined the stroke: one
    // undo takes it all back.
    call("undoCurrentDocument");
    EXPECT_FALSE(akHaveUndoStates()) << "the stroke left steps that change nothing";
    call("redoCurrentDocument");
    EXPECT_FALSE(call("isDocumentModified").toBool());

    // The project set aside at the end is what a save would write: paint the
    // graphics card gives back only then goes into it. While it cannot,
    // nothing is set aside, an earlier copy stays as it was, and the next
    // start says so. The paint is drawn, then cannot be read at the
    // stroke's end.
    testing::internal::CaptureStderr();
    bool stroked = stroke({384, 420}, {384, 560}, [&] { breakPaintReadBack(true); });
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(stroked);
    ASSERT_NO_FATAL_FAILURE(breakPaintReadBack(false));
    const auto [paint, charts] = unreadPaint();
    ASSERT_FALSE(charts.empty());
    const int unread = differing(chartImages(charts), paint);
    ASSERT_GT(unread, 0) << "no paint to read";
    quitAndStartAgain();
    ASSERT_TRUE(waitFor([&] { return call("sculptCheckIfBaked").toBool(); }));
    // The seams copied into the charts from each other's paint aside.
    EXPECT_LT(differing(chartImages(charts), paint) * 4, unread) << "the copy set aside lacks the paint";
    const QString parked = delegate->getTemporaryDocumentFilename();
    const QByteArray setAside = bytes(parked);
    ASSERT_FALSE(setAside.isEmpty());

    ASSERT_TRUE(waitFor([&] { return call("getCurrentTool").toString() == QStringLiteral("PaintBrush"); }));
    ASSERT_NO_FATAL_FAILURE(breakPaintReadBack(true));
    testing::internal::CaptureStderr();
    stroked = stroke({384, 420}, {384, 560});
    quitAndStartAgain();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(stroked);
    // Beside the notice of usage data that a second start shows.
    QMessageBox* notice = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QMessageBox* alert : alerts())
            if (alert->isVisible() && alert->windowTitle() == QStringLiteral("Paint Not Kept"))
                notice = alert;
        return notice != nullptr;
    }));
    notice->accept();
    EXPECT_EQ(bytes(parked), setAside);
    EXPECT_TRUE(waitFor([&] { return dashboard() && dashboard()->isVisible(); })) << "nothing set aside comes back";
}

}  // namespace
