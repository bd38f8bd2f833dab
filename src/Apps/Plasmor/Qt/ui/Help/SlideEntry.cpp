/*
 * Reads the introduction's slideshow entries by way of HelpEntry and keeps just their identifier
 * and content. One dictionary, loaded on first use, serves both the root entry and the lookups.
 */
#include "Apps/Plasmor/Qt/ui/Help/SlideEntry.h"

#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"

#include <QtDebug>

SlideEntry::SlideEntry(const QVariant& dictionary)
{
    const HelpEntry entry(dictionary);
    mIdentifier = entry.identifier();
    mContent = entry.content();
}

namespace {

// Kept as a dictionary because the lookup walks dictionaries, and a SlideEntry no longer holds the
// one it was made from.
const QVariantMap& slideEntryResource()
{
    static const QVariantMap dictionary = [] {
        QString error;
        QVariantMap read =
            uiHelpPropertyList::readFile(uiHelpResources::path(QStringLiteral("StartupSlideshow.plist")), error);
        if (!error.isEmpty())
            qWarning().noquote() << "The introduction has no slideshows:" << error;
        return read;
    }();
    return dictionary;
}

}  // namespace

const SlideEntry& SlideEntry::rootSlideEntry()
{
    static const SlideEntry root(slideEntryResource());
    return root;
}

// The root comes first, as in a pre-order walk.
std::optional<SlideEntry> SlideEntry::slideEntryWithIdentifier(const QString& identifier)
{
    // Wrapping the root in a list of one lets the same walk test it before its children.
    return slideEntryInContent(QVariantList{slideEntryResource()}, identifier);
}

std::optional<SlideEntry> SlideEntry::slideEntryInContent(const QVariantList& content, const QString& identifier)
{
    std::optional<HelpEntry> found = HelpEntry::helpEntryInContent(content, identifier);
    if (!found)
        return std::nullopt;
    // Copied field by field, since a HelpEntry does not hand out its dictionary.
    SlideEntry entry;
    entry.mIdentifier = found->identifier();
    entry.mContent = found->content();
    return entry;
}
