// One frame of the skeleton handles' x-ray depth maps, beside its baseline
// in the same run:
//
// - ours: the draw system's frame with a skeleton handle over the starting
//   figure's body, which renders the handle's two half-resolution depth
//   targets (the body's front surfaces, then its back faces) through the
//   default 3D scene and its depth-only mapping;
// - theirs: a plain GLES2 loop issuing the same two passes into two
//   framebuffers of the same size with depth textures, with the same GLSL
//   program and the same geometry: the body's half and its mirror image as
//   the body's draw gives them, one triangle strip draw per strip run, from
//   vertex and index buffers;
// - theirs, triangles: the same with the body as one indexed triangle list
//   per pass, the cheapest a hand-written loop could draw it.
//
// The view is 768 × 1024 pixels, so each depth map is 384 × 512. Both sides
// end with glFinish, so the time includes the GPU's work. After the run a
// line gives ours over theirs, from the medians.
//
// Before the timing both sides draw the maps once and their depths are
// compared pixel by pixel: they must agree within a stated tolerance, or the
// program stops without timing anything.

#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/gui/Implicit/akDMGImplicitInitialize.h"
#include "Framework/DataModel/gui/Implicit/akGRXrayShaders.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"
#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Graphics/Materials/GLSL/akGRCoreGLSL.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"
#include "Modules/Skeleton/dataModel/akDMASkeletonInitialize.h"
#include "akBenchFigure.h"
#include "akGRBench.h"
#include "vxBenchGL.h"
#include "vxBenchRatio.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kViewWidth = 768, kViewHeight = 1024;

/// The document of the starting figure with its body drawn into the active
/// scene, seen from the front, and a skeleton handle over it.
struct SkelWorld : akBench::Services {
    akRES::Loader loader{nullptr};
    akGR::DrawSystem system{loader};
    vx::Reference<akGR::Default3DScene> scene;
    akDMG::SelectionSet selection;
    akDMG::CandidateSet candidates;
    akDMD::Document* document = nullptr;
    akDMD::Skeleton* skeleton = nullptr;
    akDMG::DocumentDraw* documentDraw = nullptr;
    akTXN::Manager mnpTxn;
    akMNP::TxnManager mnpHandle{mnpTxn};
    akEV::VirtualTimers timers;
    akEV::Dispatcher dispatcher;
    akMNP::Manager* manager = nullptr;
    vx::Reference<akMNP::SkelTranslateManip> manip;

    SkelWorld()
    {
        table.add(&system);
        table.add(&loader);
        system.initialize();
        scene = new akGR::Default3DScene(akGR::Default3DScene::kListScene, system.getDeviceContext());
        system.setActiveScene(scene);
        akDMD::initializeClasses();
        akDMD::initializeImplicit();
        akDMA::initializeSkeleton();
        akDMG::initializeImplicit();
        registerClasses();

        txn.startTransaction();
        document = akDMD::Document::create(txn);
        table.add(document);
        table.add(document->camera());
        skeleton = akDMD::createImpSkeleton();
        document->addObject(skeleton->owner());
        {
            akDMD::SkeletonMod mod(skeleton, true);
            akDMA::skelCreateBlank(skeleton);
            mod.send();
        }
        document->camera()->modifyCameraDirectly() = frontCamera();

        documentDraw = new akDMG::DocumentDraw(document);
        table.add(documentDraw);
        table.add(&selection);
        table.add(&candidates);
        akDMG::RegisterObjectDrawMsg registration(*documentDraw);
        broadcaster.broadcast(registration);
        documentDraw->draw();

        mnpTxn.enable(false);
        table.add(&mnpHandle);
        table.add<akEV::Timers>(&timers);
        table.add(&dispatcher);
        manager = new akMNP::Manager(mnpHandle, dispatcher);
        table.add(manager);
        manip = new akMNP::SkelTranslateManip;
        manip->updateDepthTarget(false);
    }

    /// Along +y at the figure, z up, framing it orthographically.
    static vxGeom::Camera frontCamera()
    {
        vxGeom::Camera camera;
        vxGeom::Viewport viewport;
        viewport.setOrigin(0, 0);
        viewport.setSize(kViewWidth, kViewHeight);
        camera.setViewport(viewport);
        vxGeom::EyeSpaceFrustum frustum;
        frustum.setOrthographic(true);
        frustum.setFrame(vxLinear::Tuple2(-24, -32), vxLinear::Tuple2(24, 32));
        frustum.setDepthRange(1, 100, false);
        camera.setFrustum(frustum);
        camera.setWorldToEye(vxLinear::Point(0, 0, 6), vxLinear::Point(0, -50, 6), vxLinear::Normal(0, 0, 1));
        camera.update();
        return camera;
    }
};

SkelWorld& skelWorld()
{
    static SkelWorld* w = new SkelWorld;
    return *w;
}

void depthMapsOurs(benchmark::State& state)
{
    SkelWorld& w = skelWorld();
    for (auto _ : state) {
        w.system.draw();
        glFinish();
    }
}

/// A colour texture with a depth texture, as the handle's depth maps are.
struct DepthTarget {
    GLuint colour = 0, depth = 0, framebuffer = 0;

    DepthTarget()
    {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kViewWidth / 2, kViewHeight / 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kViewWidth / 2, kViewHeight / 2, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

/// The by-hand passes: the program, the body's buffers, the two targets.
struct HandDepthMaps {
    GLuint solid = akGRBench::linkProgram(akGR::glsl::kSolidColorVertex, akGR::glsl::kSolidColorFragment);
    GLuint vertexBuffer = 0, stripBuffer = 0, triangleBuffer = 0;
    std::vector<GLsizei> stripLengths;
    GLsizei triangleIndices = 0;
    DepthTarget front, back;
    vxLinear::ProjMatrixFlt view, mirroredView;

    explicit HandDepthMaps(SkelWorld& w)
    {
        auto* tessellation = w.skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
        const vx::Reference<vxGeom::CompactMesh> half = tessellation->get();
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(half->getNumVertices()) * 3 * sizeof(float), half->getVerticesRaw(),
                     GL_STATIC_DRAW);
        const std::vector<GLushort> strips(half->getTriStripPoints(),
                                           half->getTriStripPoints() + half->getNumTriStripPoints());
        stripLengths.assign(half->getTriStripLengths(), half->getTriStripLengths() + half->getNumTriStrips());
        const std::vector<GLushort> triangles(half->getTrianglesRaw(),
                                              half->getTrianglesRaw() + 3 * half->getNumTriangles());
        triangleIndices = GLsizei(triangles.size());
        for (auto [buffer, indices] : {std::pair{&stripBuffer, &strips}, std::pair{&triangleBuffer, &triangles}}) {
            glGenBuffers(1, buffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *buffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices->size() * sizeof(GLushort)), indices->data(),
                         GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        vxLinear::ProjMatrix m;
        w.document->camera()->get().getWorldToClip(m);
        view = vxLinear::ProjMatrixFlt(m);
        vxLinear::AffineMatrix mirror;
        mirror.scale(-1, 1, 1);
        mirroredView = vxLinear::ProjMatrixFlt(vxLinear::ProjMatrix(mirror) * m);
    }

    /// The half, then its mirror image (wound the other way by the mirror).
    void drawBody(bool asStrips, bool backFaces) const
    {
        const GLint vertices = glGetAttribLocation(solid, "vertices");
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, asStrips ? stripBuffer : triangleBuffer);
        glEnableVertexAttribArray(vertices);
        glVertexAttribPointer(vertices, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (const vxLinear::ProjMatrixFlt* mvp : {&view, &mirroredView}) {
            glFrontFace(mvp == &view ? GL_CCW : GL_CW);
            if (backFaces)
                glEnable(GL_CULL_FACE);
            glUniformMatrix4fv(glGetUniformLocation(solid, "ModelViewProjMatrix"), 1, GL_FALSE, &mvp->m[0][0]);
            if (!asStrips) {
                glDrawElements(GL_TRIANGLES, triangleIndices, GL_UNSIGNED_SHORT, nullptr);
                continue;
            }
            std::size_t first = 0;
            for (GLsizei length : stripLengths) {
                glDrawElements(GL_TRIANGLE_STRIP, length, GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(first * sizeof(GLushort)));
                first += std::size_t(length);
            }
        }
        glDisableVertexAttribArray(vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    void pass(const DepthTarget& target, bool backFaces, bool asStrips) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, kViewWidth / 2, kViewHeight / 2);
        glDepthMask(GL_TRUE);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glUseProgram(solid);
        glUniform4f(glGetUniformLocation(solid, "color"), 1, 0, 0, 1);
        glUniform4f(glGetUniformLocation(solid, "colorMult"), 1, 1, 1, 1);
        drawBody(asStrips, backFaces);
    }

    void run(bool asStrips) const
    {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        pass(back, true, asStrips);
        pass(front, false, asStrips);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

const HandDepthMaps& handDepthMaps()
{
    static const HandDepthMaps* hand = new HandDepthMaps(skelWorld());
    return *hand;
}

void depthMapsTheirs(benchmark::State& state)
{
    const bool asStrips = state.range(0) != 0;
    for (auto _ : state) {
        handDepthMaps().run(asStrips);
        glFinish();
    }
}

/// The depth values of a framebuffer of the maps' size in [0, 1], as
/// GL_NV_read_depth reads them (as unsigned ints: it refuses floats here).
std::vector<double> readDepths(GLuint framebuffer)
{
    std::vector<GLuint> depths(std::size_t(kViewWidth / 2) * (kViewHeight / 2));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, kViewWidth / 2, kViewHeight / 2, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR)
        return {};
    std::vector<double> read(depths.size());
    std::transform(depths.begin(), depths.end(), read.begin(), [](GLuint d) { return d / 4294967295.0; });
    return read;
}

GLuint framebufferOf(const akGR::Sampler2DUniform& sampler)
{
    vxRen::Sampler2D* texture = sampler.getSampler2DKey().access()->getSampler2D();
    return dynamic_cast<vxRen::GLFBOTexture2D&>(*texture).frameBufferObject().framebuffer();
}

/// Draws the maps both ways, by strips and by triangle lists, and compares
/// their depths with ours pixel by pixel; says how far they differ. The
/// same program draws the same vertices, through matrices rounded to float
/// on different paths, so depths part by a few steps of the buffer at most:
/// none may differ by more than kTolerance of the depth range (about 170
/// steps of 24 bits; a missing or misplaced surface differs by far more),
/// and the body must cover part of each map.
constexpr double kTolerance = 1e-5;

bool picturesAgree()
{
    SkelWorld& w = skelWorld();
    w.system.draw();
    glFinish();
    const vx::Reference<akGR::XrayShader> shader = w.manip->shader();
    const std::vector<double> ours[] = {readDepths(framebufferOf(shader->mFade.mFront)),
                                       readDepths(framebufferOf(shader->mFade.mBack))};
    bool agree = true;
    for (const bool asStrips : {true, false}) {
        const HandDepthMaps& hand = handDepthMaps();
        hand.run(asStrips);
        glFinish();
        const std::vector<double> theirs[] = {readDepths(hand.front.framebuffer), readDepths(hand.back.framebuffer)};
        for (int map = 0; map < 2; ++map) {
            if (ours[map].empty() || theirs[map].size() != ours[map].size()) {
                std::printf("the depth maps could not be read\n");
                agree = false;
                continue;
            }
            double most = 0;
            long differing = 0, covered = 0;
            for (std::size_t i = 0; i < theirs[map].size(); ++i) {
                const double difference = std::fabs(ours[map][i] - theirs[map][i]);
                most = std::max(most, difference);
                differing += difference != 0;
                covered += theirs[map][i] < 1.0f;
            }
            std::printf("%s map, %s: body on %ld pixels; %ld depths differ, by at most %g (tolerance %g)\n",
                        map == 0 ? "front" : "back", asStrips ? "strips" : "triangles", covered, differing,
                        most, kTolerance);
            agree = agree && covered > 0 && most <= kTolerance;
        }
    }
    // The by-hand passes changed GL state behind the state machine's back.
    vxRen::StateMachine& machine = *w.system.getDeviceContext()->stateMachine();
    machine.applyAll(vxRen::BlendState());
    machine.applyAll(vxRen::DepthStencilState());
    machine.applyAll(vxRen::RasterizerState());
    return agree;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::makeGLContext())
        return 1;
    vxGL::initializeExtensions();
    const akDMD::Skeleton* skeleton = skelWorld().skeleton;
    const int triangles = skeleton->owner()->findAttribute<akDMD::ImpTessellation>()->get()->getNumTriangles();
    std::printf("body items in the scene: %d\n", int(skelWorld().scene->getItemsInDrawOrder().size()));
    if (!picturesAgree()) {
        std::printf("ours does not draw the baseline's depth maps: no timing\n");
        return 1;
    }
    vxBench::registerTimed("depthMaps/ours", depthMapsOurs);
    vxBench::registerTimed("depthMaps/theirs", depthMapsTheirs)->Arg(1)->Arg(0);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time; goal: at most 1.2)\n");
    char label[96];
    std::snprintf(label, sizeof label, "two half-size depth maps of the body (2 x %d triangles)", triangles);
    vxBench::printRatio(label, reporter.time("depthMaps/ours"), reporter.time("depthMaps/theirs/1"));
    vxBench::printRatio("the same against one triangle list a pass", reporter.time("depthMaps/ours"),
                        reporter.time("depthMaps/theirs/0"));
    benchmark::Shutdown();
    return 0;
}
