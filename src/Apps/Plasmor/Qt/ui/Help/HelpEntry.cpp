/*
 * Wraps the help's dictionaries as entries and searches the tree they form. The root is read once
 * from the property list; both lookups by identifier test it first and then descend through its
 * content, wrapping each child as they reach it. The two walks use the same order, so for a
 * duplicated identifier the entry and the index path still mean the same topic.
 */
#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"

#include <QtDebug>

HelpEntry::HelpEntry(const QVariant& dictionary) : mDictionary(dictionary.toMap()) {}

HelpEntry::Kind HelpEntry::kind() const
{
    const QVariantList children = content();
    if (children.isEmpty())
        return Kind::Leaf;
    // Later children are not looked at, so content of mixed types opens as its first child says.
    const QString firstType = HelpEntry(children.first()).type();
    if (firstType == QLatin1String("item"))
        return Kind::Group;
    if (firstType == QLatin1String("slide"))
        return Kind::PageSet;
    return Kind::Invalid;
}

const HelpEntry& HelpEntry::rootHelpEntry()
{
    // Initialised once even when reading fails: the empty root is kept and the file is not tried
    // again.
    static const HelpEntry root = [] {
        QString error;
        const QVariantMap dictionary =
            uiHelpPropertyList::readFile(uiHelpResources::path(QStringLiteral("Help.plist")), error);
        if (!error.isEmpty())
            qWarning().noquote() << "The help has no topics:" << error;
        return HelpEntry(dictionary);
    }();
    return root;
}

std::optional<HelpEntry> HelpEntry::helpEntryWithIdentifier(const QString& identifier)
{
    const HelpEntry& root = rootHelpEntry();
    if (root.hasIdentifier(identifier))
        return root;
    return helpEntryInContent(root.content(), identifier);
}

std::optional<HelpEntry> HelpEntry::helpEntryInContent(const QVariantList& content, const QString& identifier)
{
    for (const QVariant& dictionary : content) {
        // A child that is no dictionary becomes an entry without fields, which matches nothing and
        // has no children, so the walk passes over it.
        HelpEntry entry(dictionary);
        if (entry.hasIdentifier(identifier))
            return entry;
        if (std::optional<HelpEntry> found = helpEntryInContent(entry.content(), identifier))
            return found;
    }
    return std::nullopt;
}

HelpEntry::IndexPath HelpEntry::indexPathForEntryWithIdentifier(const QString& identifier)
{
    const HelpEntry& root = rootHelpEntry();
    if (root.hasIdentifier(identifier))
        return {0};
    return indexPathForHelpEntryInContent(root.content(), identifier, {0});
}

HelpEntry::IndexPath HelpEntry::indexPathForHelpEntryInContent(const QVariantList& content, const QString& identifier,
                                                               const IndexPath& parentIndexPath)
{
    for (int position = 0; position < content.size(); ++position) {
        const HelpEntry entry(content[position]);
        // The path grows by one position per level: the third child of the root's first child has
        // {0, 0, 2}.
        const IndexPath path = parentIndexPath + IndexPath{position};
        if (entry.hasIdentifier(identifier))
            return path;
        // An empty path can stand for "not found" because a match holds at least its own position.
        if (IndexPath found = indexPathForHelpEntryInContent(entry.content(), identifier, path); !found.isEmpty())
            return found;
    }
    return {};
}
