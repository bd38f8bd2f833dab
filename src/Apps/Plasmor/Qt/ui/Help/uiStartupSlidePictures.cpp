/*
 * Paints the introduction's pictures on request, chosen by file name. uiStartupSlidePicture finds
 * the table row and orientation that a name stands for and passes them to slidePicture, which
 * paints on a canvas from uiHelpPictureCanvas. Background, disc, glyph, title and text go down in
 * that order, each over what is already there. The glyph functions only stroke shapes in small
 * units, so the pen, brush and scale must be set before they are called. No picture is kept here
 * between calls.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlidePictures.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// Name and glyph are read as Latin-1 and compared exactly, while title and text are read as UTF-8,
// so only the last two may hold other characters.
struct SlidePage {
    const char* name;   // between "Slide_" and the orientation
    const char* glyph;  // a help glyph, or one of the introduction's own
    const char* title;
    const char* text;
};

// One row answers to two picture names, one for each orientation. Names must differ, since the
// search stops at the first match.
constexpr SlidePage slidePages[] = {
    {"Start1", "Figure", "Welcome to Plasmor",
     "Make a vexling of your own: pose a skeleton, bake it into clay, then sculpt, paint and render it."},
    {"Start2", "Create", "Start from a skeleton",
     "Drag from a joint to grow a limb. Every bone gets a body around it."},
    {"Start3", "Bake", "Bake it", "When the shape is right, bake the skeleton into a mesh ready for detail."},
    {"Start4", "Sculpt", "Sculpt and paint",
     "Push, pull and smooth the surface with the brushes, then paint colour straight onto it."},
    {"Start5", "Projects", "Render and keep",
     "Stage your vexling in the Render room. Every figure is kept in your projects."},
    {"Skeleton1", "Create", "The Create room",
     "Drag from a joint to add a limb; Move, Shape, Pose and Scale change it."},
    {"Skeleton2", "Bake", "Ready to detail?", "Bake turns the skeleton into a mesh for the other rooms."},
    {"Sculpt1", "Sculpt", "The Sculpt room", "Pick a brush, then stroke the figure to shape its surface."},
    {"Sculpt2", "Camera", "Look around", "Drag beside the figure to turn it; pinch to come closer."},
    {"Paint1", "Paint", "The Paint room",
     "Choose a colour on the wheel or from the swatches and paint onto the figure."},
    {"Paint2", "Sculpt", "Size and strength", "The sliders above the tools set how wide and how strong a stroke is."},
    {"Render1", "Render", "The Render room", "Light your vexling and set it before a background."},
    {"Render2", "Projects", "Show it off", "Save the picture or share it from the Render room."},
};

// The introduction's own glyphs, in the help glyphs' 44 x 44 box.

// A standing figure: a head over a body of linked bones.
void slideFigureGlyph(QPainter& painter)
{
    painter.drawEllipse(QPointF(22, 9), 4, 4);
    painter.drawPolyline(QPolygonF({QPointF(12, 19), QPointF(22, 15), QPointF(32, 19)}));
    painter.drawLine(QPointF(22, 15), QPointF(22, 27));
    painter.drawPolyline(QPolygonF({QPointF(15, 38), QPointF(22, 27), QPointF(29, 38)}));
}

// A skeleton's limb and the smooth body it becomes.
void slideBakeGlyph(QPainter& painter)
{
    painter.drawLine(QPointF(8, 22), QPointF(18, 22));
    painter.drawEllipse(QPointF(8, 22), 2.5, 2.5);
    painter.drawEllipse(QPointF(18, 22), 2.5, 2.5);
    painter.drawPolyline(QPolygonF({QPointF(21, 18), QPointF(25, 22), QPointF(21, 26)}));
    // Radii of 6 on a 12 x 12 square make a full circle, centred at (34, 22) and so level with the
    // limb at y = 22.
    painter.drawRoundedRect(QRectF(28, 16, 12, 12), 6, 6);
}

// The introduction's own names are tried first and so win over a help glyph of the same name; any
// other name goes on to uiHelpDrawGlyph.
void slideDrawGlyph(QPainter& painter, const QString& glyph)
{
    if (glyph == QLatin1String("Figure"))
        slideFigureGlyph(painter);
    else if (glyph == QLatin1String("Bake"))
        slideBakeGlyph(painter);
    else
        uiHelpDrawGlyph(painter, glyph);
}

void slideBackground(QPainter& painter, const QSizeF& size)
{
    // Both x values are 0, so the shade runs straight down, and it ends at the picture's own
    // height to reach the bottom edge in either orientation.
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(52, 78, 112));
    shade.setColorAt(1, QColor(24, 24, 28));
    painter.fillRect(QRectF(QPointF(0, 0), size), shade);
}

QPixmap slidePicture(const SlidePage& page, bool landscape)
{
    const QSize size = landscape ? QSize(1024, 768) : QSize(768, 1024);
    return uiHelpPictureCanvas(size, [&page, size](QPainter& painter) {
        slideBackground(painter, size);
        const qreal scale = 6;
        // Everything below hangs from this point. In landscape 768 * 0.36 puts it at y = 276.48,
        // the title starts at 276.48 + 156 + 50 = 482.48, and the text box ends 200 further down
        // at 682.48, still inside the picture.
        const QPointF centre(size.width() / 2.0, size.height() * 0.36);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 28));
        painter.drawEllipse(centre, 26 * scale, 26 * scale);
        painter.save();
        // Moving before scaling keeps the offset in picture pixels: half of the 44-unit box is 22
        // * 6 = 132, so the box's middle lands on the disc's centre.
        painter.translate(centre - QPointF(22 * scale, 22 * scale));
        painter.scale(scale, scale);
        // The scale applies to the pen too, so a width of 2 is drawn 12 pixels wide.
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        slideDrawGlyph(painter, QLatin1String(page.glyph));
        // Drops the scale, so the font sizes and rectangles that follow are in plain pixels.
        painter.restore();

        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(40);
        font.setBold(true);
        painter.setFont(font);
        const qreal top = centre.y() + 26 * scale + 50;
        painter.drawText(QRectF(60, top, size.width() - 120, 60), Qt::AlignCenter, QString::fromUtf8(page.title));
        font.setPixelSize(24);
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 210));
        // Aligned to the top, so one line or several start at the same height; portrait leaves 768
        // - 200 = 568 pixels to wrap in, landscape 824.
        painter.drawText(QRectF(100, top + 80, size.width() - 200, 120), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromUtf8(page.text));
    });
}

QPixmap slideLaunchPicture()
{
    return uiHelpPictureCanvas(QSize(768, 1024), [](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, 768, 1024), QColor(31, 30, 30));
        QFont font = painter.font();
        font.setPixelSize(72);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, 768, 1024), Qt::AlignCenter, QStringLiteral("Plasmor"));
    });
}

}  // namespace

QPixmap uiStartupSlidePicture(const QString& name)
{
    // The launch picture has neither the "Slide_" prefix nor a table row, so it is matched apart
    // from the pages.
    if (name == QLatin1String("Default-Portrait.png"))
        return slideLaunchPicture();
    for (const SlidePage& page : slidePages) {
        // "Paint1" gives the stem "Slide_Paint1", which then takes each orientation's ending; the
        // whole name must match, capitals included.
        const QString stem = QStringLiteral("Slide_") + QLatin1String(page.name);
        if (name == stem + QLatin1String("_Portrait.png"))
            return slidePicture(page, false);
        if (name == stem + QLatin1String("_Landscape.png"))
            return slidePicture(page, true);
    }
    return {};
}
