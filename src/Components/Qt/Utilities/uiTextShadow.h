// uiTextShadow, a sharp shadow drawn as part of a widget's text.
#pragma once

#include <QColor>
#include <QPointF>

#include <optional>

class QWidget;

/// An offset in the widget's own points, y downwards, and a colour.
struct uiTextShadow {
    QPointF offset;
    QColor colour;
};

/// The widget's text is drawn twice, first at the offset in the shadow's
/// colour. Being part of the text, the shadow scales and moves with the
/// widget wherever it is drawn; a graphics effect, drawn from a picture of
/// the widget at its unscaled size, is misplaced and cut in a scaled view.
/// Covers the text a widget's style draws: labels of plain text, the titles
/// of push and tool buttons, and widgets that draw their titles through
/// their style's drawItemText. Gives the widget a style of its own. Main
/// thread only.
void uiSetTextShadow(QWidget& widget, const uiTextShadow& shadow);

/// The shadow last set on the widget; none when never set.
std::optional<uiTextShadow> uiTextShadowOf(const QWidget& widget);
