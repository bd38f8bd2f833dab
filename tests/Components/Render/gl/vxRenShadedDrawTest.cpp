/*
 * Draws small meshes through ShadedDraw into a 16 by 16 target and checks both the pixels and the
 * order of the calls made on the shading passes. A test compiles a program, wraps it in a pass,
 * gives the pass to an algorithm and the algorithm to one or more draw objects, which are entered
 * in a vertex cache. Drawing walks the cache's groups, so the cache must be updated after objects
 * are added. The passes share one text log, which records enabling, drawing and the culling state
 * at each draw.
 */
#include "Components/Render/gl/vxRenShadedDraw.h"
#include "Components/GL/vxGLTestDraw.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Components/Render/gl/vxRenVertexCache.h"
#include "Components/Render/vxRenTestDrawObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vxRen;
using vxGeom::CompactMesh;
using vxTest::TestDrawObject;
using vxTest::TestShadingAlg;

/// A triangle covering the lower left half of clip space, facing +z, with
/// counter-clockwise corners.
vx::Reference<CompactMesh> triangleMesh(float nx = 0.0f, float nz = 1.0f)
{
    // The long edge runs from (1, -1) to (-1, 1), so a point is covered where x + y is at most 0.
    // All corners get the same normal, which makes the shading constant over the triangle.
    const vxGeom::MeshVertex vertices[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}};
    const vxGeom::MeshNormal normals[] = {{nx, 0, nz}, {nx, 0, nz}, {nx, 0, nz}};
    const vxGeom::MeshUV uvs[] = {{0, 0}, {1, 0}, {0, 1}};
    vx::Reference<CompactMesh> mesh(new CompactMesh(3, vertices, normals, uvs, nullptr));
    const int indices[] = {0, 1, 2};
    mesh->copyTriangles(1, indices);
    return mesh;
}

/// A program over "vertices" (and optional more) with the state machine's
/// model-view matrix, compiled from the given shaders.
struct Program {
    GLuint id = glCreateProgram();
    Program(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes)
    {
        for (auto [type, body] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const char* source[] = {"#define VX_GLAPI_ES\n", body};
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 2, source, nullptr);
            glCompileShader(shader);
            glAttachShader(id, shader);
            glDeleteShader(shader);
        }
        // Locations follow the order of the names and must be bound before the link. TestPass
        // numbers its attributes in the same way, so a pass and its program need their names in
        // the same order.
        int location = 0;
        for (const char* name : attributes)
            glBindAttribLocation(id, location++, name);
        glLinkProgram(id);
    }
    ~Program() { glDeleteProgram(id); }
};

/// A pass that records what happens to it into a shared log and draws with
/// a program of its own.
class TestPass : public ShadingPass {
public:
    TestPass(std::string& log, const char* name, Program& program, std::initializer_list<const char*> attributes)
        : mLog(log), mName(name), mProgram(program), mAttributes(attributes)
    {
    }
    void enable() override
    {
        // The trailing space separates the log entries, and the expected strings in the tests
        // contain it too.
        mLog += mName + ".enable ";
        glUseProgram(mProgram.id);
    }
    void disable() override
    {
        mLog += mName + ".disable ";
        glUseProgram(0);
    }
    bool wantDraw() override { return mWantDraw; }
    void preFrame(SceneContext*) override { mLog += mName + ".preFrame "; }
    void preChunk(DrawChunk&) override {}
    void preObject(DrawChunk*, DrawObject* object, int) override
    {
        // A call without an object is left out, so the list holds only real announcements,
        // repeated ones included.
        if (object)
            mObjects.push_back(object);
    }
    void preMesh(const vxGeom::CompactMesh&) override
    {
        mLog += mName + ".draw";
        // Culling and winding are read from GL at the moment of the draw, so the log shows the
        // state the mesh is really drawn with. A mirrored object in pass "s" gives
        // "s.draw[cullBack][cw] ".
        if (glIsEnabled(GL_CULL_FACE))
            mLog += vxTest::glInteger(GL_CULL_FACE_MODE) == GL_FRONT ? "[cullFront]" : "[cullBack]";
        if (vxTest::glInteger(GL_FRONT_FACE) == GL_CW)
            mLog += "[cw]";
        mLog += " ";
        // The matrix is fetched for each mesh because it contains the transform of the object
        // being drawn. The uniform goes to the current program, so enable() must have run before.
        vxLinear::AffineMatrixFlt modelView;
        mStateMachine->getModelViewMatrixFlt(modelView);
        // Rows hold the transformed axes, so GL's column-major read gives M * v.
        const vxLinear::ProjMatrixFlt matrix(modelView);
        glUniformMatrix4fv(glGetUniformLocation(mProgram.id, "modelView"), 1, GL_FALSE, &matrix.m[0][0]);
    }
    void getAttributes(DeviceContext&, vx::list<MeshAttribute>& attributes) override
    {
        int location = 0;
        for (const char* name : mAttributes)
            attributes.push_back(MeshAttribute(name, location++, 0));
    }

    std::string& mLog;
    std::string mName;
    // Tests keep the Program as a local variable, which ends before the fixture does. The pass may
    // therefore use it while drawing but not when it is destroyed.
    Program& mProgram;
    std::vector<const char*> mAttributes;
    // Filled in by the fixture's pass() and required before the first preMesh(), which reads the
    // matrix through it.
    StateMachine* mStateMachine = nullptr;
    std::vector<DrawObject*> mObjects;
    bool mWantDraw = true;
};

class TestShadedDraw : public ShadedDraw {
public:
    explicit TestShadedDraw(std::string& log) : mLog(log) {}
    // Returns the key unchanged, so each object is drawn with the very algorithm the test gave it.
    ShadingAlg* getShadingAlg(ShadingAlg* key) override { return key; }
    // Only counts the calls; a test uses the count to see how often drawing starts afresh.
    void resetDrawContext(ShadedDrawContext*, DrawObject*) override { ++mResets; }
    void preAlg(ShadingAlg&) override {}
    void postAlg(ShadingAlg&) override {}
    std::string& mLog;
    int mResets = 0;
};

// Applies the object's transform and nothing else, for tests that look at the log and the counters
// and not at the colour.
const char* const kPlainVertex = "attribute vec3 vertices;\n"
                                 "uniform mat4 modelView;\n"
                                 "void main() { gl_Position = modelView * vec4(vertices, 1.0); }\n";
const char* const kPlainFragment = "precision mediump float;\n"
                                   "void main() { gl_FragColor = vec4(1.0); }\n";

/// A device, a draw context, a cache with one group, a 16 by 16 target.
class ShadedDrawTest : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        // A failure or skip in the base class does not end this function by itself, and the GL
        // calls below need a working context.
        if (HasFatalFailure() || IsSkipped())
            return;
        device.initialize();
        context.setDeviceContext(&device);
        draw.setDrawContext(&context);
        cache.populate();
        cache.newGroup(group);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 16, 16);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        device.stateMachine()->setViewport(0, 0, 16, 16);
        device.stateMachine()->clearColorBuffer(vxUtil::Color(0, 0, 0, 1));
    }
    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        // The draw objects are destroyed before the device is released and while the cache,
        // algorithms and passes they were set up with still exist.
        objects.clear();
        device.release();
    }
    TestPass& pass(const char* name, Program& program, std::initializer_list<const char*> attributes = {"vertices"})
    {
        // Held by pointer, so the reference returned stays valid when the vector grows. The same
        // goes for algorithms and objects.
        passes.push_back(std::make_unique<TestPass>(log, name, program, attributes));
        passes.back()->mStateMachine = device.stateMachine();
        return *passes.back();
    }
    TestShadingAlg& alg(int order, TestPass& pass, bool transparent = false)
    {
        algs.push_back(std::make_unique<TestShadingAlg>(order, transparent));
        algs.back()->mPass = &pass;
        return *algs.back();
    }
    TestDrawObject& object(ShadingAlg& alg, float depth = 0.0f)
    {
        objects.push_back(std::make_unique<TestDrawObject>(&alg));
        TestDrawObject& o = *objects.back();
        // The object takes the mesh the fixture holds at this moment, so a test that wants a
        // different one must assign it before calling object().
        o.mMeshes.push_back(mesh.get());
        // The depth moves only the centre, which serves for sorting; the triangle itself is drawn
        // in the same place.
        o.mCenter = vxLinear::Point(0, 0, depth);
        cache.onDrawObjCreated(group, &o);
        return o;
    }
    void frame(bool activeOnly = false)
    {
        // Brings newly created objects into the groups before anything walks them. Tests that call
        // the draw functions directly have to do this themselves.
        cache.update();
        draw.preFrame(cache.getGroups(), nullptr);
        // Opaque objects are drawn first and transparent ones after them, as the log in the phase
        // test shows.
        draw.drawOpaqueObjects(cache.getGroups(), activeOnly);
        draw.drawTransparentObjects(cache.getGroups(), activeOnly, true);
    }

    std::string log;
    DeviceContext device;
    ShadedDrawContext context;
    TestShadedDraw draw{log};
    VertexCache cache{nullptr};
    SimpleCacheGroup* group = new SimpleCacheGroup;
    vx::Reference<CompactMesh> mesh = triangleMesh();
    std::vector<std::unique_ptr<TestPass>> passes;
    std::vector<std::unique_ptr<TestShadingAlg>> algs;
    std::vector<std::unique_ptr<TestDrawObject>> objects;
    GLuint framebuffer = 0, colour = 0;
};

TEST_F(ShadedDrawTest, LitTriangleHasTheExpectedColours)
{
    Program lit("attribute vec3 vertices;\n"
                "attribute vec3 normals;\n"
                "uniform mat4 modelView;\n"
                "varying float shade;\n"
                "void main() {\n"
                "  shade = max(dot(normalize(normals), vec3(0.0, 0.0, 1.0)), 0.0);\n"
                "  gl_Position = modelView * vec4(vertices, 1.0);\n"
                "}\n",
                "precision mediump float;\n"
                "varying float shade;\n"
                "void main() { gl_FragColor = vec4(shade * vec3(1.0, 0.5, 0.0), 1.0); }\n",
                {"vertices", "normals"});
    // Both the program and the pass name vertices first and normals second, so the two agree on
    // locations 0 and 1.
    TestShadingAlg& shading = alg(1, pass("lit", lit, {"vertices", "normals"}));
    // Normals at 60 degrees from the light: half lit.
    mesh = triangleMesh(0.8660254f, 0.5f);
    TestDrawObject& o = object(shading);
    // Drawn through the object's transform: shifted right by a quarter.
    o.mMatrix.translate(0.5, 0.0, 0.0);
    frame();
    const std::vector<int> inside = vxTest::glPixel(5, 4);
    // Half of 255 is about 128 and a quarter about 64. The target stores 16 levels per channel, 17
    // apart, so a stored value can be half a step away, or 9 after rounding: red may read back as
    // 119 or 136.
    EXPECT_NEAR(inside[0], 128, 9);
    EXPECT_NEAR(inside[1], 64, 9);
    EXPECT_EQ(inside[2], 0);
    // Left of the shifted triangle and above its diagonal: background.
    EXPECT_EQ(vxTest::glPixel(1, 4), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(12, 12), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadedDrawTest, TexturedQuadSamplesTheTexels)
{
    Program textured("attribute vec3 vertices;\n"
                     "attribute vec2 uvs;\n"
                     "uniform mat4 modelView;\n"
                     "varying vec2 uv;\n"
                     "void main() { uv = uvs; gl_Position = modelView * vec4(vertices, 1.0); }\n",
                     "precision mediump float;\n"
                     "uniform sampler2D image;\n"
                     "varying vec2 uv;\n"
                     "void main() { gl_FragColor = texture2D(image, uv); }\n",
                     {"vertices", "uvs"});
    // The first row is the one at v = 0, so red and green lie at the bottom of the image and blue
    // and white at the top.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The shader's sampler is never set and keeps its initial value of texture unit 0, so the
    // texture has to be bound on that unit.
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minification filter needs mipmaps, and this texture has only one level. Nearest
    // sampling also keeps the texels from blending, so exact colours can be expected.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const vxGeom::MeshVertex vertices[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const vxGeom::MeshUV uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh = new CompactMesh(4, vertices, nullptr, uvs, nullptr);
    const int indices[] = {0, 1, 2, 0, 2, 3};
    mesh->copyTriangles(2, indices);
    object(alg(1, pass("tex", textured, {"vertices", "uvs"})));
    frame();
    // Each texel fills a block of 8 by 8 pixels, and the four samples lie well inside their
    // blocks.
    EXPECT_EQ(vxTest::glPixel(4, 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(12, 4), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(4, 12), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(vxTest::glPixel(12, 12), (std::vector<int>{255, 255, 255, 255}));
    glDeleteTextures(1, &texture);
}

TEST_F(ShadedDrawTest, PhasesDrawWhatTheirAlgorithmsAllow)
{
    Program plain(kPlainVertex, kPlainFragment, {"vertices"});
    object(alg(1, pass("opaque", plain)));
    object(alg(2, pass("clear", plain), true));
    TestShadingAlg& glow = alg(3, pass("glow", plain));
    // An algorithm marked this way still gets its preFrame, but neither the opaque nor the
    // transparent phase draws it, so the log has no glow.enable.
    glow.mHiddenGlow = true;
    object(glow);
    frame();
    // The double-sided transparent object is drawn twice within one enable: first with front faces
    // culled, so that the far sides come first, then with back faces culled. The opaque one is
    // drawn once without culling.
    EXPECT_EQ(log, "opaque.preFrame clear.preFrame glow.preFrame "
                   "opaque.enable opaque.draw opaque.disable "
                   "clear.enable clear.draw[cullFront] clear.draw[cullBack] clear.disable ");
}

TEST_F(ShadedDrawTest, StatisticsCountEveryMeshDrawnAndWrapInALongSession)
{
    Program plain(kPlainVertex, kPlainFragment, {"vertices"});
    object(alg(1, pass("opaque", plain)));
    // Bring both counts to the largest signed 32-bit value first.
    Stats& stats = Stats::get();
    // The statistics are shared and may already hold counts, so only the difference is added. With
    // 5 triangles counted so far, 0x7FFFFFFA more gives 0x7FFFFFFF.
    stats.addTrianglesDrawn(int(0x7FFFFFFFu - std::uint32_t(stats.trianglesDrawn())));
    stats.addVectorsDrawn(int(0x7FFFFFFFu - std::uint32_t(stats.vectorsDrawn())));
    frame();
    // One triangle of one attribute: three vectors.
    EXPECT_EQ(stats.trianglesDrawn(), 0x80000000u);
    EXPECT_EQ(stats.vectorsDrawn(), 0x80000002u);
}

TEST_F(ShadedDrawTest, SingleSidedOpaqueDrawsPerObjectWithCulling)
{
    Program plain(kPlainVertex, kPlainFragment, {"vertices"});
    TestShadingAlg& single = alg(1, pass("s", plain));
    // Single-sided objects need their own culling state, so each gets a separate enable and
    // disable even though all three share one pass.
    single.mDoubleSided = false;
    object(single);
    object(single).mOpposite = true;
    // A mirroring object keeps its faces by a clockwise front face.
    object(single).mMatrix.m[0][0] = -1.0;
    cache.update();
    draw.drawOpaqueObjects(cache.getGroups(), false);
    EXPECT_EQ(log, "s.enable s.draw[cullBack] s.disable s.enable s.draw[cullFront] s.disable "
                   "s.enable s.draw[cullBack][cw] s.disable ");
    // Culling and winding must be back at their defaults, or whatever is drawn next would lose
    // faces.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(vxTest::glInteger(GL_FRONT_FACE), GL_CCW);
}

TEST_F(ShadedDrawTest, TransparentObjectsGoBackToFront)
{
    Program plain(kPlainVertex, kPlainFragment, {"vertices"});
    TestPass& p = pass("t", plain);
    TestShadingAlg& clear = alg(1, p, true);
    clear.mDoubleSided = false;
    // Created in neither depth order nor its reverse, so the right result can only come from
    // sorting. The view looks along negative z, which makes -10 the farthest.
    TestDrawObject& middle = object(clear, -5.0f);
    TestDrawObject& near = object(clear, -1.0f);
    TestDrawObject& far = object(clear, -10.0f);
    cache.update();
    draw.drawTransparentObjects(cache.getGroups(), false, false);
    // The sweep and the mesh draw each announce the object.
    EXPECT_EQ(p.mObjects, (std::vector<DrawObject*>{&far, &far, &middle, &middle, &near, &near}));
    // One pass enable for consecutive nodes of one single-pass algorithm.
    EXPECT_EQ(log, "t.enable t.draw[cullBack] t.draw[cullBack] t.draw[cullBack] t.disable ");
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    log.clear();
    // Only near is active, so one object is left to draw when the call asks for active ones.
    clear.mPerObject = true;
    near.mActive = true;
    draw.drawTransparentObjects(cache.getGroups(), true, false);
    EXPECT_EQ(log, "t.enable t.draw[cullBack] t.disable ");

    log.clear();
    draw.drawTransparentObjects(cache.getGroups(), false, false);
    // The same three objects shared one enable before; with mPerObject set, each gets its own
    // enable and disable.
    EXPECT_EQ(log, "t.enable t.draw[cullBack] t.disable t.enable t.draw[cullBack] t.disable "
                   "t.enable t.draw[cullBack] t.disable ");
}

TEST_F(ShadedDrawTest, ATransparentPassThatDrawsNothingLeavesTheNextNodeToStartAfresh)
{
    Program plain(kPlainVertex, kPlainFragment, {"vertices"});
    TestPass& p = pass("t", plain);
    // The pass is still enabled and disabled, but it declines to draw.
    p.mWantDraw = false;
    TestShadingAlg& clear = alg(1, p, true);
    object(clear, -5.0f);
    object(clear, -1.0f);
    cache.update();
    draw.drawTransparentObjects(cache.getGroups(), false, false);
    EXPECT_EQ(log, "t.enable t.disable t.enable t.disable ");
    // Two nodes of one algorithm would otherwise share an enable. As the first one drew nothing,
    // the second must not count on its state, so the context is reset for each.
    EXPECT_EQ(draw.mResets, 2);
}

TEST_F(ShadedDrawTest, ActiveOnlySkipsInactiveObjects)
{
    Program plain(kPlainVertex, kPlainFragment, {"vertices"});
    TestPass& p = pass("a", plain);
    TestShadingAlg& shading = alg(1, p);
    shading.mPerObject = true;
    object(shading);
    TestDrawObject& active = object(shading);
    active.mActive = true;
    cache.update();
    draw.drawOpaqueObjects(cache.getGroups(), true);
    // In the opaque phase the object is announced once, and the inactive one must not be announced
    // at all.
    EXPECT_EQ(p.mObjects, (std::vector<DrawObject*>{&active}));
}

}  // namespace
