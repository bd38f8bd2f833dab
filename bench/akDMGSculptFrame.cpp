// A frame of the baked starting figure as the modelling view draws it,
// beside its baseline in the same run:
//
// - ours: the document's draw system drawing its "Document" viewport (the
//   default 3D scene with only its surfaces pass), which holds the sculpt
//   draw's chart items: each chart's GPU mesh (positions, normals, texture
//   coordinates, triangle strips) through the modelling shader with the
//   chart's texture FBO;
// - theirs: a plain GLES2 loop drawing the very same vertex and index
//   buffers and chart textures with the same GLSL program, one
//   glDrawElements per strip run, as a hand-written loop would.
//
// Both render headless on one EGL surfaceless context into the same
// 768 x 1024 framebuffer with depth, and end with glFinish, so the time
// includes the GPU's work. After the run a line gives ours over theirs,
// from the medians. Goal: at most 1.2.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Graphics/Materials/GLSL/akGRSculptGLSL.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRStateUniforms.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "akBenchFigure.h"
#include "akBenchSculptLoop.h"
#include "akGRBench.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = akGRBench::kFigureWidth, kHeight = akGRBench::kFigureHeight;

/// The baked figure in a document with its view: draw system, document draw
/// with the sculpt module's drawing, pipeline, and the framebuffer both
/// sides draw into.
struct SculptWorld : akBench::Figure {
    akRES::Loader loader{nullptr};
    akGR::DrawSystem drawSystem{loader};
    akDMD::Document* document = nullptr;
    akDMD::SculptMesh* sculpt = nullptr;
    akDMG::DocumentDraw* documentDraw = nullptr;
    akDMG::SelectionSet selection;
    akDMG::CandidateSet candidates;
    std::unique_ptr<akDMG::Default3DPipeline> pipeline;
    vxGeom::Camera camera;
    GLuint colour = 0, depth = 0, framebuffer = 0;
    int triangles = 0;

    SculptWorld() : Figure(false)
    {
        // The document's own classes (camera, materials) beside the body's.
        akDMD::initializeClasses();
        registerClasses();
        classes.add(new akDMD::SculptMeshClass);
        table.add(&drawSystem);
        drawSystem.initialize();
        akDMA::ImpToSculptMesh bake;
        vxUtil::Progress progress;
        bake.run(*vxOS::AppOutput::getInstance(), *skeleton, progress);
        vx::Reference<akSCP::Mesh> mesh = bake.takeMesh(txn);
        if (!mesh)
            return;
        for (const akSCP::Chart* chart : mesh->mCharts)
            triangles += chart->mNumElements;
        document = akDMD::Document::create(txn);
        table.add(document);
        sculpt = akDMD::createSculptMesh(mesh);
        document->addObject(sculpt->owner());

        akDMG::initializeSculptMesh();
        documentDraw = new akDMG::DocumentDraw(document);
        table.add(documentDraw);
        table.add(&selection);
        table.add(&candidates);
        akDMG::RegisterObjectDrawMsg registration(*documentDraw);
        broadcaster.broadcast(registration);
        pipeline = std::make_unique<akDMG::Default3DPipeline>(drawSystem);
        akGR::DrawSettings settings;
        settings.disableAll();
        settings.setEnabled(akGR::DrawSettings::kSurfaces, true);
        pipeline->setDrawSettings(settings);
        setUpCamera();
        pipeline->setCamera(camera);

        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, kWidth, kHeight);
        // The document's update: the chart items, their meshes and textures.
        documentDraw->draw();
        drawSystem.draw();
        glFinish();
    }

    /// A perspective view from 2 units in front of the unit-box figure.
    void setUpCamera()
    {
        vxGeom::Viewport viewport;
        viewport.setOrigin(0, 0);
        viewport.setSize(kWidth, kHeight);
        camera.setViewport(viewport);
        vxGeom::EyeSpaceFrustum frustum;
        frustum.setFrame(vxLinear::Tuple2(-0.5, -0.5 * kHeight / kWidth), vxLinear::Tuple2(0.5, 0.5 * kHeight / kWidth));
        frustum.setDepthRange(1, 100, false);
        camera.setFrustum(frustum);
        vxLinear::AffineMatrix worldToEye(1.0);
        worldToEye.translate(0, 0, -2);
        // The figure stands along z: seen from the front.
        worldToEye.rotateX(-1.5707963267948966);
        camera.setWorldToEye(worldToEye);
    }
};

SculptWorld& world()
{
    static SculptWorld* w = new SculptWorld;
    return *w;
}

void frameOurs(benchmark::State& state)
{
    SculptWorld& w = world();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, w.framebuffer);
        w.drawSystem.draw();
        glFinish();
    }
}

/// The hand loop over the world's figure and camera, drawing into its framebuffer.
struct HandLoop : akBench::SculptHandLoop {
    explicit HandLoop(SculptWorld& w)
        : SculptHandLoop(static_cast<akDMG::SculptMeshDraw&>(*w.documentDraw->getDraw(w.sculpt->owner())),
                         *w.sculpt->mesh(), w.camera)
    {
    }
    void draw(const SculptWorld& w) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, w.framebuffer);
        SculptHandLoop::draw(kWidth, kHeight, {0.7f, 0.7f, 0.7f, 1});
    }
};

void frameTheirs(benchmark::State& state)
{
    SculptWorld& w = world();
    static HandLoop* loop = new HandLoop(w);
    for (auto _ : state) {
        loop->draw(w);
        glFinish();
    }
}

std::vector<unsigned char> framePixels()
{
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// The share of pixels that differ by more than one step in a channel
/// between the two frames, and the share the figure covers in ours.
std::pair<double, double> compareFrames()
{
    SculptWorld& w = world();
    glBindFramebuffer(GL_FRAMEBUFFER, w.framebuffer);
    w.drawSystem.draw();
    const std::vector<unsigned char> ours = framePixels();
    HandLoop(w).draw(w);
    const std::vector<unsigned char> theirs = framePixels();
    return akBench::comparePictures(ours.data(), theirs.data(), std::size_t(kWidth) * kHeight, 1,
                                    [](const unsigned char* p) { return p[0] != 178 || p[1] != 178 || p[2] != 178; });
}

}  // namespace

int main(int argc, char** argv)
{
    if (!akBench::startBakedFigureBench())
        return 1;
    if (!world().sculpt) {
        std::printf("the starting figure did not bake\n");
        return 1;
    }
    std::printf("baked figure: %d charts, %d triangles\n", world().sculpt->mesh()->mNumCharts, world().triangles);
    const auto [differing, covered] = compareFrames();
    std::printf("figure covers %.1f%% of the frame; pixels differing between the two frames: %.2f%%\n",
                100 * covered, 100 * differing);
    vxBench::registerTimed("frame/ours", frameOurs);
    vxBench::registerTimed("frame/theirs", frameTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goal: at most 1.2)\n");
    vxBench::printRatio("sculpt mesh frame with chart textures", reporter.time("frame/ours"),
                        reporter.time("frame/theirs"));
    benchmark::Shutdown();
    return 0;
}
