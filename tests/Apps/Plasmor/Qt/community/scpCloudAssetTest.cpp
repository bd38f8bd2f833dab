/*
 * Feeds JSON, parsed to a map, into an asset record and checks which fields it then holds. The
 * short form goes in through the constructor and the long form through
 * extendAssetWithRichAssetInfo on the same object, so the order of the two decides what is kept
 * when both carry a key. Optional fields must stay empty, not take a default, when their value is
 * missing or of a type that cannot be read.
 */
#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

/// As the community client hands answers on.
QVariantMap json(const char* text)
{
    // Text that does not parse, or whose top level is not an object, ends up as an empty map.
    return QJsonDocument::fromJson(QByteArray(text)).toVariant().toMap();
}

}  // namespace

TEST(scpCloudAsset, ReadsTheShortFormOfAnAssetPage)
{
    // The values vary in type on purpose: the public flag is the text "true", the favourite flag
    // the number 1, and the artist's number is read as text. The doubled backslashes are JSON
    // escapes for single ones, and these must come out as forward slashes.
    const scpCloudAsset asset(json(R"({"ASSET_ID": 512, "ASSET_NAME": "Robot", "IS_GALLERY_ASSET": "true",
        "CANONICAL_SEO_URL": "https://x/robot", "ARTIST_ID": 77, "THUMBNAIL_FILE": "a\\b\\c.png",
        "IS_MEMBER_FAVORITE": 1})"));
    EXPECT_EQ(asset.assetType(), DashboardAsset::Cloud);
    EXPECT_EQ(asset.assetId(), 512);
    EXPECT_EQ(asset.name(), QStringLiteral("Robot"));
    EXPECT_TRUE(asset.isPublic());
    EXPECT_EQ(asset.assetURL(), QStringLiteral("https://x/robot"));
    EXPECT_EQ(asset.artistId(), QStringLiteral("77"));
    EXPECT_EQ(asset.thumbnailURL(), QStringLiteral("a/b/c.png"));
    EXPECT_TRUE(asset.isMemberFavorite());
    // These two come with the long form, which has not been given yet.
    EXPECT_FALSE(asset.assetDescription());
    EXPECT_FALSE(asset.largeThumbnail());
}

TEST(scpCloudAsset, TakesANumberAsTextAndLeavesValuesOfOtherTypesAbsent)
{
    struct Case {
        const char* name;
        std::optional<QString> expected;
    };
    for (const Case& c : {Case{"2013", QStringLiteral("2013")}, Case{"2.5", QStringLiteral("2.5")},
                          Case{R"("Zo\u00eb")", QStringLiteral("Zo\u00eb")}, Case{"[1, 2]", std::nullopt},
                          Case{R"({"a": 1})", std::nullopt}, Case{"null", std::nullopt}, Case{"true", std::nullopt}}) {
        // The case is spliced in as JSON source, so a string brings its own quotes. The same value
        // goes under one key of the short form and two of the long form, to show that they follow
        // one rule.
        const QByteArray text = QByteArray(R"({"ASSET_NAME": )") + c.name + R"(, "DESCRIPTION": )" + c.name +
                                R"(, "KEYWORDS": )" + c.name + "}";
        scpCloudAsset asset(json(text.constData()));
        asset.extendAssetWithRichAssetInfo(json(text.constData()));
        EXPECT_EQ(asset.name(), c.expected) << c.name;
        EXPECT_EQ(asset.assetDescription(), c.expected) << c.name;
        EXPECT_EQ(asset.keywords(), c.expected) << c.name;
    }
    // Wrong types everywhere: nothing is read, nothing breaks.
    scpCloudAsset asset(json(R"({"ASSET_ID": "x", "CANONICAL_SEO_URL": 3, "THUMBNAIL_FILE": [], "ARTIST_ID": {},
        "IS_MEMBER_FAVORITE": [true]})"));
    // Each value is wrong in its own way: text or an object where a list or record is read, "many"
    // and 1.5 where a whole number is needed. The date and the page address, unlike the name, do
    // not accept a number as text.
    asset.extendAssetWithRichAssetInfo(json(R"({"ARTIST": "Bob", "FAVORITED_BY": {}, "FAVORITE_COUNT": "many",
        "COMMENT_COUNT": 1.5, "THUMBNAILS": {"THUMBNAIL": {"LARGE": "x"}}, "DATE_SUBMITTED": 2013})"));
    EXPECT_FALSE(asset.assetId());
    EXPECT_FALSE(asset.assetURL());
    EXPECT_FALSE(asset.thumbnailURL());
    EXPECT_FALSE(asset.artistId());
    EXPECT_FALSE(asset.isMemberFavorite());
    EXPECT_FALSE(asset.avatar());
    EXPECT_FALSE(asset.favoritedByList());
    EXPECT_FALSE(asset.favoriteCount());
    EXPECT_FALSE(asset.commentCount());
    EXPECT_FALSE(asset.largeThumbnail());
    EXPECT_FALSE(asset.assetDate());
}

TEST(scpCloudAsset, TheLongFormKeepsTheShortFormsNameButAlwaysSetsThePublicFlag)
{
    scpCloudAsset asset(json(R"({"ASSET_ID": 5, "ASSET_NAME": "Short", "IS_GALLERY_ASSET": true,
        "CANONICAL_SEO_URL": "short-url"})"));
    asset.extendAssetWithRichAssetInfo(json(R"({"ASSET_ID": 6, "ASSET_NAME": "Long", "IS_GALLERY_ASSET": false,
        "CANONICAL_SEO_URL": "long-url", "DESCRIPTION": "About", "ARTIST": {"AVATAR": "av.png",
        "ARTIST_NAME": "Bob"}, "DATE_SUBMITTED": "2013-01-02", "FAVORITED_BY": [{"ID": 1}], "FAVORITE_COUNT": 3,
        "COMMENT_COUNT": "4", "KEYWORDS": "red blue"})"));
    EXPECT_EQ(asset.name(), QStringLiteral("Short"));
    EXPECT_EQ(asset.assetId(), 5);
    EXPECT_EQ(asset.assetURL(), QStringLiteral("short-url"));
    // The one key where the long form wins: true from the short form has become false.
    EXPECT_FALSE(asset.isPublic());
    EXPECT_EQ(asset.assetDescription(), QStringLiteral("About"));
    EXPECT_EQ(asset.avatar(), QStringLiteral("av.png"));
    EXPECT_EQ(asset.artistName(), QStringLiteral("Bob"));
    EXPECT_EQ(asset.assetDate(), QStringLiteral("2013-01-02"));
    EXPECT_EQ(asset.favoritedByList()->size(), 1);
    EXPECT_EQ(asset.favoriteCount(), 3);
    // Text that holds a whole number is taken as a count, so "4" gives 4.
    EXPECT_EQ(asset.commentCount(), 4);
    EXPECT_EQ(asset.keywords(), QStringLiteral("red blue"));

    // The short form only sets the flag while it is off.
    scpCloudAsset page(json(R"({"IS_GALLERY_ASSET": true})"));
    // Here false arrives after true through the short form's path and must not switch the flag
    // off.
    page.assignCommonAssetProperties(json(R"({"IS_GALLERY_ASSET": false})"));
    EXPECT_TRUE(page.isPublic());
}

TEST(scpCloudAsset, TakesTheSecondLargeThumbnailOrTheOnlyOne)
{
    struct Case {
        const char* thumbnails;
        std::optional<QString> expected;
    };
    // Of three entries the second is taken, not the last; a single entry is taken as it is; an
    // empty list and a missing key both give nothing.
    for (const Case& c : {
             Case{R"({"THUMBNAILS": {"THUMBNAIL": [{"LARGE": "one"}]}})", QStringLiteral("one")},
             Case{R"({"THUMBNAILS": {"THUMBNAIL": [{"LARGE": "1"}, {"LARGE": "2"}, {"LARGE": "3"}]}})",
                  QStringLiteral("2")},
             Case{R"({"THUMBNAILS": {"THUMBNAIL": []}})", std::nullopt},
             Case{R"({})", std::nullopt},
         }) {
        // Starts empty, so the thumbnail can only come from the long form.
        scpCloudAsset asset;
        asset.extendAssetWithRichAssetInfo(json(c.thumbnails));
        EXPECT_EQ(asset.largeThumbnail(), c.expected) << c.thumbnails;
    }
}
