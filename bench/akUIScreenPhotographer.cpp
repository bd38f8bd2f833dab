// An offscreen picture of the baked starting figure at 1536 x 2048 with four
// samples, read back into memory, beside its baseline in the same run:
//
// - ours: akUI::ScreenPhotographer in an application document that holds
//   the figure, in a Const engine call of its own as the screens take one,
//   with the pipeline drawing only the surfaces pass: the offscreen buffer
//   from the resource cache, the document's scene drawn through a copy of
//   the camera, the multisampled buffer resolved and read back into a new
//   RGBA image;
// - theirs: a plain GLES2 loop drawing the very same vertex and index
//   buffers and chart textures with the same GLSL program through the same
//   camera into a framebuffer of that size, four-sample renderbuffers
//   resolved into it where the context offers multisampling (as ours), and
//   glReadPixels into new memory.
//
// Both render headless on one EGL surfaceless context and read the pixels
// back, so the time includes the GPU's work. After the run a line gives
// ours over theirs, from the medians. Goal: at most 1.2.

#include "Framework/UI/akUIScreenPhotographer.h"
#include "Components/GL/vxGLExtensions.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIInitialize.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "akBenchSculptLoop.h"
#include "akUIBenchFactory.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using akSupport::Context;

constexpr int kWidth = 1536, kHeight = 2048;

void startModules()
{
    akDMD::initializeImplicit();
    akUI::initializeFramework();
}

/// The application with one document holding the baked starting figure,
/// its pipeline drawing only the surfaces.
struct PhotoWorld {
    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    akUI::Application app{&imageIO,         &factory,        new akEV::VirtualTimers,
                          akUI::PlatformQt, vxOS::sysInfo(), &startModules};
    akDMD::SculptMesh* sculpt = nullptr;

    PhotoWorld()
    {
        app.newDocument();
        bake();
        // Framed as an import frames it, once the draw data holds the figure.
        Context frame(&app, Context::Transient);
        vxGeom::Camera& camera = app.getCurrentDocument()->model()->camera()->modifyCameraDirectly();
        camera.setWorldToEye(akUI::computeRecomposition(false));
        camera.update();
    }

    void bake()
    {
        Context bake(&app, Context::Momentary);
        app.getCurrentDocument()->resizeViewport(kWidth, kHeight);
        sculpt = akBench::bakeStartingFigure(app);
        if (!sculpt)
            return;
        akDMG::Default3DPipeline& pipeline =
            *static_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
        akGR::DrawSettings settings;
        settings.disableAll();
        settings.setEnabled(akGR::DrawSettings::kSurfaces, true);
        pipeline.setDrawSettings(settings);
    }
};

PhotoWorld& world()
{
    static PhotoWorld* w = new PhotoWorld;
    return *w;
}

vx::Reference<vxImage::Image> ourPicture()
{
    Context look(&world().app, Context::Const);
    akUI::ScreenPhotographer photographer(kWidth, kHeight, true, false);
    photographer.takeSnapshot();
    return photographer.getSnapshot();
}

void pictureOurs(benchmark::State& state)
{
    for (auto _ : state) {
        vx::Reference<vxImage::Image> picture = ourPicture();
        benchmark::DoNotOptimize(picture.get());
    }
}

/// The by-hand side's framebuffer of the picture's size with colour and
/// depth, drawn through four-sample renderbuffers resolved into it where
/// the context offers them.
struct HandPicture {
    GLuint colour = 0, depth = 0, framebuffer = 0;
    GLuint sampledColour = 0, sampledDepth = 0, sampled = 0;
    std::unique_ptr<akBench::SculptHandLoop> loop;

    HandPicture()
    {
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
        if (vxGL::extensionExists(vxGL::kMultisampleResolve)) {
            glGenRenderbuffers(1, &sampledColour);
            glBindRenderbuffer(GL_RENDERBUFFER, sampledColour);
            vx_glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8_OES, kWidth, kHeight);
            glGenRenderbuffers(1, &sampledDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, sampledDepth);
            vx_glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT16, kWidth, kHeight);
            glGenFramebuffers(1, &sampled);
            glBindFramebuffer(GL_FRAMEBUFFER, sampled);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColour);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sampledDepth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // The same figure through the same camera as ours.
        Context look(&world().app, Context::Const);
        const vxGeom::Camera camera = akUI::ScreenPhotographer(kWidth, kHeight, true, false).getCamera();
        auto& draw = static_cast<akDMG::SculptMeshDraw&>(
            *akSupport::ci().get<akDMG::DocumentDraw>()->getDraw(world().sculpt->owner()));
        loop = std::make_unique<akBench::SculptHandLoop>(draw, *world().sculpt->mesh(), camera);
    }

    std::vector<unsigned char> take() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, sampled ? sampled : framebuffer);
        loop->draw(kWidth, kHeight, {0, 0, 0, 0});
        if (sampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, sampled);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, framebuffer);
            vx_glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }
};

const HandPicture& hand()
{
    static const HandPicture* picture = new HandPicture;
    return *picture;
}

void pictureTheirs(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<unsigned char> picture = hand().take();
        benchmark::DoNotOptimize(picture.data());
    }
}

/// The share of pixels that differ by more than two steps in a channel
/// between the two pictures, and the share the figure covers in ours.
std::pair<double, double> compareSides()
{
    const vx::Reference<vxImage::Image> ours = ourPicture();
    const std::vector<unsigned char> theirs = hand().take();
    if (!ours)
        return {1, 0};
    return akBench::comparePictures(static_cast<const unsigned char*>(ours->rawData()), theirs.data(),
                                    std::size_t(kWidth) * kHeight, 2, [](const unsigned char* p) { return p[3] != 0; });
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
    std::printf("multisampling: %s\n",
                vxGL::extensionExists(vxGL::kMultisampleResolve) ? "four samples" : "not offered");
    const auto [differing, covered] = compareSides();
    std::printf("figure covers %.1f%% of the picture; pixels differing between the two pictures: %.2f%%\n",
                100 * covered, 100 * differing);
    vxBench::registerTimed("picture/ours", pictureOurs);
    vxBench::registerTimed("picture/theirs", pictureTheirs);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goal: at most 1.2)\n");
    vxBench::printRatio("1536 x 2048 picture with four samples", reporter.time("picture/ours"),
                        reporter.time("picture/theirs"));
    benchmark::Shutdown();
    return 0;
}
