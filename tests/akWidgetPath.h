// akWidgetPath: a widget named by where it stands, for a check's message.
#pragma once

#include <QString>
#include <QWidget>

/// The widget's names from its window down, each its object name or, for
/// an unnamed one, its class.
inline QString akWidgetPath(const QWidget& widget)
{
    QString path;
    for (const QWidget* view = &widget; view; view = view->parentWidget())
        path.prepend(QLatin1Char('/') + (view->objectName().isEmpty()
                                             ? QString::fromLatin1(view->metaObject()->className())
                                             : view->objectName()));
    return path;
}
