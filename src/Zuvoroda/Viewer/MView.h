// MView, the GL ES 2 viewer of a print-service design: buffers, shaders and
// drawing (MView.cpp), the camera's gestures (MViewGestures.cpp), the
// high-quality offscreen picture (MViewOffscreen.cpp) and the server render
// (MViewServerRender.cpp).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Zuvoroda/Designs/ViewerMaterial.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "Zuvoroda/Mesh/ZuvorodaTexture.h"
#include "Zuvoroda/Viewer/MViewSurface.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

class Design;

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
    QPointF location;       ///< the touch, in view points
    double rotation = 0;    ///< radians, twist
    double scale = 1;       ///< pinch
    QPointF translation;    ///< two-finger move, in view points
};

class MView : public uiHTTPRequestDelegate {
public:
    using Quaternion = std::array<float, 4>; ///< x, y, z, w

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
    void remoteRender(Design& design, MViewRenderDelegate* delegate, int width, int height,
                      const QString& message, unsigned type);
    QString getRenderUrl(const Design& design, int width, int height) const;
    const QString& uuid() const { return mUuid; }

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    // Private members are the implementation's own; the names below are
    // those the public operations rely on.
    MViewSurface& mView;
    QString mUuid;
    vx::Reference<ZuvorodaMesh> mMesh;
    bool mLoading = false;
    bool mRendering = false;
    Quaternion mRotq{1, 0, 0, 0};
    float mZoom = 1;
    QPointF mPanCurrent;
    std::atomic<bool> mAutoRotate{true};
    std::atomic<bool> mDrawHQGLrender{false};
    std::atomic<bool> mDraw{true};
};
