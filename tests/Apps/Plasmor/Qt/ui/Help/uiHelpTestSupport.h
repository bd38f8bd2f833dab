// Small help resources for the help's tests.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace helptest {

/// An entry dictionary; a null text leaves its key out.
inline QVariantMap entry(const QString& id, const QString& type = QStringLiteral("item"),
                         const QVariantList& content = {}, const QString& prompt = QStringLiteral("A prompt"),
                         const QString& description = QStringLiteral("A description"))
{
    QVariantMap dictionary;
    const std::pair<const char*, QString> texts[] = {
        {"ID", id}, {"Type", type}, {"Title", id}, {"Prompt", prompt}, {"Description", description}};
    for (const auto& [key, text] : texts)
        if (!text.isNull())
            dictionary.insert(QLatin1String(key), text);
    if (!content.isEmpty())
        dictionary.insert(QStringLiteral("Content"), content);
    return dictionary;
}

/// A help page.
inline QVariantMap page(const QString& title, const QString& image)
{
    return {{QStringLiteral("Type"), QStringLiteral("slide")},
            {QStringLiteral("SlideTitle"), title},
            {QStringLiteral("ImageName"), image},
            {QStringLiteral("Description"), QStringLiteral("What the page shows, in a sentence or two.")}};
}

/// `count` pages with pictures the help draws.
inline QVariantList pages(int count)
{
    QVariantList list;
    for (int index = 0; index < count; ++index)
        list.append(page(QStringLiteral("Page %1").arg(index), QStringLiteral("HelpPage_Sculpt.png")));
    return list;
}

}  // namespace helptest
