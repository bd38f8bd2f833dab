#include "Zuvoroda/Classes/UI/Editors/CurveViewController.h"

#include "Zuvoroda/Classes/UI/Editors/CurveView.h"
#include "Zuvoroda/Classes/UI/Editors/EditorTouches.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CurveViewController* CurveViewController::curveViewController()
{
    return new CurveViewController;
}

CurveViewController::CurveViewController()
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    auto* layout = new QVBoxLayout(this);
    mCurveView = new CurveView(this);
    mCurveView->setObjectName("curveView");
    layout->addWidget(mCurveView, 1);
    auto* buttons = new QHBoxLayout;
    mRorshachizeButton = new QPushButton(QStringLiteral("Mirror"), this);
    mResetButton = new QPushButton(QStringLiteral("Reset"), this);
    buttons->addStretch(1);
    buttons->addWidget(mRorshachizeButton);
    buttons->addWidget(mResetButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(mRorshachizeButton, &QPushButton::clicked, this, [this] { onPushRorshachize(); });
    connect(mResetButton, &QPushButton::clicked, this, [this] { onPushReset(); });
}

void CurveViewController::viewDidLoad()
{
    ZuvorodaEditorScreen::viewDidLoad();
    mCurveView->initialize();
    mCurveView->setAutoFillBackground(true);
    QPalette palette = mCurveView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    mCurveView->setPalette(palette);
}

void CurveViewController::viewDidAppear()
{
    if (!mDesignExist)
        mCurveView->reset();
    showHintWhenPushed();
}

void CurveViewController::onPushRorshachize()
{
    mCurveView->setDrawRorshachCurves(!mCurveView->drawRorshachCurves());
    if (mCurveView->drawRorshachCurves() && !mCurveView->rorsharized())
        mCurveView->smoothCurve();
    mCurveView->setReadTouch(false);
    mCurveView->update();
}

void CurveViewController::onPushReset()
{
    mCurveView->reset();
}

float CurveViewController::determinant(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return (x1 - x3) * (y2 - y3) - (y1 - y3) * (x2 - x3);
}

namespace {

struct Normal {
    float x = 0, y = 0;
};

/// A zero-length vector stays zero: repeated points give no direction.
Normal unit(float x, float y)
{
    const float length = std::hypot(x, y);
    return length > 0 ? Normal{x / length, y / length} : Normal{};
}

/// The normal of the directed segment from a to b.
Normal segmentNormal(QPointF a, QPointF b)
{
    return unit(float(b.y() - a.y()), -float(b.x() - a.x()));
}

}  // namespace

CurveViewController::Outline CurveViewController::outline(const QList<QPointF>& fullCurve, const QSizeF& bounds)
{
    const double halfW = bounds.width() / 2, halfH = bounds.height() / 2;
    QList<QPointF> points;
    for (const QPointF& point : fullCurve)
        points << QPointF(float((point.x() - halfW) / halfW), float((point.y() - halfH) / halfH));

    Outline made;
    const qsizetype count = points.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF p = points[i == 0 ? count - 1 : i - 1], c = points[i], s = points[i + 1 == count ? 0 : i + 1];
        for (int copy = 0; copy < 3; ++copy)
            made.curve.insert(made.curve.end(), {float(c.x()), float(c.y())});

        const Normal in = segmentNormal(p, c), out = segmentNormal(c, s);
        const Normal average = unit((in.x + out.x) / 2, (in.y + out.y) / 2);
        const bool end = i == 0 || i == count - 1;
        const bool corner =
            end || determinant(float(p.x()), float(p.y()), float(c.x()), float(c.y()), float(s.x()), float(s.y())) > 0;
        const Normal three[3] = {corner ? in : average, average, corner ? out : average};
        for (const Normal& normal : three)
            made.normals.insert(made.normals.end(), {normal.x, normal.y});
    }
    return made;
}

void CurveViewController::navigationButtonClicked()
{
    mDesignExist = true;
    // A quarter built earlier is used unchanged until a reset.
    if (!mCurveView->rorsharized())
        mCurveView->smoothCurve();
    const Outline result = outline(mCurveView->fullCurve(), mCurveView->size());
    if (mDelegate)
        mDelegate->curveViewControllerDidFinishWithCurve(*this, result.curve, result.normals, QImage());
}

QList<QPointF> CurveViewController::toCurveView(const QList<QPointF>& points) const
{
    QList<QPointF> mapped;
    for (const QPointF& point : points)
        mapped << mCurveView->mapFrom(this, point);
    return mapped;
}

bool CurveViewController::event(QEvent* event)
{
    if (const std::optional<EditorTouches> touches = editorTouches(*event)) {
        if (touches->phase == EditorTouches::Began)
            mCurveView->touchesBegan(toCurveView(touches->points));
        else if (touches->phase == EditorTouches::Moved)
            mCurveView->touchesMoved(toCurveView(touches->points));
        return true;
    }
    return ZuvorodaEditorScreen::event(event);
}

void CurveViewController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mCurveView->touchesBegan(toCurveView({event->position()}));
}

void CurveViewController::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        mCurveView->touchesMoved(toCurveView({event->position()}));
}
