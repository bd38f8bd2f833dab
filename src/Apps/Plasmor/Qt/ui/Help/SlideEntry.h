// SlideEntry, one entry of the introduction slideshows' resource.
#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

/// One entry dictionary of StartupSlideshow.plist among the UI resources,
/// whose root dictionary is itself an entry:
///
///   "ID"       the slideshow's identifier, compared exactly
///   "Content"  a slideshow's pages in order, or a grouping's further
///              entries; a page is a dictionary naming two pictures,
///              "portrait" and "landscape"
///
/// The resource shares the help's entry layout, so lookups are the help's.
/// Main thread only.
class SlideEntry {
public:
    /// Anything but a dictionary makes an entry without fields.
    explicit SlideEntry(const QVariant& dictionary = {});

    QString identifier() const { return mIdentifier; }
    QVariantList content() const { return mContent; }

    /// Made from the resource on first use and kept for the run; a missing
    /// or malformed resource is reported once and makes a root without fields.
    static const SlideEntry& rootSlideEntry();
    /// The root when it has the identifier, else the first match of
    /// `slideEntryInContent` over the root's content.
    static std::optional<SlideEntry> slideEntryWithIdentifier(const QString& identifier);
    /// Depth first in pre-order.
    static std::optional<SlideEntry> slideEntryInContent(const QVariantList& content, const QString& identifier);

private:
    QString mIdentifier;
    QVariantList mContent;
};
