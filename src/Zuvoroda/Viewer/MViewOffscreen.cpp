// The high-quality picture: when the model has stood still for a second, a
// thread of its own draws two shadow maps, a normal-and-depth picture, a
// blurred shadow factor and a final shaded pass offscreen, and the view
// shows that picture until the next movement.
#include "Zuvoroda/Viewer/MView.h"

#include "Zuvoroda/Viewer/MViewBuffers.h"
#include "Zuvoroda/Viewer/MViewLog.h"

#include <QElapsedTimer>

namespace {

// Side of every offscreen texture. Attachments of one framebuffer must share a size in ES 2, and
// its repeating textures need a power of two to be sampled.
constexpr GLsizei hqSize = 1024;

/// Depth textures clamp; the colour ones repeat, as the quads' flipped
/// coordinates (0 to -1) need.
GLuint makeTexture(GLenum format, GLenum type, GLint filter)
{
    const GLint wrap = format == GL_DEPTH_COMPONENT ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // ES 2 wants the internal format to equal the format. The null pointer reserves storage with
    // undefined contents, so each pass clears before drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), hqSize, hqSize, 0, format, type, nullptr);
    return texture;
}

}  // namespace

/// The render thread's own GL objects, made and deleted on it.
struct MView::Offscreen {
    std::unique_ptr<MViewContext> context;
    GLuint framebuffer = 0;
    // All three are textures: the first two hold depth seen from the lights and are sampled by the
    // shadow pass. depthmap holds the camera's depth and is cleared and reused by three passes.
    GLuint depthRenderBuffer = 0, depthRenderBuffer2 = 0, depthmap = 0;
    // hqRenderBuffer is the texture the main thread shows; the others are steps towards it.
    GLuint normalMap = 0, bluredShadowMap = 0, bluredShadowMap2 = 0, combinedShadowMap = 0, hqRenderBuffer = 0;
    GLuint quadVertexBuffer = 0, flippedCoordBuffer = 0, coordBuffer = 0;

    // Needs the context current on the calling thread. The framebuffer stays bound afterwards, and
    // target() relies on that.
    void setup()
    {
        depthRenderBuffer = makeTexture(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
        depthRenderBuffer2 = makeTexture(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
        depthmap = makeTexture(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
        for (GLuint* colour : {&normalMap, &bluredShadowMap, &bluredShadowMap2, &combinedShadowMap, &hqRenderBuffer})
            *colour = makeTexture(GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Two triangles with six floats a corner, a position and then (0, 0, 1). The blur reads
        // the positions with a stride of six floats.
        static constexpr float corners[36] = {-1, -1, 0, 0, 1, 0, 1, -1, 0, 0, 1, 0, 1,  1, 0, 0, 1, 0,
                                              -1, -1, 0, 0, 1, 0, 1, 1,  0, 0, 1, 0, -1, 1, 0, 0, 1, 0};
        // Repeating turns a coordinate of -0.25 into 0.75, so these read a picture top to bottom.
        static constexpr float flipped[12] = {0, 0, 1, 0, 1, -1, 0, 0, 1, -1, 0, -1};
        static constexpr float straight[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        GLuint buffers[3];
        glGenBuffers(3, buffers);
        quadVertexBuffer = buffers[0];
        flippedCoordBuffer = buffers[1];
        coordBuffer = buffers[2];
        glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, flippedCoordBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof flipped, flipped, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, coordBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof straight, straight, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Must run before the context is released, or the deletions would not reach it.
    void tearDown()
    {
        const GLuint textures[8] = {depthRenderBuffer, depthRenderBuffer2, depthmap,          normalMap,
                                    bluredShadowMap,   bluredShadowMap2,   combinedShadowMap, hqRenderBuffer};
        glDeleteTextures(8, textures);
        const GLuint buffers[3] = {quadVertexBuffer, flippedCoordBuffer, coordBuffer};
        glDeleteBuffers(3, buffers);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
    }

    /// Draws into `colour` and `depth` (either may be 0); false when the
    /// driver cannot.
    bool target(GLuint colour, GLuint depth) const
    {
        // Passing 0 detaches what the pass before attached. A texture must not stay attached while
        // a pass samples it, as the result would be undefined.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glViewport(0, 0, hqSize, hqSize);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

// The thread and its condition lock.

void MView::setupOffscreenRenderThread()
{
    // Set without the lock because the thread that shares these does not exist yet.
    mOffscreenRenderRequest = false;
    mOffscreenQueued = 0;
    // Made here, on the main thread, where the view's context lives.
    std::unique_ptr<MViewContext> context = mView.makeSharedContext();
    // The lambda is mutable so that the context's ownership can move on into the routine.
    mOffscreenRenderThread = std::thread(
        [this, context = std::move(context)]() mutable { offscreenRenderThreadRoutine(std::move(context)); });
}

void MView::teardownOffscreenRenderThread()
{
    // Makes a second call harmless once the thread has been joined.
    if (!mOffscreenRenderThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mOffscreenLock);
        // A queued entry without a request is the order to quit: dequeueOffscreenRender returns
        // false and the loop ends. A render in progress sees the queued entry at its next check
        // and stops early.
        mOffscreenRenderRequest = false;
        mOffscreenQueued = 1;
    }
    mOffscreenCondition.notify_all();
    // Joined after the lock is released, since the thread needs that lock to read the order.
    mOffscreenRenderThread.join();
}

void MView::stopOffscreenRender()
{
    mHQrenderTimer.reset();
}

void MView::clear()
{
    // The timer goes first, so it cannot queue a render after the thread has ended.
    stopOffscreenRender();
    teardownOffscreenRenderThread();
}

void MView::startOffscreenRender()
{
    // Comes before the flag is set below, because cancelling clears mDrawHQGLrender.
    cancelOffscreenRender();
    // Replacing the timer restarts the second: calls at 0 and 0.6 s lead to one render, queued at
    // 1.6 s.
    mHQrenderTimer = std::make_unique<QTimer>();
    mHQrenderTimer->setSingleShot(true);
    QObject::connect(mHQrenderTimer.get(), &QTimer::timeout, [this] { enqueueOffscreenRender(); });
    mHQrenderTimer->start(1000);
    mDrawHQGLrender = true;
}

void MView::enqueueOffscreenRender()
{
    MVIEW_LOG("enqueued render in main thread");
    // The flush must go to the view's context, so that its buffer and texture changes are
    // submitted before the sharing context draws with them.
    mView.makeCurrent();
    glFlush();
    std::lock_guard<std::mutex> lock(mOffscreenLock);
    // The order must follow HQScene's fields. Copying lets the main thread go on changing its
    // matrices during the render.
    mHqScene = {mModelViewMatrix, mProjectionMatrix, mLightModelView, mLightModelView2, mNormalMatrix,
                mFullMaterial,    mUseFullMaterial,  mUseEnvmap,      mBgcolor};
    // Queued with a request means render. There is a single place, so a newer scene replaces one
    // not yet taken, and a running render stops in its favour.
    mOffscreenRenderRequest = true;
    mOffscreenQueued = 1;
    mHqRenderDone = false;
    mOffscreenCondition.notify_all();
}

void MView::cancelOffscreenRender()
{
    std::lock_guard<std::mutex> lock(mOffscreenLock);
    // A request with nothing queued tells a running render to stop but does not wake a waiting
    // thread. Clearing the queue also drops a render not yet begun.
    mOffscreenRenderRequest = true;
    mDrawHQGLrender = false;
    mOffscreenQueued = 0;
    mHqRenderDone = false;
}

bool MView::checkOffscreenRender()
{
    std::lock_guard<std::mutex> lock(mOffscreenLock);
    // Dequeuing cleared both values, so either one being set means something happened since this
    // render was taken.
    return mOffscreenQueued != 0 || mOffscreenRenderRequest;
}

bool MView::dequeueOffscreenRender()
{
    std::unique_lock<std::mutex> lock(mOffscreenLock);
    // The predicate covers wake-ups without cause and an entry queued before the wait began.
    mOffscreenCondition.wait(lock, [this] { return mOffscreenQueued == 1; });
    const bool request = mOffscreenRenderRequest;
    mOffscreenRenderRequest = false;
    mOffscreenQueued = 0;
    return request;
}

bool MView::hqRenderDone()
{
    std::lock_guard<std::mutex> lock(mOffscreenLock);
    return mHqRenderDone;
}

void MView::setUpdate()
{
    cancelOffscreenRender();
    mDraw = true;
}

// The thread's whole life: it makes its GL objects, renders one scene per request and deletes the
// objects when told to quit. Without a context it still takes requests, but drops them.
void MView::offscreenRenderThreadRoutine(std::unique_ptr<MViewContext> context)
{
    MVIEW_LOG("offscreen thread init");
    Offscreen gl;
    gl.context = std::move(context);
    const bool current = gl.context && gl.context->makeCurrent();
    if (current) {
        gl.setup();
        // The name is published before anything is drawn; mHqRenderDone tells whether the texture
        // holds a complete picture.
        mHqRenderTexture = gl.hqRenderBuffer;
    } else {
        MVIEW_LOG("no context for the offscreen render");
    }
    while (dequeueOffscreenRender()) {
        MVIEW_LOG("dequeued render in offscreen thread");
        if (!current)
            continue;
        HQScene scene;
        {
            std::lock_guard<std::mutex> lock(mOffscreenLock);
            // Copied under the lock, as the main thread may queue another scene while this one is
            // drawn.
            scene = mHqScene;
        }
        bool complete = false;
        {
            // Held for the whole render, so replacing the model waits until it finishes or notices
            // a cancel. The render's checks take mOffscreenLock inside this lock; taking the two
            // in the opposite order elsewhere could deadlock.
            std::lock_guard<std::mutex> model(mModelLock);
            complete = renderHighQuality(gl, scene);
        }
        if (!complete)
            continue;
        {
            std::lock_guard<std::mutex> lock(mOffscreenLock);
            // Checked again under the lock that sets the flag, otherwise a cancel arriving after
            // the last pass would be overwritten and an outdated picture marked complete.
            if (mOffscreenQueued != 0 || mOffscreenRenderRequest)
                continue;
            mHqRenderDone = true;
        }
        MVIEW_LOG("HQ render done in offscreen thread");
        // Queued to the main thread, because the view is not to be called from here; Qt drops the
        // call if mMainThread has been destroyed.
        QMetaObject::invokeMethod(
            &mMainThread, [this] { mView.unpause(); }, Qt::QueuedConnection);
    }
    if (current) {
        gl.tearDown();
        gl.context->doneCurrent();
    }
    MVIEW_LOG("offscreen thread done");
}

// The passes.

bool MView::syncCancelHighQuality()
{
    // GL calls return before the work is done. Waiting here keeps the check in step with the GPU,
    // and after the last pass it ensures the picture is finished before it is announced.
    glFinish();
    if (!checkOffscreenRender())
        return false;
    MVIEW_LOG("high quality render cancelled");
    return true;
}

bool MView::renderHighQualityTriangles(std::uint32_t count, std::uint32_t batch)
{
    MVIEW_LOG("render %d HQ triangles", int(count));
    for (std::uint32_t first = 0; first < count; first += batch) {
        // Batches count triangles and GL counts vertices. For 12000 triangles in batches of 5000
        // the draws start at vertices 0, 15000 and 30000, the last with 6000 vertices.
        glDrawArrays(GL_TRIANGLES, GLint(first) * 3, GLsizei(std::min(batch, count - first)) * 3);
        glFinish();
        if (checkOffscreenRender()) {
            MVIEW_LOG("triangles rendering interrupted");
            return false;
        }
    }
    return true;
}

// Draws the coloured buffer, then each textured one. A render type of -1 leaves the shader's type
// uniform alone, for programs that do not use it.
bool MView::drawHighQualityModel(const Program& program, bool batched, int renderTypeColored, int renderTypeTextured)
{
    auto drawBound = [&](std::uint32_t count) {
        if (batched)
            return renderHighQualityTriangles(count, MViewBuffers::hqBatch);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(count) * 3);
        return true;
    };
    bool complete = true;
    if (mColoredFaceCount > 0) {
        if (renderTypeColored >= 0)
            glUniform1i(program.uniform[24], renderTypeColored);
        // Type 3 is the one that reads the buffer's corner colours.
        bindColoredAttributes(renderTypeColored == 3);
        complete = drawBound(mColoredFaceCount);
        unbindAttributes();
    }
    if (renderTypeTextured >= 0)
        glUniform1i(program.uniform[24], renderTypeTextured);
    // A cancelled batch also ends the loop over the remaining buffers.
    for (std::size_t i = 0; complete && i < mTextured.size(); ++i) {
        bindTexturedAttributes(mTextured[i]);
        complete = drawBound(mTextured[i].size);
        unbindAttributes();
    }
    return complete;
}

bool MView::renderHighQuality(Offscreen& gl, const HQScene& scene)
{
    QElapsedTimer started;
    started.start();
    // Set afresh each time, since a finished render leaves face culling off.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    auto cancelled = [&] {
        const bool stop = syncCancelHighQuality();
        MVIEW_LOG("time since start = %f", started.elapsed() / 1000.0);
        return stop;
    };
    auto setSceneCamera = [&](const Program& program) {
        setCamera(program, scene.modelView, scene.projection, scene.normal);
    };

    // Normal and depth, for the ambient occlusion.
    if (!gl.target(gl.normalMap, gl.depthmap)) {
        MVIEW_LOG("offscreen framebuffer incomplete");
        return false;
    }
    const Program& normalProgram = mPrograms[ProgramNormalMapping];
    glUseProgram(normalProgram.name);
    setSceneCamera(normalProgram);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawHighQualityModel(normalProgram, false);
    if (cancelled())
        return false;

    // The two lights' depth.
    QMatrix4x4 lightProjection;
    // Both lights see a box from -1.5 to 1.5 across and 2 either way in depth; what lies outside
    // is clipped. The shadow pass must use this same projection for its depths to be comparable.
    lightProjection.ortho(-1.5f, 1.5f, -1.5f, 1.5f, -2, 2);
    const QMatrix4x4 lightMvP = lightProjection * scene.lightModelView;
    const QMatrix4x4 lightMvP2 = lightProjection * scene.lightModelView2;
    const Program& depthProgram = mPrograms[ProgramShadowMapping];
    glUseProgram(depthProgram.name);
    // Drawing the back faces keeps lit surfaces from shadowing themselves through small depth
    // errors.
    glCullFace(GL_FRONT);
    // The colour texture is attached but not written, not even by the clear, so the last picture
    // survives this pass.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const auto& [depth, lightModelView] : {std::pair{gl.depthRenderBuffer, scene.lightModelView},
                                                std::pair{gl.depthRenderBuffer2, scene.lightModelView2}}) {
        gl.target(gl.hqRenderBuffer, depth);
        glUniformMatrix4fv(depthProgram.uniform[0], 1, GL_FALSE, lightModelView.constData());
        glUniformMatrix4fv(depthProgram.uniform[1], 1, GL_FALSE, lightProjection.constData());
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawHighQualityModel(depthProgram, false);
    }
    // Restored before the cancel check, so that an early return does not leave colour writes off.
    glCullFace(GL_BACK);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cancelled())
        return false;

    // The shadow factor seen from the camera.
    gl.target(gl.combinedShadowMap, gl.depthmap);
    const Program& projProgram = mPrograms[ProgramShadowProj];
    glUseProgram(projProgram.name);
    setSceneCamera(projProgram);
    glUniformMatrix4fv(projProgram.uniform[21], 1, GL_FALSE, lightMvP.constData());
    glUniformMatrix4fv(projProgram.uniform[22], 1, GL_FALSE, lightMvP2.constData());
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, gl.depthRenderBuffer);
    // A sampler uniform takes the texture unit's number, here 2, and not the texture's name.
    glUniform1i(projProgram.uniform[19], 2);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, gl.depthRenderBuffer2);
    glUniform1i(projProgram.uniform[20], 3);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The shadow and final passes draw in batches, so a cancel is noticed within a pass and not
    // just at its end.
    if (!drawHighQualityModel(projProgram, true) || cancelled())
        return false;

    // The blur, across then along.
    const Program& blurProgram = mPrograms[ProgramBluring];
    glUseProgram(blurProgram.name);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const QMatrix4x4 identity;
    glUniformMatrix4fv(blurProgram.uniform[0], 1, GL_FALSE, identity.constData());
    glUniform1i(blurProgram.uniform[3], 0);
    struct BlurPass {
        GLuint source, target, coords;
        float sx, sy;
    };
    // The blur is split in two: steps of 1/1024 across into an intermediate texture, then the same
    // along into the final one. The first pass reads flipped coordinates and the second straight
    // ones, so together they flip once.
    for (const BlurPass& pass :
         {BlurPass{gl.combinedShadowMap, gl.bluredShadowMap2, gl.flippedCoordBuffer, 1.f / hqSize, 0},
          BlurPass{gl.bluredShadowMap2, gl.bluredShadowMap, gl.coordBuffer, 0, 1.f / hqSize}}) {
        // No depth is attached, which leaves depthmap untouched; depth testing is already off.
        gl.target(pass.target, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.source);
        glUniform2f(blurProgram.uniform[25], pass.sx, pass.sy);
        glBindBuffer(GL_ARRAY_BUFFER, gl.quadVertexBuffer);
        glEnableVertexAttribArray(AttribPosition);
        glVertexAttribPointer(AttribPosition, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, pass.coords);
        glEnableVertexAttribArray(AttribTexture);
        glVertexAttribPointer(AttribTexture, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        unbindAttributes();
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (cancelled())
        return false;

    // The final shaded picture.
    gl.target(gl.hqRenderBuffer, gl.depthmap);
    glCullFace(GL_BACK);
    glClearColor(scene.bgcolor[0], scene.bgcolor[1], scene.bgcolor[2], scene.bgcolor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Program& uber = mPrograms[ProgramUberShader];
    glUseProgram(uber.name);
    setSceneCamera(uber);
    setLights(uber, scene.useFullMaterial ? &scene.material : nullptr);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, gl.bluredShadowMap);
    glUniform1i(uber.uniform[19], 2);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, gl.normalMap);
    glUniform1i(uber.uniform[23], 4);
    glUniform1i(uber.uniform[3], 0);
    // Without a full material, coloured triangles use type 3 and textured ones type 2. A full
    // material overrides both with 0, or with 1 when it has an environment map; the map is ignored
    // without a full material.
    int coloredType = 3, texturedType = 2;
    if (scene.useFullMaterial && scene.useEnvmap) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mEnvmapTexture);
        glUniform1i(uber.uniform[4], 1);
        coloredType = texturedType = 1;
    } else if (scene.useFullMaterial) {
        coloredType = texturedType = 0;
    }
    // The last unit selected would receive the next texture bound; the sampler in slot 3 reads
    // unit 0.
    glActiveTexture(GL_TEXTURE0);
    if (!drawHighQualityModel(uber, true, coloredType, texturedType))
        return false;
    glDisable(GL_CULL_FACE);
    return !cancelled();
}

void MView::drawHQPicture()
{
    // The view's height must not be zero.
    const double ratio = mBounds.width() / mBounds.height();
    if (ratio >= 1)
        setQuad(mHqVertexBuffer, mHqCoordBuffer, float(ratio), 1);
    else
        setQuad(mHqVertexBuffer, mHqCoordBuffer, 1, float(1 / ratio));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MVIEW_LOG("Draw offscreen render");
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Turned off after the clear, because the mask also stops glClear from clearing depth; it is
    // turned on again below for the next frame.
    glDepthMask(GL_FALSE);
    // The matrix scales the long side down by the factor setQuad was given, and the minus turns
    // the picture over vertically. For 800 x 400 the ratio is 2, setQuad gets 2 and 1, and the
    // scale is 0.5 and -1; for 400 x 800 it gets 1 and 2, and the scale is 1 and -0.5.
    const float o = float(std::abs(ratio));
    QMatrix4x4 modelView;
    if (o > 1)
        modelView.scale(1 / o, -1, 1);
    else
        modelView.scale(1, -o, 1);
    MVIEW_LOG("draw offscreen");
    drawQuad(mHqVertexBuffer, mHqCoordBuffer, mHqRenderTexture, modelView);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFlush();
}
