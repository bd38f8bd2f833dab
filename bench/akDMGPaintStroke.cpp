// One paint stroke of 60 stamps on the baked starting figure, beside its
// baseline in the same run:
//
// - ours: the GPU painting as the paint stroke drives it: per stamp the
//   normal brush's paint shader, the first-touch locks of the stamp's chart
//   FBOs, the stamp rasterised into each of its charts' textures and the
//   touched charts emitted again into the pipeline's overdraw scene; at the
//   end the overdraw closed and the touched textures read back into the
//   charts' images as one undo step, seam texels copied into their clones
//   and those charts uploaded, the texture modification sent;
// - theirs: a plain GLES2 loop drawing the same charts' triangles at their
//   texture coordinates with the same paint program, uniforms and textures
//   into the same chart framebuffers, then reading each touched chart back
//   with glReadPixels.
//
// The stamps (camera, surface point and normal, the charts under each) are
// recorded beforehand from a paint-brush stroke across the chest, so both
// sides paint the same stamps. Between iterations, outside the timing, ours
// is undone and every chart texture uploaded again. Both sides end with
// glFinish. After the run a line gives ours over theirs, from the medians.
//
// Before the timing both sides paint the stroke once from the same textures
// and the touched charts' framebuffers are compared: they must agree within
// one level a channel, or the program stops without timing anything.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"
#include "Framework/Graphics/Materials/GLSL/akGRPaintGLSL.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"
#include "akBenchFigure.h"
#include "akGRBench.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kStamps = 60;
constexpr double kViewWidth = 1600, kViewHeight = 1000;

/// One stamp as the stroke made it, and what our brush made of it.
struct PaintStamp {
    vxGeom::Camera camera;
    vxLinear::Point2 screen;
    vxLinear::Point position;
    vxLinear::Normal normal;
    vxUtil::BitField charts;
    vx::Reference<akGR::PaintShader> shader;
};

struct PaintSetup {
    akBench::Figure* figure = nullptr;
    std::unique_ptr<akGR::DrawSystem> drawSystem;
    akDMD::Document* document = nullptr;
    akDMG::DocumentDraw* documentDraw = nullptr;
    std::unique_ptr<akDMG::Default3DPipeline> pipeline;
    akDMD::SculptMesh* sculpt = nullptr;
    vx::Reference<akDMG::PaintBrush> brush = new akDMG::NormalPaintBrush;
    std::vector<PaintStamp> stamps;
    vxUtil::BitField touched;
    akRES::ImageKey image, mask;
};

PaintSetup gPaint;

/// Notes the first kStamps stamps of a paint-brush stroke.
class RecordingPaintStroke : public akSCP::Stroke {
public:
    RecordingPaintStroke(akSCP::Mesh& mesh, akSCP::BrushParams& params) : Stroke(mesh, params) {}

protected:
    void onBeginStamping() override {}
    void onApplyBrush(Stamp& stamp) override
    {
        if (int(gPaint.stamps.size()) == kStamps)
            return;
        PaintStamp recorded{stamp.mCamera, stamp.mScreenPoint, stamp.mPosition, stamp.mNormal,
                            vxUtil::BitField(mMesh.mNumCharts), {}};
        akSCP::asBitField(mMesh, stamp.mVertices, recorded.charts);
        gPaint.stamps.push_back(recorded);
    }
    void onEndStamping() override {}
    void onFinish() override {}
};

akSCP::Mesh& paintMesh()
{
    return *gPaint.sculpt->mesh();
}

akDMG::SculptMeshDraw& paintDraw()
{
    return static_cast<akDMG::SculptMeshDraw&>(*gPaint.documentDraw->getDraw(gPaint.sculpt->owner()));
}

/// A view of the figure's front filling most of the height, z up, and a
/// drag across the chest spaced so that it makes well over kStamps stamps.
void recordStamps()
{
    const akSCP::Mesh& mesh = paintMesh();
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const akSCP::Chart* chart : mesh.mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], (&chart->mVertexData[i].mX)[a]);
                hi[a] = std::max(hi[a], (&chart->mVertexData[i].mX)[a]);
            }
    const double height = hi[2] - lo[2];
    const vxLinear::Point target(0, 0.5 * (lo[1] + hi[1]), lo[2] + 0.65 * height);
    vxGeom::Camera camera;
    camera.setWorldToEye(target, vxLinear::Point(0, lo[1] - 1.5 * height, target.mZ), vxLinear::Normal(0, 0, 1));
    vxGeom::Viewport viewport;
    viewport.setSize(kViewWidth, kViewHeight);
    camera.setViewport(viewport);
    vxGeom::EyeSpaceFrustum frustum;
    vxGeom::AngleAspect(0.8, kViewWidth / kViewHeight, 0.1 * height, 10 * height).getEyeSpaceFrustum(frustum);
    camera.setFrustum(frustum);
    gPaint.pipeline->setCamera(camera);

    akSCP::BrushParams params = gPaint.brush->params();
    params.setStampSeparation(0.1f);
    params.setViewType(akSCP::BrushParams::AnyFacing);
    RecordingPaintStroke stroke(paintMesh(), params);
    for (int i = 0; i < 4 * kStamps; ++i) {
        const double t = double(i) / (4 * kStamps - 1);
        stroke.addEvent(camera, vxLinear::Point2(kViewWidth * (0.4 + 0.2 * t), kViewHeight * (0.45 + 0.1 * t)));
    }
    stroke.finish();
    gPaint.touched.resizeAndReset(paintMesh().mNumCharts);
    for (PaintStamp& stamp : gPaint.stamps) {
        stamp.shader = gPaint.brush->apply(params, stamp.camera, stamp.screen, stamp.position, stamp.normal);
        gPaint.touched |= stamp.charts;
    }
}

/// The stamps painted as the paint stroke paints them, into the charts'
/// framebuffers; answers the charts they touched.
vxUtil::BitField paintStampsOurs(int& owner)
{
    gPaint.pipeline->beginOverdraw();
    vxUtil::BitField touched(paintMesh().mNumCharts);
    for (const PaintStamp& recorded : gPaint.stamps) {
        const vx::Reference<akGR::PaintShader> shader = gPaint.brush->apply(
            gPaint.brush->params(), recorded.camera, recorded.screen, recorded.position, recorded.normal);
        akDMG::lockChartTextures(*gPaint.sculpt, vxUtil::BitField(recorded.charts & ~touched));
        touched |= recorded.charts;
        akDMG::rasterizeCharts(*gPaint.sculpt, recorded.charts, shader.get(), &owner);
        gPaint.pipeline->pushOverdrawScene();
        akDMG::emitChartTextures(*gPaint.sculpt, touched, &owner);
        gPaint.pipeline->popOverdrawScene();
    }
    gPaint.pipeline->endOverdraw();
    return touched;
}

/// The stroke's end: the touched textures read back into the charts' images
/// as one undo step.
void commitOurs(const vxUtil::BitField& touched, int& owner)
{
    akTXN::Manager& txn = gPaint.figure->txn;
    txn.startTransaction();
    {
        akDMD::TypedMod<akDMD::SculptMesh> modification(gPaint.sculpt);
        akDMG::commitChartTextures(*gPaint.sculpt, touched, true);
        modification.send();
    }
    txn.commitTransaction();
    gPaint.drawSystem->deleteDrawData(&owner);
    glFinish();
}

/// The charts as before any stroke: undone, every texture uploaded again.
void restoreCharts(akTXN::State* before)
{
    gPaint.figure->txn.rollToState(before);
    vxUtil::BitField all(paintMesh().mNumCharts);
    all.setAll();
    akDMG::uploadChartTextures(*gPaint.sculpt, all);
    paintDraw().shading().clearModifiedFlags(all);
    glFinish();
}

void paintOurs(benchmark::State& state)
{
    const vx::Reference<akTXN::State> before = gPaint.figure->txn.getCurrentState();
    int owner = 0;
    for (auto _ : state) {
        commitOurs(paintStampsOurs(owner), owner);
        state.PauseTiming();
        restoreCharts(before.get());
        state.ResumeTiming();
    }
}

GLuint textureOf(const akRES::ImageKey& key)
{
    const vx::Reference<vxImage::Image> image = key.access()->getImage();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rawData());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

/// The hand-written loop: per touched chart its triangles' indices and its
/// framebuffer's name and size, the paint program and the brush's textures.
class HandPainting {
public:
    HandPainting()
    {
        akSCP::Mesh& mesh = paintMesh();
        mCharts.resize(mesh.mNumCharts);
        for (const akSCP::Chart* chart : mesh.mCharts) {
            if (!gPaint.touched.getBit(chart->mIndex))
                continue;
            Chart& baseline = mCharts[chart->mIndex];
            for (const akSCP::Triangle& t : chart->mTriangles)
                baseline.triangles.insert(baseline.triangles.end(),
                                          {GLushort(t.mV[0]), GLushort(t.mV[1]), GLushort(t.mV[2])});
            for (const akSCP::Quad& q : chart->mQuads)
                baseline.triangles.insert(baseline.triangles.end(),
                                          {GLushort(q.mV[0]), GLushort(q.mV[1]), GLushort(q.mV[2]), GLushort(q.mV[0]),
                                           GLushort(q.mV[2]), GLushort(q.mV[3])});
            const akGR::FBOKey fbo = shading().getFBOKey(chart);
            fbo.lockResource();
            fbo->bind();
            fbo->unbind();
            baseline.framebuffer =
                dynamic_cast<vxRen::GLFBOTexture2D&>(*fbo.access()->getFBO()).frameBufferObject().framebuffer();
            baseline.width = fbo->info().width;
            baseline.height = fbo->info().height;
        }
    }

    ~HandPainting()
    {
        glDeleteTextures(1, &mImage);
        glDeleteTextures(1, &mMask);
        glDeleteProgram(mProgram);
        for (const akSCP::Chart* chart : paintMesh().mCharts)
            if (mCharts[chart->mIndex].framebuffer)
                shading().getFBOKey(chart).unlockResource();
        // GL state changed behind the state machine's back.
        vxRen::StateMachine& machine = *gPaint.drawSystem->getDeviceContext()->stateMachine();
        machine.applyAll(vxRen::BlendState());
        machine.applyAll(vxRen::DepthStencilState());
        machine.applyAll(vxRen::RasterizerState());
    }

    /// The stamps drawn into the touched charts' framebuffers.
    void paint() const
    {
        glUseProgram(mProgram);
        glUniform1i(glGetUniformLocation(mProgram, "textureSampler"), 0);
        glUniform1i(glGetUniformLocation(mProgram, "maskSampler"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mMask);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mImage);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnableVertexAttribArray(mVertices);
        glEnableVertexAttribArray(mUVs);
        for (const PaintStamp& recorded : gPaint.stamps) {
            const akGR::PaintShader& shader = *recorded.shader;
            float matrix[16];
            for (int i = 0; i < 16; ++i)
                matrix[i] = float(shader.mWorldToTexture.mValue.m[i / 4][i % 4]);
            glUniformMatrix4fv(mWorldToTexture, 1, GL_FALSE, matrix);
            glUniform1f(mStrength, shader.mStrength.mValue);
            glUniform1f(mInvRadius, shader.mInvRadius.mValue);
            const vxLinear::PointFlt& centre = shader.mIntersectPt.mValue;
            glUniform3f(mIntersectPt, centre.mX, centre.mY, centre.mZ);
            for (const akSCP::Chart* chart : paintMesh().mCharts) {
                if (!recorded.charts.getBit(chart->mIndex))
                    continue;
                const Chart& baseline = mCharts[chart->mIndex];
                glBindFramebuffer(GL_FRAMEBUFFER, baseline.framebuffer);
                glViewport(0, 0, baseline.width, baseline.height);
                glVertexAttribPointer(mVertices, 3, GL_FLOAT, GL_FALSE, 0, chart->mVertexData);
                glVertexAttribPointer(mUVs, 2, GL_FLOAT, GL_FALSE, 0, chart->mUVs.data());
                glDrawElements(GL_TRIANGLES, GLsizei(baseline.triangles.size()), GL_UNSIGNED_SHORT,
                               baseline.triangles.data());
            }
        }
        glDisableVertexAttribArray(mVertices);
        glDisableVertexAttribArray(mUVs);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    /// Calls read with the texels of each touched chart's framebuffer, in
    /// chart order, read as the baseline reads them.
    template <class Read>
    void readBack(std::vector<unsigned char>& texels, Read read) const
    {
        for (const Chart& baseline : mCharts) {
            if (!baseline.framebuffer)
                continue;
            texels.resize(std::size_t(baseline.width) * baseline.height * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, baseline.framebuffer);
            glReadPixels(0, 0, baseline.width, baseline.height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            read(texels);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

private:
    struct Chart {
        std::vector<GLushort> triangles;
        GLuint framebuffer = 0;
        int width = 0, height = 0;
    };

    static akDMG::SculptMeshDrawShading& shading() { return paintDraw().shading(); }

    std::vector<Chart> mCharts;
    GLuint mProgram = akGRBench::linkProgram(akGR::glsl::kPaintVertex, akGR::glsl::kPaintFragment);
    GLint mVertices = glGetAttribLocation(mProgram, "vertices"), mUVs = glGetAttribLocation(mProgram, "uvs");
    GLint mWorldToTexture = glGetUniformLocation(mProgram, "WorldToTexture");
    GLint mStrength = glGetUniformLocation(mProgram, "strength");
    GLint mInvRadius = glGetUniformLocation(mProgram, "invradius");
    GLint mIntersectPt = glGetUniformLocation(mProgram, "intersectPt");
    GLuint mImage = textureOf(gPaint.image), mMask = textureOf(gPaint.mask);
};

void paintTheirs(benchmark::State& state)
{
    const HandPainting hand;
    std::vector<unsigned char> texels;
    for (auto _ : state) {
        hand.paint();
        hand.readBack(texels, [](const std::vector<unsigned char>&) {});
        glFinish();
    }
}

/// Paints the stroke both ways from the same textures and compares the
/// touched charts' framebuffers texel by texel; says how far they differ.
/// Both run the same program on the same triangles and uniforms, so they
/// agree to the rounding of the blend: no channel may differ by more than
/// kTolerance levels, and the stroke must have painted something.
constexpr int kTolerance = 1;

bool picturesAgree()
{
    const vx::Reference<akTXN::State> before = gPaint.figure->txn.getCurrentState();
    std::vector<std::vector<unsigned char>> ours, unpainted;
    std::vector<unsigned char> texels;
    int most = 0;
    long differing = 0, painted = 0, compared = 0;
    {
        // Ours first, before the loop's GL calls go behind the state machine.
        int owner = 0;
        const vxUtil::BitField touched = paintStampsOurs(owner);
        const HandPainting hand;
        hand.readBack(texels, [&](const std::vector<unsigned char>& chart) { ours.push_back(chart); });
        commitOurs(touched, owner);
        restoreCharts(before.get());
        hand.readBack(texels, [&](const std::vector<unsigned char>& chart) { unpainted.push_back(chart); });
        hand.paint();
        std::size_t next = 0;
        hand.readBack(texels, [&](const std::vector<unsigned char>& theirs) {
            const std::vector<unsigned char>& mine = ours[next];
            const std::vector<unsigned char>& blank = unpainted[next++];
            for (std::size_t i = 0; i < theirs.size(); ++i) {
                const int difference = std::abs(int(mine[i]) - int(theirs[i]));
                most = std::max(most, difference);
                differing += difference != 0;
                painted += theirs[i] != blank[i];
            }
            compared += long(theirs.size());
        });
    }
    restoreCharts(before.get());
    std::printf("of %ld channels the stroke painted %ld; %ld differ from the baseline's, by at most %d (tolerance %d)\n",
                compared, painted, differing, most, kTolerance);
    return painted > 0 && most <= kTolerance;
}
}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    akBench::Figure figure(false);
    gPaint.figure = &figure;
    // The document's own classes (its camera) join the figure's.
    akDMD::initializeClasses();
    figure.registerClasses();
    figure.classes.add(new akDMD::SculptMeshClass);

    vx::Reference<akSCP::Mesh> mesh;
    {
        akBench::Workers workers(vxBench::usableProcessors());
        akDMA::ImpToSculptMesh bake;
        vxUtil::Progress progress;
        if (!bake.run(*vxOS::AppOutput::getInstance(), *figure.skeleton, progress)) {
            std::printf("the starting figure did not bake\n");
            return 1;
        }
        mesh = bake.takeMesh(figure.txn);
    }
    gPaint.document = akDMD::Document::create(figure.txn);
    gPaint.sculpt = akDMD::createSculptMesh(mesh);
    gPaint.document->addObject(gPaint.sculpt->owner());
    figure.txn.commitTransaction();

    akRES::Loader loader(nullptr);
    gPaint.drawSystem = std::make_unique<akGR::DrawSystem>(loader);
    figure.table.add(gPaint.drawSystem.get());
    gPaint.drawSystem->initialize();
    gPaint.documentDraw = new akDMG::DocumentDraw(gPaint.document);
    figure.table.add(gPaint.documentDraw);
    akDMG::initializeSculptMesh();
    akDMG::RegisterObjectDrawMsg registration(*gPaint.documentDraw);
    figure.broadcaster.broadcast(registration);
    gPaint.pipeline = std::make_unique<akDMG::Default3DPipeline>(*gPaint.drawSystem);
    figure.table.add(static_cast<akDMG::GraphicsPipeline*>(gPaint.pipeline.get()));
    gPaint.documentDraw->draw();

    vx::Reference<vxImage::ImageRGBA> red = new vxImage::ImageRGBA;
    red->resize(64, 64);
    std::fill(static_cast<vxImage::Byte4*>(red->rawData()), static_cast<vxImage::Byte4*>(red->rawData()) + 64 * 64,
              vxImage::Byte4{200, 30, 40, 255});
    gPaint.image = vxKRCache::Key<akRES::UniqueImageKeyData>::create(vx::Reference<vxImage::Image>(red));
    gPaint.image.lockResource();
    gPaint.mask = vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new akDMG::MaskGenerator(64, 64)));
    gPaint.brush->setImage(gPaint.image);
    gPaint.brush->setMask(gPaint.mask);
    gPaint.brush->params().setSize(0.05f);
    gPaint.brush->params().setStrength(0.6f);
    recordStamps();
    int triangles = 0;
    for (const akSCP::Chart* chart : paintMesh().mCharts)
        triangles += int(chart->mTriangles.size() + 2 * chart->mQuads.size());
    std::printf("baked %d triangles in %d charts; %zu stamps over %d charts\n", triangles, paintMesh().mNumCharts,
                gPaint.stamps.size(), gPaint.touched.numBitsSet());
    if (int(gPaint.stamps.size()) != kStamps) {
        std::printf("the stroke made too few stamps\n");
        return 1;
    }

    if (!picturesAgree()) {
        std::printf("ours does not paint the baseline's picture: no timing\n");
        return 1;
    }
    vxBench::registerTimed("paint stroke/ours", paintOurs);
    vxBench::registerTimed("paint stroke/theirs", paintTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goal: at most 1.5)\n");
    vxBench::printRatio("paint stroke of 60 stamps", reporter.time("paint stroke/ours"),
                        reporter.time("paint stroke/theirs"));
    benchmark::Shutdown();

    gPaint.stamps.clear();
    gPaint.pipeline.reset();
    gPaint.documentDraw->destroy();
    gPaint.drawSystem.reset();
    figure.txn.startTransaction();
    gPaint.document->destroy();
    return 0;
}
