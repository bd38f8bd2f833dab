// The viewer's record, buffers, shaders and ordinary frame.
#include "Zuvoroda/Viewer/MView.h"

#include "Components/GL/vxGLExtensions.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Viewer/MViewBuffers.h"
#include "Zuvoroda/Viewer/MViewLog.h"
#include "Zuvoroda/Viewer/MViewTexture.h"

#include <QFile>
#include <QQuaternion>

#include <cmath>

namespace {

// By slot, as the programs' slot tables hold them.
constexpr const char* uniformNames[26] = {"modelViewMatrix",
                                          "projectionMatrix",
                                          "normalMatrix",
                                          "uSampler",
                                          "uEnvmapSampler",
                                          "hasTexture",
                                          "UseEnvmap",
                                          "useFullMaterial",
                                          "uMaterialAmbientColor",
                                          "uMaterialDiffuseColor",
                                          "uMaterialSpecularColor",
                                          "uMaterialShininess",
                                          "uAmbientColor",
                                          "uLight1Direction",
                                          "uLight1DiffuseColor",
                                          "uLight1SpecularColor",
                                          "uLight2Direction",
                                          "uLight2DiffuseColor",
                                          "uLight2SpecularColor",
                                          "shadowMap",
                                          "shadowMap2",
                                          "lightModelviewProjMatrix",
                                          "lightModelviewProjMatrix2",
                                          "aoMap",
                                          "renderType",
                                          "uScale"};

// The position in this list is the index into mPrograms, so the order has to agree with the
// constants the drawing methods use, such as ProgramSimpleColor.
constexpr const char* programFiles[10] = {
    "ShaderCommon",  "ShaderRender",    "ShaderFull", "ShaderSimpleColor", "ShaderSimpleTexture",
    "shadowMapping", "ShaderNormalMap", "UberShader", "ShaderShadowProj",  "gaussianBlur"};

// These are the unit vectors of (-5, 5, 2) and (5, 5, 2): the length is sqrt(54), about 7.348, so
// 5 / 7.348 gives 0.6804 and 2 / 7.348 gives 0.2722. update() places the two light views at the
// same points, so both have to change together or the shading and the light matrices disagree.
constexpr float light1Direction[3] = {-0.680414f, 0.680414f, 0.272166f};
constexpr float light2Direction[3] = {0.680414f, 0.680414f, 0.272166f};
constexpr float lightDiffuse[3] = {0.5f, 0.5f, 0.5f};
constexpr float lightSpecular[3] = {1, 1, 1};
constexpr float ambientColor[3] = {0.72f, 0.72f, 0.72f};

// A power of two has a single bit set, and subtracting 1 clears it and sets those below: 8 & 7 is
// 0, while 6 & 5 is 4. Zero needs its own test because it would pass the mask.
bool isPowerOfTwo(std::uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

QString shaderSource(const QString& name)
{
    QFile file(Zuvoroda::resourcePath(QStringLiteral("shaders/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Returns 0 on failure with the shader object deleted, so the caller has nothing to release. The
// log is written whenever the driver gives one, since warnings can come with a successful compile
// too.
GLuint compileShader(GLenum type, const QString& source)
{
    GLuint shader = glCreateShader(type);
    const QByteArray text = source.toUtf8();
    const char* data = text.constData();
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0) {
        QByteArray log(std::min(logLength, 1 << 20), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        MVIEW_LOG("Shader compile log[%d]:\n%s", logLength, log.constData());
    }
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Quaternion product, components stored as x, y, z, w. The result turns by r first and then by q,
// so the order matters: update() puts the auto-rotation step on the left to apply it after the
// current rotation. Multiplying by {0, 0, 0, 1} changes nothing.
MView::Quaternion MView::multiply(const Quaternion& q, const Quaternion& r)
{
    return {
        q[3] * r[0] + q[0] * r[3] + q[1] * r[2] - q[2] * r[1], q[3] * r[1] - q[0] * r[2] + q[1] * r[3] + q[2] * r[0],
        q[3] * r[2] + q[0] * r[1] - q[1] * r[0] + q[2] * r[3], q[3] * r[3] - q[0] * r[0] - q[1] * r[1] - q[2] * r[2]};
}

// The GL objects are made before the offscreen render thread is set up. The surface is used here
// and again in the destructor, so it must be ready now and outlive this object.
MView::MView(MViewSurface& view) : mView(view), mUuid(stringWithUUID())
{
    mFullMaterial.ambient = {0.3f, 0.3f, 0.3f, 0};
    mFullMaterial.diffuse = {1, 0, 0, 0};
    mFullMaterial.specular = {0.5f, 0.5f, 0.5f, 0};
    mFullMaterial.specular_exponent = 1;
    setupGL();
    mDate = QDateTime::currentDateTime();
    setupOffscreenRenderThread();
}

// The overlays are shown inside the host's widget, so they are dismissed here rather than left on
// screen. dropRemoteRender is called with mLock held.
MView::~MView()
{
    MVIEW_LOG("dealloc MView");
    clear();
    hideOverlay(mLoadingHUD);
    hideOverlay(mRenderingHUD);
    tearDownGL();
    mMesh = nullptr;
    std::lock_guard<std::mutex> lock(mLock);
    dropRemoteRender();
}

QString MView::stringWithUUID()
{
    return ZuvorodaUUID();
}

// Ends in the loading state, so drawInRect merely clears the frame until setLoading(false), which
// setModel calls when it is done. The environment texture is not made here but by setEnvmap.
void MView::setupGL()
{
    mView.makeCurrent();
    loadShaders();
    glEnable(GL_DEPTH_TEST);
    GLuint buffers[6];
    glGenBuffers(6, buffers);
    mBackgroundVertexBuffer = buffers[0];
    mBackgroundCoordBuffer = buffers[1];
    mRenderVertexBuffer = buffers[2];
    mRenderCoordBuffer = buffers[3];
    mHqVertexBuffer = buffers[4];
    mHqCoordBuffer = buffers[5];
    setQuad(mBackgroundVertexBuffer, mBackgroundCoordBuffer, 1, 1);
    setQuad(mRenderVertexBuffer, mRenderCoordBuffer, 1, 1);
    setQuad(mHqVertexBuffer, mHqCoordBuffer, 1, 1);
    GLuint textures[2];
    glGenTextures(2, textures);
    mBackgroundTexture = textures[0];
    mRenderTexture = textures[1];
    setLoading(true);
}

void MView::tearDownGL()
{
    mView.makeCurrent();
    deleteModelBuffers();
    const GLuint buffers[6] = {mBackgroundVertexBuffer, mBackgroundCoordBuffer, mRenderVertexBuffer,
                               mRenderCoordBuffer,      mHqVertexBuffer,        mHqCoordBuffer};
    glDeleteBuffers(6, buffers);
    const GLuint textures[3] = {mBackgroundTexture, mRenderTexture, mEnvmapTexture};
    glDeleteTextures(3, textures);
    for (Program& program : mPrograms)
        if (program.name)
            glDeleteProgram(program.name);
    mPrograms = {};
}

// Fills two triangles, each vertex holding position and normal in six floats, 36 in all. sx and sy
// shrink the quad around its centre while the texture coordinates stay, so the picture is scaled,
// not cropped.
void MView::setQuad(GLuint vertexBuffer, GLuint coordBuffer, float sx, float sy) const
{
    static constexpr float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    // The second coordinate runs from 0 down to -1 so that a repeating picture has its first row
    // at the top: at y = -0.5 it is -0.25, which wraps to 0.75, three quarters of the way down.
    static constexpr float coords[12] = {0, 0, 1, 0, 1, -1, 0, 0, 1, -1, 0, -1};
    float vertices[36];
    for (int c = 0; c < 6; ++c) {
        const float corner[6] = {corners[c][0] * sx, corners[c][1] * sy, 0, 0, 1, 0};
        std::copy(corner, corner + 6, vertices + 6 * c);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, coordBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof coords, coords, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// A power-of-two picture repeats (the quads' coordinates run
// from 0 to -1), any other is clamped, as GL ES 2 samples nothing else.
void MView::loadTexture(GLuint texture, const void* pixels, std::uint32_t width, std::uint32_t height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter expects mipmaps, and none are uploaded; without this line the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const GLint wrap = isPowerOfTwo(width) && isPowerOfTwo(height) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// The shaders.

bool MView::loadShaders()
{
    // A uniform the linked program does not use gets location -1, which glUniform calls silently
    // ignore. That lets setCamera and setLights fill the same slots for different programs without
    // asking which ones they have.
    for (std::size_t i = 0; i < mPrograms.size(); ++i) {
        mPrograms[i] = {};
        mPrograms[i].name = loadProgram(QString::fromLatin1(programFiles[i]));
        if (mPrograms[i].name)
            for (std::size_t slot = 0; slot < mPrograms[i].uniform.size(); ++slot)
                mPrograms[i].uniform[slot] = glGetUniformLocation(mPrograms[i].name, uniformNames[slot]);
        // A failure of ShaderCommon or ShaderRender stops the loop and leaves the later entries as
        // they were; a failure further on only leaves that program's name at 0.
        if (!mPrograms[i].name && i < 2)
            return false;
    }
    return true;
}

// Builds a program from the .vsh and .fsh files of that name and returns 0 after a failure, with
// the objects created by then deleted. It needs a current GL context, which setupGL arranges
// before loadShaders.
GLuint MView::loadProgram(const QString& name)
{
    const QString vertexSource = shaderSource(name + QStringLiteral(".vsh"));
    const QString fragmentSource = shaderSource(name + QStringLiteral(".fsh"));
    if (vertexSource.isEmpty() || fragmentSource.isEmpty()) {
        MVIEW_LOG("Failed to load vertex shader");
        return 0;
    }
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
    if (!vertexShader) {
        MVIEW_LOG("Failed to compile vertex shader");
        return 0;
    }
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragmentShader) {
        MVIEW_LOG("Failed to compile fragment shader");
        glDeleteShader(vertexShader);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Attribute locations take effect at the next link, so they are bound before glLinkProgram.
    // Fixing them lets the bind methods use the same numbers whichever program is in use.
    glBindAttribLocation(program, AttribPosition, "position");
    glBindAttribLocation(program, AttribNormal, "normal");
    glBindAttribLocation(program, AttribColor, "color");
    glBindAttribLocation(program, AttribTexture, "a_texture");
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (!status) {
        MVIEW_LOG("Failed to link program: %u", program);
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        if (logLength > 0) {
            QByteArray log(std::min(logLength, 1 << 20), '\0');
            glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
            MVIEW_LOG("Program link log:\n%s", log.constData());
        }
        glDeleteProgram(program);
        program = 0;
    }
    // Shaders attached to a linked program are only marked for deletion here and go when the
    // program does.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}

// The answer depends on the GL state at the moment of the call, such as the sampler units and
// bound textures, so it is meaningful only right before a draw with that state.
bool MView::validateProgram(GLuint program)
{
    glValidateProgram(program);
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0) {
        QByteArray log(logLength, '\0');
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        MVIEW_LOG("Program validate log:\n%s", log.constData());
    }
    GLint status = 0;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
    return status != 0;
}

// The model and its look.

void MView::setModel(const vx::Reference<ZuvorodaMesh>& mesh, const _xmaterial_* material)
{
    // Raised before the old buffers go and lowered after the rebuild, so the overlay spans the
    // whole change. A null mesh is allowed: buildGL then just frees the old model.
    setLoading(true);
    mMesh = mesh;
    bool smooth = mesh && mesh->smooth;
    mUseFullMaterial = material != nullptr;
    mUseEnvmap = material && material->envmap;
    if (material) {
        mFullMaterial = *material;
        smooth = material->smooth || smooth;
    }
    buildGL(smooth);
    setLoading(false);
}

// Colours reach the shader as uniforms at each draw, so changing them needs no new buffers.
// Normals are baked into the vertex buffers, so a material whose smooth flag differs from the
// mesh's goes through setModel, which sets both use flags itself. Without a mesh the call does
// nothing and the material is not kept.
void MView::setMaterial(const _xmaterial_* material)
{
    if (!mMesh)
        return;
    if (material) {
        mFullMaterial = *material;
        if (mMesh->smooth == bool(material->smooth)) {
            mUseFullMaterial = true;
            mUseEnvmap = material->envmap;
        } else {
            setModel(mMesh, material);
        }
    } else {
        mUseFullMaterial = false;
        mUseEnvmap = false;
        if (mMesh->smooth)
            setModel(mMesh, nullptr);
    }
    mDraw = true;
}

void MView::updateMaterial(const _xmaterial_& material, bool useFullMaterial)
{
    mFullMaterial = material;
    mUseFullMaterial = useFullMaterial;
    const bool meshSmooth = mMesh && mMesh->smooth;
    // mSmooth tells how the present buffers were built; when the material differs from it, their
    // normals no longer fit.
    if (bool(material.smooth) != mSmooth || meshSmooth)
        buildGL(material.smooth || meshSmooth);
    mUseEnvmap = material.envmap;
    mDraw = true;
}

void MView::setBackgroundColor(const QColor& color)
{
    // Only colours given in red, green and blue (a grey is one); others are ignored.
    if (color != color.toRgb() && color != color.toExtendedRgb())
        return;
    mBgcolor = {float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())};
}

void MView::setBgColorForMaterial()
{
    mBgcolor = {239 / 255.f, 241 / 255.f, 243 / 255.f, 1};
}

void MView::setBackgroundTexture(const _texture_* texture, float aspectRatio)
{
    mDrawBackground = texture && texture->pixel;
    if (!mDrawBackground)
        return;
    mView.makeCurrent();
    loadTexture(mBackgroundTexture, texture->pixel, texture->width, texture->height);
    // The picture keeps its proportions inside the unit square: a width-to-height ratio of 2 gives
    // scales 1 and 0.5, a ratio of 0.5 gives 0.5 and 1.
    if (aspectRatio < 1)
        setQuad(mBackgroundVertexBuffer, mBackgroundCoordBuffer, aspectRatio, 1);
    else
        setQuad(mBackgroundVertexBuffer, mBackgroundCoordBuffer, 1, 1 / aspectRatio);
}

void MView::setEnvmap(const _texture_* texture)
{
    if (!texture || !texture->pixel)
        return;
    MVIEW_LOG("Loading Envmap");
    // The offscreen render is cancelled before mModelLock is taken, in the same order as in
    // buildGL, and the texture is replaced under that lock.
    cancelOffscreenRender();
    std::lock_guard<std::mutex> model(mModelLock);
    mView.makeCurrent();
    if (mEnvmapTexture)
        glDeleteTextures(1, &mEnvmapTexture);
    glGenTextures(1, &mEnvmapTexture);
    loadTexture(mEnvmapTexture, texture->pixel, texture->width, texture->height);
}

std::optional<std::array<double, 3>> MView::getBBox() const
{
    if (!mMesh)
        return std::nullopt;
    return mMesh->getBBox();
}

_texture_* MView::getPOTTextureFromUIImage(const QImage& image)
{
    return MViewTexture::potTexture(image);
}

// The buffers.

void MView::deleteModelBuffers()
{
    // Names and counts are reset along with the GL objects, so a second call does no harm and
    // drawModel finds nothing to draw. The caller must have made the context current.
    if (mColoredVertexBuffer)
        glDeleteBuffers(1, &mColoredVertexBuffer);
    mColoredVertexBuffer = 0;
    mColoredFaceCount = 0;
    for (TexturedBuffer& textured : mTextured) {
        const GLuint buffers[2] = {textured.vertexBuffer, textured.coordBuffer};
        glDeleteBuffers(2, buffers);
        glDeleteTextures(1, &textured.texture);
    }
    mTextured.clear();
    mFaceCount = 0;
}

// Replaces the model's buffers and textures with ones made from mMesh. The old ones are freed
// before the mesh is checked, so a missing, unready or inconsistent mesh leaves an empty model,
// not the previous one. Coloured faces share one interleaved buffer; each textured part gets its
// own texture and pair of buffers, because changing the texture takes a separate draw.
void MView::buildGL(bool smooth)
{
    mSmooth = smooth;
    MVIEW_LOG("build smooth=%d", int(smooth));
    cancelOffscreenRender();
    std::lock_guard<std::mutex> model(mModelLock);
    mView.makeCurrent();
    deleteModelBuffers();
    if (!mMesh)
        return;
    // A mesh still loading, or one whose decoding failed, has nothing
    // trustworthy to draw.
    if (!mMesh->ready()) {
        MVIEW_LOG("mesh not ready: nothing to draw");
        return;
    }
    const ZuvorodaMesh& mesh = *mMesh;
    const std::string disagreement = MViewBuffers::disagreement(mesh);
    if (!disagreement.empty()) {
        MVIEW_LOG("mesh arrays disagree (%s): nothing to draw", disagreement.c_str());
        return;
    }
    const MViewBuffers::Layout layout = MViewBuffers::layout(mesh);
    const std::vector<float> normals = MViewBuffers::cornerNormals(mesh, smooth);
    using MViewBuffers::uploadBatch;

    mColoredFaceCount = std::uint32_t(layout.colored.size());
    const std::size_t coloredBytes = std::size_t(mColoredFaceCount) * MViewBuffers::coloredFloats * sizeof(float);
    MVIEW_LOG("alloc colored buffer (%ld bytes)", long(coloredBytes));
    glGenBuffers(1, &mColoredVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mColoredVertexBuffer);
    // Null data only reserves the storage, which the batches below fill. Converting one batch at a
    // time keeps the scratch memory at uploadBatch triangles however large the mesh is.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(coloredBytes), nullptr, GL_STATIC_DRAW);
    std::vector<float> scratch(std::size_t(uploadBatch) * MViewBuffers::coloredFloats);
    MViewBuffers::forEachBatch(mColoredFaceCount, uploadBatch, [&](std::uint32_t first, std::uint32_t count) {
        MViewBuffers::fillColored(mesh, normals, layout.colored, first, count, scratch.data());
        // Both first and count are in triangles, and coloredFloats is the number of floats in one
        // triangle: a batch starting at triangle 1000 goes to byte 1000 * coloredFloats * 4.
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first) * MViewBuffers::coloredFloats * sizeof(float),
                        GLsizeiptr(count) * MViewBuffers::coloredFloats * sizeof(float), scratch.data());
    });

    std::vector<float> vertexScratch(std::size_t(uploadBatch) * MViewBuffers::texturedFloats);
    std::vector<float> coordScratch(std::size_t(uploadBatch) * MViewBuffers::coordFloats);
    for (const MViewBuffers::Layout::Textured& part : layout.textured) {
        const _material_& material = mesh.m[std::size_t(part.material)];
        TexturedBuffer textured;
        textured.size = std::uint32_t(part.triangles.size());
        glGenTextures(1, &textured.texture);
        loadTexture(textured.texture, material.tex.pixel.data(), material.tex.width, material.tex.height);
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        textured.vertexBuffer = buffers[0];
        textured.coordBuffer = buffers[1];
        glBindBuffer(GL_ARRAY_BUFFER, textured.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textured.size) * MViewBuffers::texturedFloats * sizeof(float), nullptr,
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, textured.coordBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(textured.size) * MViewBuffers::coordFloats * sizeof(float), nullptr,
                     GL_STATIC_DRAW);
        MViewBuffers::forEachBatch(textured.size, uploadBatch, [&](std::uint32_t first, std::uint32_t count) {
            MViewBuffers::fillTextured(mesh, normals, part.triangles, first, count, vertexScratch.data(),
                                       coordScratch.data());
            // glBufferSubData writes to whichever buffer is bound, so the two buffers are bound in
            // turn within each batch.
            glBindBuffer(GL_ARRAY_BUFFER, textured.vertexBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first) * MViewBuffers::texturedFloats * sizeof(float),
                            GLsizeiptr(count) * MViewBuffers::texturedFloats * sizeof(float), vertexScratch.data());
            glBindBuffer(GL_ARRAY_BUFFER, textured.coordBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first) * MViewBuffers::coordFloats * sizeof(float),
                            GLsizeiptr(count) * MViewBuffers::coordFloats * sizeof(float), coordScratch.data());
        });
        mTextured.push_back(textured);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    mFaceCount = mesh.face_count;
    MVIEW_LOG("done building");
}

// The overlays.

void MView::showOverlay(const QString& message, bool loading)
{
    QWidget* parent = mView.overlayParent();
    if (!parent)
        return;
    // Each kind of overlay has one slot; hiding its old occupant first keeps a repeated call from
    // stacking a second overlay.
    QPointer<AlertOverlay>& overlay = loading ? mLoadingHUD : mRenderingHUD;
    hideOverlay(overlay);
    overlay = new AlertOverlay;
    overlay->setMessage(message);
    overlay->setHasSpinner(true);
    overlay->setSpinnerActive(true);
    overlay->showInView(parent);
}

void MView::hideOverlay(QPointer<AlertOverlay>& overlay)
{
    if (!overlay)
        return;
    AlertOverlay* gone = overlay;
    // The slot is emptied before dismissing, so showOverlay can fill it again while the old
    // overlay is still closing. The local pointer keeps the old one reachable until its deletion
    // is scheduled.
    overlay = nullptr;
    if (!gone->isActive()) {
        gone->deleteLater();
        return;
    }
    gone->dismiss([gone] { gone->deleteLater(); });
}

void MView::setLoading(bool loading)
{
    mLoading = loading;
    if (loading) {
        showOverlay(QStringLiteral("Loading 3D Model..."), true);
        return;
    }
    MVIEW_LOG("hide HUD");
    hideOverlay(mLoadingHUD);
}

void MView::setLoadingProgress(float progress)
{
    if (!mLoadingHUD)
        return;
    mLoadingHUD->setHasProgressBar(true);
    mLoadingHUD->setProgressValue(progress);
}

void MView::setRendering(bool rendering, const QString& message)
{
    // The state is recorded even while the loading overlay is up, which takes precedence over
    // opening a second one.
    mRendering = rendering;
    if (mLoadingHUD)
        return;
    if (rendering)
        showOverlay(message.isEmpty() ? QStringLiteral("Rendering...") : message, false);
    else
        hideOverlay(mRenderingHUD);
}

// The frame.

void MView::update(double timeSinceLastUpdate)
{
    // The bounds are kept because aspectModelView uses them when the frame is drawn, so update()
    // has to run before the first full frame.
    mBounds = mView.bounds();
    const double aspect = std::abs(mBounds.width() / mBounds.height());
    mProjectionMatrix.setToIdentity();
    // The shorter side of the view spans 2 * mZoom and the longer one proportionally more, so the
    // model is not stretched: with mZoom 1, an 800 by 400 view shows x from -2 to 2 and y from -1
    // to 1. A larger mZoom makes the model look smaller.
    if (aspect > 1)
        mProjectionMatrix.ortho(-mZoom * float(aspect), mZoom * float(aspect), -mZoom, mZoom, -2, 2);
    else
        mProjectionMatrix.ortho(-mZoom, mZoom, -mZoom / float(aspect), mZoom / float(aspect), -2, 2);

    if (mAutoRotate && !mLoading) {
        // A quarter radian per unit of time, so a full turn takes about 25 units, around the z
        // axis that the matrix below stands upright. A quaternion stores the sine and cosine of
        // half the angle. The high-quality picture would show the old rotation, so it is no longer
        // drawn.
        const double theta = 0.25 * timeSinceLastUpdate;
        mRotq = multiply({0, 0, float(std::sin(theta / 2)), float(std::cos(theta / 2))}, mRotq);
        mDrawHQGLrender = false;
    }
    // Repeated float products drift away from unit length, so the rotation is normalised at each
    // update. A zero quaternion is left alone to avoid dividing by zero.
    const float length =
        std::sqrt(mRotq[0] * mRotq[0] + mRotq[1] * mRotq[1] + mRotq[2] * mRotq[2] + mRotq[3] * mRotq[3]);
    if (length > 0)
        for (float& component : mRotq)
            component /= length;

    QMatrix4x4 turn;
    // The rightmost factor acts first: the model is turned by mRotq, then by -90 degrees about x,
    // which takes (0, 0, 1) to (0, 1, 0), so its z axis points up the screen. QQuaternion takes
    // the scalar first, whereas mRotq stores it last.
    turn.rotate(-90, 1, 0, 0);
    turn.rotate(QQuaternion(mRotq[3], mRotq[0], mRotq[1], mRotq[2]));
    mModelViewMatrix.setToIdentity();
    // The pan stands to the left of the turn, so it moves the model along the screen's axes
    // however it is rotated.
    mModelViewMatrix.translate(float(mPanCurrent.x()), float(mPanCurrent.y()), 0);
    mModelViewMatrix *= turn;
    mNormalMatrix = mModelViewMatrix.normalMatrix();

    mLightModelView.setToIdentity();
    mLightModelView.lookAt(QVector3D(-5, 5, 2).normalized(), {0, 0, 0}, {0, 1, 0});
    mLightModelView *= turn;
    mLightModelView2.setToIdentity();
    mLightModelView2.lookAt(QVector3D(5, 5, 2).normalized(), {0, 0, 0}, {0, 1, 0});
    mLightModelView2 *= turn;
}

// Shrinks a quad along the view's longer side so that it keeps its proportions without a
// projection matrix: 800 by 400 scales x by 1 / 2, and 400 by 800 scales y by 0.5.
QMatrix4x4 MView::aspectModelView() const
{
    const float aspect = float(mBounds.width() / mBounds.height());
    QMatrix4x4 modelView;
    if (aspect > 1)
        modelView.scale(1 / aspect, 1, 1);
    else
        modelView.scale(1, aspect, 1);
    return modelView;
}

// Uniforms go to the program in use, so glUseProgram must come first. Qt stores its matrices
// column by column, as GL expects, hence no transposing.
void MView::setCamera(const Program& program, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                      const QMatrix3x3& normal)
{
    glUniformMatrix4fv(program.uniform[0], 1, GL_FALSE, modelView.constData());
    glUniformMatrix4fv(program.uniform[1], 1, GL_FALSE, projection.constData());
    glUniformMatrix3fv(program.uniform[2], 1, GL_FALSE, normal.constData());
}

void MView::setLights(const Program& program, const _xmaterial_* material)
{
    const auto& u = program.uniform;
    glUniform3fv(u[12], 1, ambientColor);
    glUniform3fv(u[13], 1, light1Direction);
    glUniform3fv(u[14], 1, lightDiffuse);
    glUniform3fv(u[15], 1, lightSpecular);
    glUniform3fv(u[16], 1, light2Direction);
    glUniform3fv(u[17], 1, lightDiffuse);
    glUniform3fv(u[18], 1, lightSpecular);
    if (!material)
        return;
    const _xmaterial_& m = *material;
    glUniform3f(u[8], m.ambient.r, m.ambient.g, m.ambient.b);
    glUniform3f(u[9], m.diffuse.r, m.diffuse.g, m.diffuse.b);
    // Raising to the power 0 gives 1, which would spread a highlight over the whole surface; a
    // black specular colour with exponent 1 switches it off instead.
    if (m.specular_exponent == 0) {
        glUniform3f(u[10], 0, 0, 0);
        glUniform1f(u[11], 1);
    } else {
        glUniform3f(u[10], m.specular.r, m.specular.g, m.specular.b);
        glUniform1f(u[11], m.specular_exponent);
    }
}

void MView::bindColoredAttributes(bool withColor) const
{
    // coloredFloats covers three corners, so a third of it is one vertex. Within a vertex the
    // position takes bytes 0 to 11, the normal 12 to 23, and the colour starts at 24.
    constexpr GLsizei stride = MViewBuffers::coloredFloats / 3 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, mColoredVertexBuffer);
    glEnableVertexAttribArray(AttribPosition);
    glVertexAttribPointer(AttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(AttribNormal);
    glVertexAttribPointer(AttribNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    if (withColor) {
        glEnableVertexAttribArray(AttribColor);
        glVertexAttribPointer(AttribColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    }
}

void MView::bindTexturedAttributes(const TexturedBuffer& textured) const
{
    constexpr GLsizei stride = MViewBuffers::texturedFloats / 3 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, textured.vertexBuffer);
    glEnableVertexAttribArray(AttribPosition);
    glVertexAttribPointer(AttribPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(AttribNormal);
    glVertexAttribPointer(AttribNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    // The texture coordinates lie tightly packed in a second buffer. glVertexAttribPointer
    // remembers the buffer bound when it is called, which is why the binding changes midway.
    glBindBuffer(GL_ARRAY_BUFFER, textured.coordBuffer);
    glEnableVertexAttribArray(AttribTexture);
    glVertexAttribPointer(AttribTexture, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textured.texture);
}

// An array left enabled would still be read by the next draw, even if its buffer holds fewer
// vertices.
void MView::unbindAttributes()
{
    for (GLuint attribute : {AttribPosition, AttribNormal, AttribColor, AttribTexture})
        glDisableVertexAttribArray(attribute);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// With a full material one program draws both kinds of faces and the colour attribute stays off.
// Otherwise coloured faces use ProgramSimpleColor and textured ones ProgramSimpleTexture; camera
// and lights are set again after the switch because uniform values belong to a program.
void MView::drawModel()
{
    const Program* program = &mPrograms[ProgramSimpleColor];
    if (mUseFullMaterial)
        program = &mPrograms[mUseEnvmap ? ProgramCommon : ProgramFull];
    glUseProgram(program->name);
    setCamera(*program, mModelViewMatrix, mProjectionMatrix, mNormalMatrix);
    setLights(*program, mUseFullMaterial ? &mFullMaterial : nullptr);
    if (mUseFullMaterial && mUseEnvmap) {
        // The environment map sits on unit 1, leaving unit 0 to the model's textures. Unit 0 is
        // made active again because later texture binds go to the active unit.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mEnvmapTexture);
        glUniform1i(program->uniform[4], 1);
        glActiveTexture(GL_TEXTURE0);
    }
    if (mColoredFaceCount > 0) {
        bindColoredAttributes(!mUseFullMaterial);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(mColoredFaceCount) * 3);
        unbindAttributes();
    }
    if (!mUseFullMaterial) {
        program = &mPrograms[ProgramSimpleTexture];
        glUseProgram(program->name);
        setCamera(*program, mModelViewMatrix, mProjectionMatrix, mNormalMatrix);
        setLights(*program, nullptr);
        glUniform1i(program->uniform[3], 0);
    }
    for (const TexturedBuffer& textured : mTextured) {
        bindTexturedAttributes(textured);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(textured.size) * 3);
        unbindAttributes();
    }
}

// Only the position is read from the six floats of each vertex, hence the stride of 24 bytes. No
// projection is set; the aspect correction comes in through modelView.
void MView::drawQuad(GLuint vertexBuffer, GLuint coordBuffer, GLuint texture, const QMatrix4x4& modelView)
{
    const Program& program = mPrograms[ProgramRender];
    glUseProgram(program.name);
    glUniformMatrix4fv(program.uniform[0], 1, GL_FALSE, modelView.constData());
    glUniform1i(program.uniform[3], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(AttribPosition);
    glVertexAttribPointer(AttribPosition, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, coordBuffer);
    glEnableVertexAttribArray(AttribTexture);
    glVertexAttribPointer(AttribTexture, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    unbindAttributes();
}

// Draws one of three frames: the bare background colour while loading, the high-quality picture
// once it is wanted and done, or else the live frame, which relies on the matrices that update()
// left.
void MView::drawInRect(const QRect& /*rect*/)
{
    static int frameCounter = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, mView.defaultFramebuffer());
    if (mLoading) {
        glClearColor(mBgcolor[0], mBgcolor[1], mBgcolor[2], mBgcolor[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (mDrawHQGLrender && hqRenderDone()) {
        drawHQPicture();
        return;
    }
    // While a render is pending the picture is not ready: draw as usual and
    // let the pending render go on.
    if (!mDrawHQGLrender)
        startOffscreenRender();
    glClearColor(mBgcolor[0], mBgcolor[1], mBgcolor[2], mBgcolor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    if (mDraw) {
        if (mDrawBackground) {
            // With depth writes off, the background cannot hide the model drawn after it. They
            // have to be on again before the next frame, because glClear leaves the depth buffer
            // alone while the mask is off.
            glDepthMask(GL_FALSE);
            drawQuad(mBackgroundVertexBuffer, mBackgroundCoordBuffer, mBackgroundTexture, aspectModelView());
            glDepthMask(GL_TRUE);
        }
        drawModel();
    } else {
        glEnable(GL_BLEND);
        // These factors suit a picture whose colours are already multiplied by alpha: where alpha
        // is 1 it replaces the cleared background, and where colour and alpha are 0 the background
        // stays.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawQuad(mRenderVertexBuffer, mRenderCoordBuffer, mRenderTexture, aspectModelView());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The depth of a finished frame is never read again.
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    vx_glDiscardFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    // The counter is static, so viewers share it, and frames that returned early do not count.
    if (++frameCounter % 10 == 0)
        mDate = QDateTime::currentDateTime();
}
