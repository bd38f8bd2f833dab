/*
 * Turns the XML text of a property list into Qt values by recursive descent over a stream reader.
 * The entry points at the end hand the bytes, directly or by way of a size-checked file, to a
 * parser made for that one list. There parse() checks the outer frame, value() chooses by element
 * name, and dictionary() and array() call value() again for what they hold. These methods share
 * the reader's position, so each must leave it on the end tag of what it read. The first failure
 * is kept and empties the whole result.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

class PlistParser {
public:
    explicit PlistParser(const QByteArray& bytes) : mReader(bytes) {}

    /// The root value, whose element is `rootKind` ("dict" or "array").
    QVariant parse(QLatin1String rootKind)
    {
        // When nextTag() itself fails it has already recorded the cause, and the message here is
        // dropped, as fail() keeps the first. This one shows when a tag was found but is the wrong
        // one.
        if (!nextTag() || !mReader.isStartElement() || mReader.name() != QLatin1String("plist")) {
            fail(QStringLiteral("no <plist> element"));
            return {};
        }
        if (!nextTag() || !mReader.isStartElement() || mReader.name() != rootKind) {
            fail(QStringLiteral("the root is not a <%1>").arg(rootKind));
            return {};
        }
        // The root counts as depth 1, so maxDepth includes it.
        QVariant root = value(1);
        if (!mError.isEmpty())
            return {};
        // The tag after the root value has to be the end of the plist element; a start tag here
        // means a second value.
        if (!nextTag() || !mReader.isEndElement()) {
            fail(QStringLiteral("more than one root value"));
            return {};
        }
        // Reads on past the closing tag so that malformed text after it is reported too, not just
        // what stands before it.
        while (!mReader.atEnd())
            mReader.readNext();
        if (mReader.hasError()) {
            fail(mReader.errorString());
            return {};
        }
        return root;
    }

    QString error() const { return mError; }

private:
    // The next start or end tag; text other than white space between tags is
    // an error.
    bool nextTag()
    {
        while (!mReader.atEnd()) {
            switch (mReader.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!mReader.isWhitespace())
                    return fail(QStringLiteral("text outside a value"));
                break;
            // Comments, the XML declaration and the document type are skipped. A reader error also
            // lands here, and atEnd() then ends the loop.
            default:
                break;
            }
        }
        return fail(mReader.hasError() ? mReader.errorString() : QStringLiteral("unexpected end"));
    }

    // The value whose start tag is the current token; ends on its end tag.
    QVariant value(int depth)
    {
        const QStringView name = mReader.name();
        if (name == QLatin1String("dict") || name == QLatin1String("array")) {
            // With maxDepth 32, the 32nd nested container is read and the 33rd refused, before the
            // recursion goes deeper.
            if (depth > uiHelpPropertyList::maxDepth) {
                fail(QStringLiteral("nested deeper than %1").arg(uiHelpPropertyList::maxDepth));
                return {};
            }
            return name == QLatin1String("dict") ? dictionary(depth) : array(depth);
        }
        if (name == QLatin1String("string"))
            return text();
        if (name == QLatin1String("integer")) {
            bool ok = false;
            // Surrounding white space is allowed, so " 12 " gives 12; an empty element, "12.5" or
            // a number too large for 64 bits is an error.
            const qint64 number = text().trimmed().toLongLong(&ok);
            if (!ok && mError.isEmpty())
                fail(QStringLiteral("not an integer"));
            return number;
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const double number = text().trimmed().toDouble(&ok);
            if (!ok && mError.isEmpty())
                fail(QStringLiteral("not a real number"));
            return number;
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool truth = name == QLatin1String("true");
            // text() has to run even for an empty element, since it moves the reader to the end
            // tag. Its result is not trimmed, so even a space inside is refused.
            if (!text().isEmpty() && mError.isEmpty())
                fail(QStringLiteral("a boolean with content"));
            return truth;
        }
        {
            fail(QStringLiteral("unsupported element <%1>").arg(name));
            return {};
        }
    }

    QVariant dictionary(int depth)
    {
        QVariantMap map;
        // The loop stops at the dictionary's own end tag or on a failure of nextTag(); mError
        // tells the two apart afterwards.
        while (nextTag() && mReader.isStartElement()) {
            if (mReader.name() != QLatin1String("key")) {
                fail(QStringLiteral("a dictionary value without a <key>"));
                return {};
            }
            const QString key = text();
            if (!mError.isEmpty())
                return {};
            // text() left the reader on the key's end tag, so the next tag has to open the value;
            // the dictionary's end tag here means a key without one.
            if (!nextTag() || !mReader.isStartElement()) {
                fail(QStringLiteral("the key \"%1\" has no value").arg(key));
                return {};
            }
            QVariant item = value(depth + 1);
            if (!mError.isEmpty())
                return {};
            map.insert(key, std::move(item));
        }
        return mError.isEmpty() ? QVariant(map) : QVariant();
    }

    QVariant array(int depth)
    {
        QVariantList list;
        // As in dictionary(), an end tag closes the array, and an empty array gives an empty list
        // without an error.
        while (nextTag() && mReader.isStartElement()) {
            QVariant item = value(depth + 1);
            if (!mError.isEmpty())
                return {};
            list.append(std::move(item));
        }
        return mError.isEmpty() ? QVariant(list) : QVariant();
    }

    QString text()
    {
        // A child element inside text makes the reader fail instead of being skipped or merged
        // into the string.
        QString content = mReader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (mReader.hasError())
            fail(mReader.errorString());
        return content;
    }

    // Keeps the first failure, with its line.
    bool fail(const QString& what)
    {
        if (mError.isEmpty())
            mError = QStringLiteral("line %1: %2").arg(mReader.lineNumber()).arg(what);
        return false;
    }

    QXmlStreamReader mReader;
    QString mError;
};

QByteArray fileBytes(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    // A file of exactly 1 << 20 = 1048576 bytes still passes. The read below has the same bound,
    // should the file grow in between.
    if (file.size() > uiHelpPropertyList::maxFileSize) {
        error = QStringLiteral("%1: larger than %2 bytes").arg(path).arg(uiHelpPropertyList::maxFileSize);
        return {};
    }
    error.clear();
    return file.read(uiHelpPropertyList::maxFileSize);
}

QVariant readRoot(const QString& path, QLatin1String rootKind, QString& error)
{
    // An empty file is no error at this point; the parser then reports that the document ended too
    // early.
    const QByteArray bytes = fileBytes(path, error);
    if (!error.isEmpty())
        return {};
    PlistParser parser(bytes);
    QVariant root = parser.parse(rootKind);
    error = parser.error();
    if (!error.isEmpty())
        error = QStringLiteral("%1: %2").arg(path, error);
    return root;
}

}  // namespace

QVariantMap uiHelpPropertyList::read(const QByteArray& bytes, QString& error)
{
    PlistParser parser(bytes);
    // After a failure parse() gives an invalid QVariant, which toMap() turns into an empty map.
    QVariantMap root = parser.parse(QLatin1String("dict")).toMap();
    error = parser.error();
    return root;
}

QVariantMap uiHelpPropertyList::readFile(const QString& path, QString& error)
{
    return readRoot(path, QLatin1String("dict"), error).toMap();
}

QVariantList uiHelpPropertyList::readArrayFile(const QString& path, QString& error)
{
    return readRoot(path, QLatin1String("array"), error).toList();
}
