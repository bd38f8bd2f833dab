/*
 * Gives a widget's text a shadow through a proxy style that paints the text twice. Setting a
 * shadow records it in two dynamic properties and installs a style shared by equal shadows.
 * Reading it back uses the properties alone.
 */
#include "Components/Qt/Utilities/uiTextShadow.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace {

const char* const shadowOffsetProperty = "uiTextShadowOffset";
const char* const shadowColourProperty = "uiTextShadowColour";

// The application's style with every item text drawn over its shadow.
class TextShadowStyle : public QProxyStyle {
public:
    explicit TextShadowStyle(const uiTextShadow& shadow)
        : QProxyStyle(QApplication::style()->name()), mShadow(shadow)
    {
        // A widget does not own the style set on it, so the application deletes it.
        setParent(qApp);
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        if (!text.isEmpty()) {
            // Restoring keeps the shift and pen off the real text, drawn last to lie on top.
            painter->save();
            painter->translate(mShadow.offset);
            painter->setPen(mShadow.colour);
            painter->drawText(rect, flags, text);
            painter->restore();
        }
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

private:
    uiTextShadow mShadow;
};

// One style for each shadow, shared by its widgets and gone with the
// application.
QStyle* textShadowStyle(const uiTextShadow& shadow)
{
    static QHash<QString, QPointer<QStyle>> styles;
    // Offset (0, 1) in opaque black gives "0,1,ff000000"; alpha counts too.
    const QString key = QStringLiteral("%1,%2,%3")
                            .arg(shadow.offset.x())
                            .arg(shadow.offset.y())
                            .arg(shadow.colour.rgba(), 8, 16, QLatin1Char('0'));
    // A reference, so the assignment below fills the hash's entry; a deleted style reads as null
    // and is made anew.
    QPointer<QStyle>& style = styles[key];
    if (!style)
        style = new TextShadowStyle(shadow);
    return style;
}

}  // namespace

void uiSetTextShadow(QWidget& widget, const uiTextShadow& shadow)
{
    widget.setProperty(shadowOffsetProperty, shadow.offset);
    widget.setProperty(shadowColourProperty, shadow.colour);
    widget.setStyle(textShadowStyle(shadow));
    widget.update();
}

std::optional<uiTextShadow> uiTextShadowOf(const QWidget& widget)
{
    const QVariant offset = widget.property(shadowOffsetProperty);
    // Both properties are set together, so checking one is enough.
    if (!offset.isValid())
        return std::nullopt;
    return uiTextShadow{offset.toPointF(), widget.property(shadowColourProperty).value<QColor>()};
}
