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
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>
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

/// A widget's text as its window shows it: the ground and the ink where the
/// text stands out most, and their contrast. Found when the widget draws
/// the text; seen when the window shows it as drawn, not under something
/// drawn over it (a sheet, a dimming cover, another panel).
struct DrawnText {
    QColor ground;
    QColor text;
    double contrast = 1;
    bool found = false;
    bool seen = false;
};

/// Runs `draw` while the widget shows no text, then puts the text back as
/// it was; a button shows no icon meanwhile either, which would move into
/// the text's place. The widget's signals are held, and the text put back
/// before anything else runs, so the screen never shows the change.
template <class Draw>
void withoutText(QWidget& widget, Draw draw)
{
    const QSignalBlocker quiet(&widget);
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        const QString text = label->text();
        label->setText(QString());
        draw();
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        const QString text = button->text();
        const QIcon icon = button->icon();
        button->setText(QString());
        button->setIcon(QIcon());
        draw();
        button->setIcon(icon);
        button->setText(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
        const QString text = field->text(), placeholder = field->placeholderText();
        const int cursor = field->cursorPosition();
        const bool modified = field->isModified();
        field->setText(QString());
        field->setPlaceholderText(QString());
        draw();
        field->setPlaceholderText(placeholder);
        field->setText(text);
        field->setCursorPosition(cursor);
        field->setModified(modified);
    } else if (auto* box = qobject_cast<QComboBox*>(&widget)) {
        const QString text = box->itemText(box->currentIndex());
        box->setItemText(box->currentIndex(), QString());
        draw();
        box->setItemText(box->currentIndex(), text);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        const QString title = group->title();
        group->setTitle(QString());
        draw();
        group->setTitle(title);
    } else if (qobject_cast<QTextEdit*>(&widget) || qobject_cast<QPlainTextEdit*>(&widget)) {
        // A blank document in the text's place for a moment: the text's own
        // document, with its formats, cursor and undo, is kept whole.
        auto* edit = static_cast<QAbstractScrollArea*>(&widget);
        auto* rich = qobject_cast<QTextEdit*>(&widget);
        auto* plain = qobject_cast<QPlainTextEdit*>(&widget);
        QTextDocument* document = rich ? rich->document() : plain->document();
        const QTextCursor cursor = rich ? rich->textCursor() : plain->textCursor();
        const QPoint scrolled(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
        QObject* owner = document->parent();
        // The editor deletes a document it owns when given another.
        document->setParent(nullptr);
        QTextDocument blank;
        blank.setDefaultFont(document->defaultFont());
        blank.setDocumentMargin(document->documentMargin());
        if (plain) {
            blank.setDocumentLayout(new QPlainTextDocumentLayout(&blank));
            plain->setDocument(&blank);
        } else {
            rich->setDocument(&blank);
        }
        draw();
        if (plain) {
            plain->setDocument(document);
            plain->setTextCursor(cursor);
        } else {
            rich->setDocument(document);
            rich->setTextCursor(cursor);
        }
        document->setParent(owner);
        edit->horizontalScrollBar()->setValue(scrolled.x());
        edit->verticalScrollBar()->setValue(scrolled.y());
    } else {
        draw();
    }
}

/// The text that `widget` draws in `area`, its own coordinates, as its
/// window's `picture` shows it. The text's pixels are those the widget
/// draws differently without its text: frames, bevels and grounds are not
/// the text's, and a shadow drawn with the text is. Each of them, as the
/// window would show it, is the widget's own pixel over what the window
/// shows there without the text; one the window shows otherwise lies under
/// something drawn over the widget. Seen when at least half of the text's
/// pixels show as drawn; its contrast is that of its strongest pixels with
/// the ground just under them, passing over a stray few.
inline DrawnText drawnText(const QImage& picture, QWidget& widget, const QRegion& area)
{
    const qreal ratio = picture.devicePixelRatio();
    QWidget* window = widget.window();
    const QPoint corner = widget.mapTo(window, QPoint());
    const QPoint origin = corner * ratio;
    const auto ownPicture = [&] {
        QImage own(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        own.setDevicePixelRatio(ratio);
        own.fill(Qt::transparent);
        // Only the grounds the widget fills itself: what shows through is its parents'.
        widget.render(&own, QPoint(), QRegion(), QWidget::DrawChildren);
        return own;
    };
    const QImage own = ownPicture();
    QImage ownBare, shownBare;
    withoutText(widget, [&] {
        ownBare = ownPicture();
        shownBare = window->grab(QRect(corner, widget.size())).toImage().convertToFormat(QImage::Format_RGB32);
    });

    DrawnText measured;
    int textPixels = 0;
    std::vector<std::tuple<double, QRgb, QRgb>> shown;
    for (const QRect& rect : area) {
        const QRect scaled = QRect(rect.topLeft() * ratio, rect.size() * ratio) & own.rect() & shownBare.rect();
        for (int y = scaled.top(); y <= scaled.bottom(); ++y)
            for (int x = scaled.left(); x <= scaled.right(); ++x) {
                const QRgb drawn = own.pixel(x, y), bare = ownBare.pixel(x, y);
                const QPoint at = origin + QPoint(x, y);
                if (drawn == bare || !picture.rect().contains(at))
                    continue;
                ++textPixels;
                const QRgb ground = shownBare.pixel(x, y) | 0xff000000u;
                const QRgb inWindow = picture.pixel(at) | 0xff000000u;
                // The widget's pixel over what lies under the widget: the
                // window without the text, less the widget's own ground
                // where that ground lets the one under it through.
                const auto expected = [&](int (*channel)(QRgb)) {
                    const double bareAlpha = qAlpha(bare) / 255.0;
                    const double under =
                        bareAlpha < 1 ? std::clamp((channel(ground) - channel(bare)) / (1 - bareAlpha), 0.0, 255.0)
                                      : 0.0;
                    return channel(drawn) + (1 - qAlpha(drawn) / 255.0) * under;
                };
                if (std::abs(expected(qRed) - qRed(inWindow)) > 4 ||
                    std::abs(expected(qGreen) - qGreen(inWindow)) > 4 ||
                    std::abs(expected(qBlue) - qBlue(inWindow)) > 4)
                    continue;
                shown.emplace_back(contrast(QColor::fromRgb(inWindow), QColor::fromRgb(ground)), inWindow, ground);
            }
    }
    measured.found = textPixels > 0;
    measured.seen = measured.found && 2 * shown.size() >= size_t(textPixels);
    if (!measured.seen)
        return measured;
    const auto nth = shown.begin() + std::ptrdiff_t(std::min<size_t>(8, shown.size()) - 1);
    std::nth_element(shown.begin(), nth, shown.end(), std::greater<>());
    measured.contrast = std::get<0>(*nth);
    measured.text = QColor::fromRgb(std::get<1>(*nth));
    measured.ground = QColor::fromRgb(std::get<2>(*nth));
    return measured;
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
    // An editable box's text is its field's.
    if (const auto* box = qobject_cast<const QComboBox*>(&widget))
        return box->isEditable() ? QString() : box->currentText();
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

/// The texts that their widgets do not draw where they say they are: they
/// cannot be measured.
inline QStringList missing(const std::vector<MeasuredText>& measured)
{
    QStringList found;
    for (const auto& [widget, drawn] : measured)
        if (!drawn.found)
            found << widget;
    return found;
}

}  // namespace contrasttest
