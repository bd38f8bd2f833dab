/*
 * Checks the JSON text of the metadata by letting Python's json module read it and write it back.
 * The keys come back sorted and the spacing is Python's own, so the expected strings do not depend
 * on how the text was laid out. A text that cannot be read yields an error message instead, which
 * fails the comparison and shows the reason.
 */
#include "Components/Qt/MarketPlace/vxMarketplaceSculptMetadata.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

/// The text as an outside JSON reader sees it: one object, its members
/// written back sorted by key.
QString readByPython(const QString& json)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys\n"
                                                       "d = json.load(sys.stdin)\n"
                                                       "assert isinstance(d, dict)\n"
                                                       "sys.stdout.write(json.dumps(d, sort_keys=True))")});
    python.write(json.toUtf8());
    // json.load reads to the end of its input, so without this Python would wait until the
    // time-out.
    python.closeWriteChannel();
    // The script's assert also ends with a non-zero code, so valid JSON that is not an object
    // fails here too.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Leaves the parent unset, so one test can see its key left out and the other can add it.
vxMarketplaceSculptMetadata uploadMetadata()
{
    vxMarketplaceSculptMetadata metadata;
    metadata.title = QStringLiteral("Robot");
    metadata.description = QStringLiteral("My first");
    metadata.tags = {QStringLiteral("red"), QStringLiteral("blue")};
    metadata.categories = {QStringLiteral("vorn")};
    metadata.appName = QStringLiteral("VORN");
    metadata.version = QStringLiteral("1.0.9");
    return metadata;
}

}  // namespace

TEST(vxMarketplaceSculptMetadata, WritesOneObjectOfStringsWithoutAnEmptyParent)
{
    EXPECT_EQ(readByPython(uploadMetadata().asJSONString()).toStdString(),
              R"({"category": "vorn", "description": "My first", "software": "VORN", "tags": "red,blue", )"
              R"("title": "Robot", "version": "1.0.9"})");
}

TEST(vxMarketplaceSculptMetadata, WritesTheParentAndEscapesAnyText)
{
    vxMarketplaceSculptMetadata metadata = uploadMetadata();
    // json.dumps writes non-ASCII characters as escapes, so the accented letter and the snowman
    // come back in that form.
    metadata.title = QStringLiteral("\"Bob\" \\ caf\u00e9\n\u2603");
    metadata.parentAssetId = QStringLiteral("4711");
    EXPECT_EQ(readByPython(metadata.asJSONString()).toStdString(),
              R"({"category": "vorn", "description": "My first", "parentAssetId": "4711", "software": "VORN", )"
              R"("tags": "red,blue", "title": "\"Bob\" \\ caf\u00e9\n\u2603", "version": "1.0.9"})");
}
