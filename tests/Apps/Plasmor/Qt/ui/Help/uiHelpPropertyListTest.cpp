/*
 * Feeds the help's property list reader valid, malformed and oversized input and checks both of
 * its results: the returned map and the error text. A good read gives the root dictionary and an
 * empty error; a refused one gives an empty map and a message naming the reason. Larger samples
 * come from a corpus folder through readFile, while one-line cases go to read as literals.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a quoted string, since it is joined to the literal beside it. The
// closing slash lets the tests append bare file names.
const QString corpus = QStringLiteral(PLASMOR_TEST_DATA "/HelpPropertyList/corpus/");

TEST(HelpPropertyList, ReadsEveryKindTheHelpUses)
{
    // Starts non-empty, so the check below proves that a successful read clears an old message.
    QString error = QStringLiteral("stale");
    const QVariantMap root = uiHelpPropertyList::readFile(corpus + QStringLiteral("topics.plist"), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(root.value(QStringLiteral("ID")), QVariant(QStringLiteral("Root")));
    EXPECT_EQ(root.value(QStringLiteral("Count")), QVariant(qint64(42)));
    EXPECT_EQ(root.value(QStringLiteral("On")), QVariant(true));
    EXPECT_EQ(root.value(QStringLiteral("Off")), QVariant(false));
    EXPECT_TRUE(root.contains(QStringLiteral("Empty")));
    QString realError;
    EXPECT_EQ(uiHelpPropertyList::read("<plist><dict><key>R</key><real>-2.5e1</real></dict></plist>", realError)
                  .value(QStringLiteral("R")),
              QVariant(-25.0));
    const QVariantList content = root.value(QStringLiteral("Content")).toList();
    // Stops the test here on a wrong size, because content[1] below would otherwise index past the
    // end.
    ASSERT_EQ(content.size(), 2);
    EXPECT_EQ(content[1].toMap().value(QStringLiteral("ID")), QVariant(QStringLiteral("B & C")));
}

// Each failure is reported, with nothing of what was read before it.
TEST(HelpPropertyList, RefusesWhatIsNotAPropertyListOfTheHelp)
{
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"too-deep.plist", "nested deeper than 32"},
        {"truncated.plist", "line 1"},
        {"unsupported.plist", "unsupported element <date>"},
        {"key-without-value.plist", "has no value"},
        {"root-not-dict.plist", "not a <dict>"},
        {"entity-expansion.plist", "line 1"},
        {"missing.plist", "missing.plist"},
    };
    for (const auto& c : cases) {
        // Declared anew for each case, so a message left by the previous file cannot satisfy this
        // one.
        QString error;
        const QVariantMap root = uiHelpPropertyList::readFile(corpus + QLatin1String(c.file), error);
        EXPECT_TRUE(root.isEmpty()) << c.file;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << c.file << ": " << error.toStdString();
    }
    QString error;
    EXPECT_TRUE(
        uiHelpPropertyList::read("<plist><dict><key>A</key><integer>x</integer></dict></plist>", error).isEmpty());
    // The next two reads reuse this string. The three expected texts differ, so a leftover message
    // cannot pass a later check.
    EXPECT_TRUE(error.contains(QLatin1String("not an integer")));
    EXPECT_TRUE(uiHelpPropertyList::read("<plist><dict><key>A</key><real>1.5x</real></dict></plist>", error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("not a real number")));
    EXPECT_TRUE(uiHelpPropertyList::read("<plist><dict/><dict/></plist>", error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("more than one root value")));
}

TEST(HelpPropertyList, RefusesAnOversizedFileUnread)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Help.plist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte past the limit. resize extends the file without the test having to build that much
    // content.
    ASSERT_TRUE(file.resize(uiHelpPropertyList::maxFileSize + 1));
    file.close();
    QString error;
    EXPECT_TRUE(uiHelpPropertyList::readFile(path, error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("larger than"))) << error.toStdString();
}

}  // namespace
