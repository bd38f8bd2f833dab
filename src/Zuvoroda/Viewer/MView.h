// MView, the GL ES 2 viewer of a print-service design: buffers, shaders and
// drawing (MView.cpp), the camera's gestures (MViewGestures.cpp), the
// high-quality offscreen picture (MViewOffscreen.cpp) and the server render
// (MViewServerRender.cpp).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiAnswerReading.h"
#include "Zuvoroda/Designs/ViewerMaterial.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "Zuvoroda/Mesh/ZuvorodaTexture.h"
#include "Zuvoroda/Viewer/MViewSurface.h"

#include <QColor>
#include <QDateTime>
#include <QGenericMatrix>
#include <QImage>
#include <QMatrix4x4>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class AlertOverlay;
class Design;
class VevodavoDUZODuzirid;

/// Told when a server render arrives.
class MViewRenderDelegate {
public:
    virtual ~MViewRenderDelegate() = default;
    virtual void didRender(Design& design, const QImage& image, unsigned type) = 0;
};

/// The gesture recognisers' state as the viewer reads it; the handlers set
/// rotation, scale and translation back as a recogniser's would be.
struct MViewGesture {
    enum State { Began, Changed, Ended, Cancelled };
    State state = Began;
    QPointF location;     ///< the touch, in view points
    double rotation = 0;  ///< radians, twist
    double scale = 1;     ///< pinch
    QPointF translation;  ///< two-finger move, in view points
};

class MView : public uiHTTPRequestDelegate {
public:
    using Quaternion = std::array<float, 4>;  ///< x, y, z, w

    /// Sets the view up (context current, shaders, quads, loading overlay)
    /// and starts the offscreen render thread.
    explicit MView(MViewSurface& view);
    /// Deletes the GL objects and cancels a running server render.
    ~MView() override;

    // The model and its look.
    void setModel(const vx::Reference<ZuvorodaMesh>& mesh, const _xmaterial_* material = nullptr);
    /// Null clears the full material.
    void setMaterial(const _xmaterial_* material);
    void updateMaterial(const _xmaterial_& material, bool useFullMaterial);
    void setBackgroundColor(const QColor& color);
    void setBgColorForMaterial();
    /// Null turns the background picture off.
    void setBackgroundTexture(const _texture_* texture, float aspectRatio);
    void setEnvmap(const _texture_* texture);
    /// None without a mesh.
    std::optional<std::array<double, 3>> getBBox() const;
    const vx::Reference<ZuvorodaMesh>& mesh() const { return mMesh; }

    // Overlays.
    void setLoading(bool loading);
    void setLoadingProgress(float progress);
    void setRendering(bool rendering, const QString& message = {});
    bool loading() const { return mLoading; }
    bool rendering() const { return mRendering; }

    // The draw loop's two calls.
    void update(double timeSinceLastUpdate);
    void drawInRect(const QRect& rect);

    /// Ends the offscreen work; the owner calls it before letting go.
    void clear();
    bool validateProgram(GLuint program);

    static QString stringWithUUID();
    /// A new record owning its pixels; free it with texture_delete.
    static _texture_* getPOTTextureFromUIImage(const QImage& image);

    // The camera.
    void onOneFingerPanGesture(MViewGesture& gesture);
    void onRotationGesture(MViewGesture& gesture);
    void onPinchGesture(MViewGesture& gesture);
    void onPanGesture(MViewGesture& gesture);
    void onTapGesture(MViewGesture& gesture);
    void touchesBegan();
    void touchesMoved();
    void touchesEnded(Design* design);
    void touchesCancelled();
    /// (x, y) in view points.
    std::array<double, 3> mapToSphere(double x, double y) const;
    void setTransform(float w, float x, float y, float z);
    const Quaternion& rotq() const { return mRotq; }
    float zoom() const { return mZoom; }
    QPointF panCurrent() const { return mPanCurrent; }

    bool autoRotate() const { return mAutoRotate; }
    void setAutoRotate(bool on) { mAutoRotate = on; }
    bool drawHQGLrender() const { return mDrawHQGLrender; }
    void setDrawHQGLrender(bool on) { mDrawHQGLrender = on; }
    bool draw() const { return mDraw; }
    void setDraw(bool on) { mDraw = on; }

    // The high-quality picture and the server render.
    void startOffscreenRender();
    void enqueueOffscreenRender();
    void cancelOffscreenRender();
    /// Render thread: whether the running render is to stop.
    bool checkOffscreenRender();
    void setUpdate();
    /// Width or height 0: the view's, in pixels.
    void remoteRender(Design& design, MViewRenderDelegate* delegate, int width, int height, const QString& message,
                      unsigned type);
    QString getRenderUrl(const Design& design, int width, int height) const;
    const QString& uuid() const { return mUuid; }

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    enum Attribute : GLuint { AttribPosition = 0, AttribNormal = 1, AttribColor = 2, AttribTexture = 3 };
    /// The programs in their order of loading.
    enum ProgramIndex {
        ProgramCommon,
        ProgramRender,
        ProgramFull,
        ProgramSimpleColor,
        ProgramSimpleTexture,
        ProgramShadowMapping,
        ProgramNormalMapping,
        ProgramUberShader,
        ProgramShadowProj,
        ProgramBluring
    };
    struct Program {
        GLuint name = 0;
        std::array<GLint, 26> uniform{};  ///< by slot; -1 where the program has none
    };
    struct TexturedBuffer {
        GLuint vertexBuffer = 0, coordBuffer = 0, texture = 0;
        std::uint32_t size = 0;  ///< triangles
    };
    struct Offscreen;
    /// What a high-quality render draws, taken when it is queued.
    struct HQScene {
        QMatrix4x4 modelView, projection, lightModelView, lightModelView2;
        QMatrix3x3 normal;
        _xmaterial_ material;
        bool useFullMaterial = false, useEnvmap = false;
        std::array<float, 4> bgcolor{};
    };

    /// q applied after r.
    static Quaternion multiply(const Quaternion& q, const Quaternion& r);

    void setupGL();
    void tearDownGL();
    bool loadShaders();
    GLuint loadProgram(const QString& name);
    void buildGL(bool smooth);
    void deleteModelBuffers();
    void setQuad(GLuint vertexBuffer, GLuint coordBuffer, float sx, float sy) const;
    /// RGBA, linear filtering.
    static void loadTexture(GLuint texture, const void* pixels, std::uint32_t width, std::uint32_t height);
    static void setCamera(const Program& program, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                          const QMatrix3x3& normal);
    /// The lights, and the material's shading unless it is null.
    static void setLights(const Program& program, const _xmaterial_* material);
    void bindColoredAttributes(bool withColor) const;
    void bindTexturedAttributes(const TexturedBuffer& textured) const;
    static void unbindAttributes();
    void drawModel();
    void drawQuad(GLuint vertexBuffer, GLuint coordBuffer, GLuint texture, const QMatrix4x4& modelView);
    /// The quad's model-view that keeps a picture's aspect in the view.
    QMatrix4x4 aspectModelView() const;
    void showOverlay(const QString& message, bool loading);
    static void hideOverlay(QPointer<AlertOverlay>& overlay);

    // The offscreen render (MViewOffscreen.cpp).
    void setupOffscreenRenderThread();
    void teardownOffscreenRenderThread();
    void stopOffscreenRender();
    bool dequeueOffscreenRender();
    void offscreenRenderThreadRoutine(std::unique_ptr<MViewContext> context);
    bool renderHighQuality(Offscreen& gl, const HQScene& scene);
    bool syncCancelHighQuality();
    /// Draws the bound buffer's `count` triangles in batches; false when
    /// cancelled.
    bool renderHighQualityTriangles(std::uint32_t count, std::uint32_t batch);
    /// Every triangle with `program`; false when cancelled between batches.
    bool drawHighQualityModel(const Program& program, bool batched, int renderTypeColored = -1,
                              int renderTypeTextured = -1);
    bool hqRenderDone();
    void drawHQPicture();

    // The server render (MViewServerRender.cpp); under mLock.
    void dropRemoteRender();
    /// What a server render's answer may bring: the picture's bytes, and its
    /// sides, weighed from its header before it is decoded away from the
    /// main thread.
    static constexpr qint64 serverRenderLimit = qint64(16) << 20;
    static constexpr int serverRenderMaxSide = 4096;

    MViewSurface& mView;
    QString mUuid;
    vx::Reference<ZuvorodaMesh> mMesh;
    bool mLoading = false;
    bool mRendering = false;
    Quaternion mRotq{1, 0, 0, 0};
    Quaternion mLastRotq{0, 0, 0, 1};
    std::array<double, 3> mStartPosition{0, 0, 0};
    float mZoom = 1;
    QPointF mPanCurrent;
    bool mTwofingersRotation = false;
    std::atomic<bool> mAutoRotate{true};
    std::atomic<bool> mDrawHQGLrender{false};
    std::atomic<bool> mDraw{true};

    std::array<Program, 10> mPrograms;
    QMatrix4x4 mModelViewMatrix, mProjectionMatrix, mLightModelView, mLightModelView2;
    QMatrix3x3 mNormalMatrix;
    QSizeF mBounds;

    std::uint32_t mFaceCount = 0;
    std::uint32_t mColoredFaceCount = 0;
    GLuint mColoredVertexBuffer = 0;
    std::vector<TexturedBuffer> mTextured;
    bool mSmooth = false;

    GLuint mBackgroundVertexBuffer = 0, mBackgroundCoordBuffer = 0, mBackgroundTexture = 0;
    GLuint mHqVertexBuffer = 0, mHqCoordBuffer = 0;
    GLuint mRenderVertexBuffer = 0, mRenderCoordBuffer = 0, mRenderTexture = 0;
    GLuint mEnvmapTexture = 0;
    bool mDrawBackground = false;
    std::array<float, 4> mBgcolor{239 / 255.f, 241 / 255.f, 243 / 255.f, 1};
    _xmaterial_ mFullMaterial;
    bool mUseFullMaterial = false;
    bool mUseEnvmap = false;

    QPointer<AlertOverlay> mLoadingHUD, mRenderingHUD;

    // The offscreen render: the condition lock's state and the thread.
    std::mutex mOffscreenLock;
    std::condition_variable mOffscreenCondition;
    int mOffscreenQueued = 0;
    bool mOffscreenRenderRequest = false;
    std::thread mOffscreenRenderThread;
    std::unique_ptr<QTimer> mHQrenderTimer;
    /// The finished picture, made by the render thread, shown by the main one.
    std::atomic<GLuint> mHqRenderTexture{0};
    /// Runs the render thread's messages on the main thread while the viewer lives.
    QObject mMainThread;
    bool mHqRenderDone = false;  ///< under the lock: the picture is complete
    HQScene mHqScene;            ///< under the lock
    /// Held by the render thread while it draws the model's buffers, by the
    /// main thread while it replaces them.
    std::mutex mModelLock;

    // The server render.
    std::mutex mLock;
    std::unique_ptr<VevodavoDUZODuzirid> mRemoteRenderRequest;
    /// What the render request's answer was made into, away from the main
    /// thread.
    struct ServerPicture;
    uiAnswerReading<ServerPicture> mServerPicture;
    vx::Reference<Design> mRenderDesign;
    MViewRenderDelegate* mRenderDelegate = nullptr;
    unsigned mRenderType = 0;
    QDateTime mDate;
    float mRenderAspectX = 1, mRenderAspectY = 1;
};
