// How readable a window's texts are where they are drawn: each visible text
// is measured against its ground in a picture of its window, so grounds
// that parents, style sheets or pictures paint count as the user sees them.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegion>
#include <QStringList>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace contrasttest {

/// The relative luminance of a colour on screen.
inline double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

/// The contrast ratio of two colours, 1 to 21.
inline double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

/// The ground and the text found where a widget draws its text, and their
/// contrast; not seen when the widget draws no text or something drawn over
/// it hides the text.
struct DrawnText {
    QColor ground;
    QColor text;
    double contrast = 1;
    bool seen = false;
};

/// The text that `widget` draws in `area`, its own coordinates, as its
/// window's `picture` shows it. The ground is the commonest colour there,
/// give or take a gradient; the ink is what the widget itself draws in
/// another colour, and the text's colour is the colour it is drawn in, as
/// painted before its edges blend with the ground. Ink that the window shows
/// otherwise lies under something drawn over the widget (a sheet, a dimming
/// cover, another panel). Frames, bevels and a shadow drawn under the text
/// are ink too, but the text stands out further; the odd stray pixel is
/// passed over. No ink: the widget draws no text now.
inline DrawnText drawnText(const QImage& picture, QWidget& widget, const QRegion& area)
{
    const qreal ratio = picture.devicePixelRatio();
    const QPoint origin = widget.mapTo(widget.window(), QPoint()) * ratio;
    QImage own(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    own.setDevicePixelRatio(ratio);
    own.fill(Qt::transparent);
    // Only the grounds the widget fills itself: what shows through is its parents'.
    widget.render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
    // Each pixel as the window shows it and as the widget draws it; the
    // grounds counted in bins wide enough to take in a gradient's steps.
    std::vector<std::pair<QRgb, QRgb>> pixels;
    QHash<QRgb, std::pair<int, QRgb>> bins;
    for (const QRect& rect : area) {
        const QRect scaled = QRect(rect.topLeft() * ratio, rect.size() * ratio) & own.rect();
        for (int y = scaled.top(); y <= scaled.bottom(); ++y)
            for (int x = scaled.left(); x <= scaled.right(); ++x) {
                const QPoint at = origin + QPoint(x, y);
                if (!picture.rect().contains(at))
                    continue;
                const QRgb shown = picture.pixel(at) | 0xff000000u;
                pixels.emplace_back(shown, own.pixel(x, y));
                auto& bin = bins[shown & 0xfff0f0f0u];
                if (bin.first++ == 0)
                    bin.second = shown;
            }
    }
    DrawnText found;
    if (pixels.empty())
        return found;
    const auto commonest = std::max_element(bins.cbegin(), bins.cend(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
    found.ground = QColor::fromRgb(commonest->second);
    found.text = found.ground;
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    // The widget's pixel over the ground, as the window would show it.
    const auto over = [ground = commonest->second](QRgb drawn) {
        const int alpha = qAlpha(drawn);
        const auto mix = [alpha](int top, int under) { return top + under * (255 - alpha) / 255; };
        return qRgb(mix(qRed(drawn), qRed(ground)), mix(qGreen(drawn), qGreen(ground)),
                    mix(qBlue(drawn), qBlue(ground)));
    };
    // As many pixels as the smallest text draws in its full colour.
    const size_t strongest = 8;
    size_t inkDrawn = 0;
    std::vector<std::pair<double, QRgb>> ink;
    for (const auto& [shown, drawn] : pixels) {
        const QColor colour = QColor::fromRgb(qUnpremultiply(drawn) | 0xff000000u);
        if (qAlpha(drawn) < 96 || contrast(found.ground, colour) <= 1.1)
            continue;
        ++inkDrawn;
        if (near(shown, over(drawn)))
            ink.emplace_back(contrast(found.ground, colour), colour.rgb());
    }
    // A few pixels are an edge or a speck: no text is drawn, or none shows.
    if (ink.size() < strongest || ink.size() < inkDrawn / 2)
        return found;
    found.seen = true;
    const auto nth = ink.begin() + std::ptrdiff_t(strongest - 1);
    std::nth_element(ink.begin(), nth, ink.end(), std::greater<>());
    found.contrast = nth->first;
    found.text = QColor::fromRgb(nth->second);
    return found;
}

/// The text a widget shows, empty when it shows none.
inline QString shownText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget))
        return edit->toPlainText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        return edit->toPlainText();
    if (const auto* box = qobject_cast<const QComboBox*>(&widget))
        return box->currentText();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        return group->title();
    return {};
}

/// Where the widget's text may be drawn, in its own coordinates; empty
/// when the widget shows only its icon. A button's icon is left out: its
/// picture is no text.
inline QRect textArea(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->contentsRect();
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (!button || button->icon().isNull())
        return widget.rect();
    QRect area = widget.rect();
    const QSize icon = button->iconSize();
    if (const auto* tool = qobject_cast<const QToolButton*>(&widget)) {
        switch (tool->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly:
            return {};
        case Qt::ToolButtonTextOnly:
            return area;
        case Qt::ToolButtonTextUnderIcon:
            area.setTop(std::min(area.bottom(), icon.height()));
            return area;
        default:
            break;
        }
    }
    // The icon stands before the text, the two centred together.
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    area.setLeft(std::clamp((widget.width() - icon.width() - text) / 2 + icon.width(), icon.width(), area.right()));
    return area;
}

/// A text as measured: its widget's class, name and text, and how it is drawn.
struct MeasuredText {
    QString widget;
    DrawnText drawn;
};

/// Every visible text in the windows of `roots` where it is drawn. Widgets
/// for which `skip` holds are passed over with their children, and so are
/// disabled ones: the text of a control that cannot be used now need not
/// stand out.
template <class Skip>
std::vector<MeasuredText> measureTexts(const QList<QWidget*>& roots, Skip skip)
{
    QHash<QWidget*, QImage> pictures;
    std::vector<MeasuredText> measured;
    for (QWidget* root : roots) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* widget : widgets) {
            const QString text = shownText(*widget);
            if (text.trimmed().isEmpty() || !widget->isVisible() || !widget->isEnabled())
                continue;
            bool skipped = false;
            for (QWidget* up = widget; up && !skipped; up = up->parentWidget())
                skipped = skip(*up);
            if (skipped)
                continue;
            const QRegion shown = widget->visibleRegion() & textArea(*widget);
            if (shown.isEmpty())
                continue;
            QWidget* window = widget->window();
            if (!pictures.contains(window))
                pictures.insert(window, window->grab().toImage());
            measured.push_back({QStringLiteral("%1 \"%2\" \"%3\"")
                                    .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                         text.left(60).simplified()),
                                drawnText(pictures[window], *widget, shown)});
        }
    }
    return measured;
}

/// The texts seen with a contrast below `least`, with their colours.
inline QStringList unreadable(const std::vector<MeasuredText>& measured, double least = 4.5)
{
    QStringList found;
    for (const auto& [widget, drawn] : measured)
        if (drawn.seen && drawn.contrast < least)
            found << QStringLiteral("%1: %2 : 1, %3 on %4")
                         .arg(widget)
                         .arg(drawn.contrast, 0, 'f', 2)
                         .arg(drawn.text.name(), drawn.ground.name());
    return found;
}

/// How the texts look, to tell when a screen has stopped moving.
inline QStringList appearance(const std::vector<MeasuredText>& measured)
{
    QStringList looks;
    for (const auto& [widget, drawn] : measured)
        looks << QStringLiteral("%1 %2 %3").arg(widget).arg(drawn.seen).arg(drawn.contrast, 0, 'f', 1);
    return looks;
}

}  // namespace contrasttest
