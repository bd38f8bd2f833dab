/*
 * Checks the form row that holds a map region: how it reads, words and sends latitude, longitude
 * and their two deltas. The parameter's "controls" say under which names the operation keeps these
 * numbers, and the row reads and writes by those names. takeRegion() stands for the editor's
 * answer: it stores the numbers in single precision, updates the row's text and sends one edit to
 * the page.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemLocation.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"

#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

using formitemstest::jsonObject;

namespace {

const char fullParameter[] = R"({"class":"DesignOperationLocationParameter","description_en":"Where",
    "controls":{"latitude":"lat","longitude":"lon","latitude_delta":"dlat","longitude_delta":"dlon"}})";

}  // namespace

TEST(SectionItemLocationTest, PositionTextsGiveHemispheresAndOneDecimal)
{
    // The sign only selects the letter and the number is shown without it; zero counts as north
    // and east. In the last case 0.04 is rounded to 0.0 but keeps its S, and 179.96 becomes 180.0.
    const struct {
        float latitude, longitude;
        const char* text;
    } cases[] = {
        {0, 0, "0.0 °N  0.0 °E"},
        {-33.87f, 151.21f, "33.9 °S  151.2 °E"},
        // 2.35 in single precision lies just below it.
        {48.86f, -2.35f, "48.9 °N  2.3 °W"},
        {-0.04f, -179.96f, "0.0 °S  180.0 °W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SectionItemLocation::positionText(c.latitude, c.longitude), QString::fromUtf8(c.text))
            << c.latitude << ", " << c.longitude;
}

TEST(SectionItemLocationTest, ReadsItsRegionFromTheOperation)
{
    // The first object describes the parameter and the second is the operation with the current
    // numbers, so "lat" is looked up in the second.
    const SectionItemLocation item(jsonObject(fullParameter),
                                   jsonObject(R"({"temp_id":7,"lat":"48.5","lon":2.25,"dlat":0.5,"modified":true})"),
                                   nullptr);
    EXPECT_EQ(item.label, "Where");
    EXPECT_EQ(item.opIndex, 7);
    EXPECT_EQ(item.type(), SectionItem::Pushed);
    EXPECT_FLOAT_EQ(item.latitude, 48.5f) << "a number in a text counts";
    EXPECT_FLOAT_EQ(item.longitude, 2.25f);
    EXPECT_FLOAT_EQ(item.latitude_delta, 0.5f);
    EXPECT_FLOAT_EQ(item.longitude_delta, 0) << "absent in the operation";
    EXPECT_FALSE(item.modified()) << "\"modified\" is the parameter's, not the operation's";

    // A null description gives the default label, and an operation without any of the numbers is
    // accepted.
    const SectionItemLocation bare(
        jsonObject(R"({"description_en":null,"controls":{"latitude":"lat"},"modified":true})"),
        jsonObject(R"({"temp_id":1})"), nullptr);
    EXPECT_EQ(bare.label, "Location");
    EXPECT_TRUE(bare.modified());
}

TEST(SectionItemLocationTest, OpFieldHoldsTheNamedEntriesInSinglePrecision)
{
    SectionItemLocation full(jsonObject(fullParameter), jsonObject(R"({"temp_id":3})"), nullptr);
    full.takeRegion({48.858093, 2.294694, 0.25, 0.5});
    const QJsonObject dict = *full.toOpField();
    // This is the single-precision number nearest to 48.858093, written out as a double. 0.25 and
    // 0.5 are exact in both precisions.
    EXPECT_EQ(dict.value("lat").toDouble(), 48.85809326171875);
    EXPECT_EQ(dict.value("lon").toDouble(), double(2.294694f));
    EXPECT_EQ(dict.value("dlat").toDouble(), 0.25);
    EXPECT_EQ(dict.value("dlon").toDouble(), 0.5);
    const QJsonObject record = dict.value("__params__").toArray().first().toObject();
    EXPECT_EQ(record.value("controls").toObject(), jsonObject(fullParameter).value("controls").toObject());
    EXPECT_EQ(record.value("modified"), QJsonValue(true));

    SectionItemLocation centreOnly(jsonObject(R"({"controls":{"latitude":"lat","longitude":"lon"}})"),
                                   jsonObject(R"({"temp_id":3})"), nullptr);
    // Only entries named in "controls" are written, so the deltas are absent here. The keys come
    // out sorted, with the underscore ahead of small letters.
    EXPECT_EQ(centreOnly.toOpField()->keys(), (QStringList{"__params__", "lat", "lon"}));
    EXPECT_EQ(centreOnly.toOpField()->value("__params__").toArray().first().toObject().value("modified"),
              QJsonValue(false));
}

class SectionItemLocationPageTest : public formitemstest::FormItemsTest {};

TEST_F(SectionItemLocationPageTest, OpensTheEditorAndSendsItsRegionOnce)
{
    formitemstest::RowsPage& rows = showPage();
    auto* item = rows.add(new SectionItemLocation(jsonObject(fullParameter), jsonObject(R"({"temp_id":4})"), &rows));
    // In the row's cell, tag 1 is the label and tag 2 the text of the position.
    auto* detail = uiViewWithTag<QLabel>(rows.cell(0), 2);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), QString::fromUtf8("0.0 °N  0.0 °E"));
    EXPECT_EQ(uiViewWithTag<QLabel>(rows.cell(0), 1)->text(), "Where");

    rows.tap(0);
    ASSERT_EQ(rows.segues.size(), 1u);
    EXPECT_EQ(rows.segues[0].identifier, "configurableToLocation");
    EXPECT_EQ(rows.segues[0].sender, item);
    EXPECT_EQ(item->parent, &rows);

    item->takeRegion({-33.87, 151.21, 1, 2});
    // The label fetched before the change shows the new text, so the row updates its cell in
    // place.
    EXPECT_EQ(detail->text(), QString::fromUtf8("33.9 °S  151.2 °E"));
    ASSERT_EQ(rows.edits.size(), 1u);
    EXPECT_EQ(rows.edits[0].opIndex, 4);
    EXPECT_EQ(rows.edits[0].sender, item);
    // The expected number takes the same step through single precision, as the double -33.87 would
    // not be equal.
    EXPECT_EQ(rows.edits[0].dict.value("lat").toDouble(), double(-33.87f));
    EXPECT_TRUE(item->modified());
    savePicture("locationRow");
}
