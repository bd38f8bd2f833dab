// CurveViewController, the curve editor: the user draws a quarter profile
// on a CurveView, and the closed four-fold outline goes back, normalised
// and with three normals per point, to the row that opened the editor.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <vector>

class CurveView;
class CurveViewController;
class QPushButton;

class CurveViewControllerDelegate {
public:
    virtual ~CurveViewControllerDelegate() = default;
    /// `curve`: x, y of each outline point three times over; `normals`:
    /// three unit normals per point; the image is always null.
    virtual void curveViewControllerDidFinishWithCurve(CurveViewController& controller, const std::vector<float>& curve,
                                                       const std::vector<float>& normals, const QImage& curveImage) = 0;
};

class CurveViewController : public ZuvorodaEditorScreen {
public:
    /// The scene "curveViewController": the surface with a four-fold toggle
    /// and a reset button under it.
    static CurveViewController* curveViewController();

    /// Not owned: the delegate outlives the screen or clears itself.
    CurveViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(CurveViewControllerDelegate* delegate) { mDelegate = delegate; }
    CurveView* curveView() const { return mCurveView; }
    QPushButton* rorshachizeButton() const { return mRorshachizeButton; }
    QPushButton* resetButton() const { return mResetButton; }

    /// A result was delivered since the last memory warning: the drawing
    /// is kept when the screen shows again.
    bool designExist() const { return mDesignExist; }
    void didSelectDesign(const vx::Reference<Design>& design) { selectDesignWithHint(design); }
    /// Flips the four-fold display; touches stay off until a reset.
    void onPushRorshachize();
    void onPushReset();
    void navigationButtonClicked() override;
    void didReceiveMemoryWarning() { mDesignExist = false; }

    /// The orientation of three points: (x1 - x3)(y2 - y3) - (y1 - y3)(x2 - x3).
    static float determinant(float x1, float y1, float x2, float y2, float x3, float y3);

    struct Outline {
        std::vector<float> curve, normals;
    };
    /// The outline normalised to -1 .. 1 over `bounds` (y downward), each
    /// point's x, y three times, and per point either split normals (in,
    /// average, out) at a corner or the average three times where smooth;
    /// the first and last points are always corners.
    static Outline outline(const QList<QPointF>& fullCurve, const QSizeF& bounds);

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CurveViewController();
    /// Touches on the screen around the surface go to the surface.
    QList<QPointF> toCurveView(const QList<QPointF>& points) const;

    CurveViewControllerDelegate* mDelegate = nullptr;
    CurveView* mCurveView = nullptr;
    QPushButton* mRorshachizeButton = nullptr;
    QPushButton* mResetButton = nullptr;
    bool mDesignExist = false;
};
