// HelpEntry, one topic of the application's help.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// One entry dictionary of the help resource (Help.plist among the UI
/// resources), whose root dictionary is itself an entry. Every key is
/// optional; a missing one reads as an empty text, or no children.
///
///   "ID"           the identifier every lookup compares, exactly
///   "Type"         "item" (a topic row) or "slide" (a help page): how the
///                  parent opens its children
///   "Title"        the row's text, the title of what the entry opens, the
///                  prompt's first part
///   "Image"        a picture's name: the row's picture, the prompt's icon
///   "Prompt"       the one-line prompt and the row's subtitle
///   "Description"  the long text a leaf's row expands to
///   "Content"      the children, entry dictionaries; a help page's
///                  dictionary has "SlideTitle", "ImageName", "Description"
///
/// Main thread only.
class HelpEntry {
public:
    /// No children: a leaf. The first child's "Type" decides the rest: "item"
    /// makes a group of topics, "slide" a set of help pages; any other is a
    /// fault of the resource, which opens nothing.
    enum class Kind { Leaf, Group, PageSet, Invalid };
    /// The root's index 0, then each entry's position in its parent's content.
    using IndexPath = QList<int>;

    /// Anything but a dictionary makes an entry without fields.
    explicit HelpEntry(const QVariant& dictionary = {});

    QString identifier() const { return text("ID"); }
    QString type() const { return text("Type"); }
    QString title() const { return text("Title"); }
    QString image() const { return text("Image"); }
    QString prompt() const { return text("Prompt"); }
    /// An empty "Prompt" still is one.
    bool hasPrompt() const { return mDictionary.contains(QStringLiteral("Prompt")); }
    QString description() const { return text("Description"); }
    QVariantList content() const { return mDictionary.value(QStringLiteral("Content")).toList(); }
    Kind kind() const;

    /// Made from the help resource on first use and kept for the run; a
    /// missing or malformed resource is reported once and makes a root
    /// without fields.
    static const HelpEntry& rootHelpEntry();

    /// The root when it has the identifier, else the first match of
    /// `helpEntryInContent` over the root's content.
    static std::optional<HelpEntry> helpEntryWithIdentifier(const QString& identifier);
    /// Depth first in pre-order: a parent before its children, the children
    /// in order.
    static std::optional<HelpEntry> helpEntryInContent(const QVariantList& content, const QString& identifier);

    /// {0} for the root, else the path of the first match in the same order
    /// as `helpEntryWithIdentifier`; empty when there is none.
    static IndexPath indexPathForEntryWithIdentifier(const QString& identifier);
    /// The path of the first match below `parentIndexPath`, or empty.
    static IndexPath indexPathForHelpEntryInContent(const QVariantList& content, const QString& identifier,
                                                    const IndexPath& parentIndexPath);

private:
    /// An entry without "ID" matches nothing, not even an empty identifier.
    bool hasIdentifier(const QString& identifier) const
    {
        return mDictionary.contains(QStringLiteral("ID")) && this->identifier() == identifier;
    }
    QString text(const char* key) const { return mDictionary.value(QLatin1String(key)).toString(); }

    QVariantMap mDictionary;
};
