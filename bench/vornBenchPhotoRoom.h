// The render room's benchmarks share their picture: the tablet's full size,
// 1536 x 2048 pixels, with the figure's render an opaque disc on clear.
#pragma once

#include <QImage>
#include <QPainter>

namespace vornbench {

constexpr int Width = 1536;
constexpr int Height = 2048;
constexpr double Scale = 2.0;

inline QImage figure()
{
    QImage render(Width, Height, QImage::Format_RGBA8888);
    render.fill(Qt::transparent);
    QPainter painter(&render);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 180, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(Width * 0.25, Height * 0.25, Width * 0.5, Height * 0.5));
    return render;
}

}  // namespace vornbench
