/*
 * Checks two form rows: one that holds a chosen design and one that shows a design's description,
 * picture and price. The design row is built from a parameter and its operation, turns a stored
 * uuid into a design through a lookup on the test server, and writes the choice back as an
 * op-field dictionary from which a later row can be built. The description row's tests share one
 * sum, the shown text's height plus 146, to check cutting, expanding and placement. The page tests
 * change the design behind a row already shown, so they reload or tap before reading its cell
 * again.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesign.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDescription.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"
#include "vxAllocationWatch.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

using formitemstest::jsonObject;

namespace {

// "controls" names the operation's field that holds the uuid, here "base"; "choices" becomes the
// row's list.
const char listParameter[] = R"({"class":"DesignOperationDesignParameter","controls":{"value":"base"},
    "choices":"bases","optional":true})";

// The description's height as the row measures it on the tablet.
int descriptionHeight(const QString& text)
{
    QFont font;
    font.setPixelSize(14);
    // The height is left open, so only the width of 728 wraps the text. Font size and width must
    // match the row's own, or the heights compared below drift apart.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 728, INT_MAX), Qt::TextWordWrap, text).height();
}

struct DescriptionRecorder : SectionItemDescriptionDelegate {
    int buys = 0;
    std::vector<Design*> pictures;
    void buyButtonClicked(QObject*) override { ++buys; }
    void didClickDescriptionImage(Design& design) override { pictures.push_back(&design); }
};

}  // namespace

TEST(SectionItemDesignTest, ReadsItsParameterAndBuildsItsOpField)
{
    SectionItemDesign listed(jsonObject(listParameter), jsonObject(R"({"temp_id":9})"), nullptr);
    EXPECT_EQ(listed.label, "Design");
    EXPECT_EQ(listed.list, "bases");
    EXPECT_TRUE(listed.optional);
    EXPECT_EQ(listed.type(), SectionItem::Pushed);
    EXPECT_EQ(listed.opIndex, 9);
    EXPECT_FALSE(listed.design);

    // The picker's empty choice.
    EXPECT_EQ(listed.shouldPushDesignDetailsViewController(nullptr), std::optional<bool>(false));
    // Clearing is an edit too: the field is still written, with an empty text, and the record is
    // marked modified but carries no "design".
    QJsonObject dict = *listed.toOpField();
    EXPECT_EQ(dict.value("base"), QJsonValue(QString()));
    QJsonObject record = dict.value("__params__").toArray().first().toObject();
    EXPECT_FALSE(record.contains("design"));
    EXPECT_EQ(record.value("modified"), QJsonValue(true));

    // A chosen design is kept in the record, and a row rebuilt from it has
    // the design at once.
    vx::Reference<Design> chosen = new Design("D-1");
    chosen->name = "Base one";
    chosen->imageUrls = QStringList{"http://x/1.png"};
    listed.shouldPushDesignDetailsViewController(chosen.get());
    dict = *listed.toOpField();
    EXPECT_EQ(dict.value("base"), QJsonValue("D-1"));
    QJsonObject parameter = jsonObject(listParameter);
    // Only the design is copied from the record into the parameter, so the rebuilt row can have
    // the name and picture from nowhere else; the operation gives it just the uuid.
    parameter.insert("design", dict.value("__params__").toArray().first().toObject().value("design"));
    const SectionItemDesign rebuilt(parameter, jsonObject(R"({"temp_id":9,"base":"D-1"})"), nullptr);
    ASSERT_TRUE(rebuilt.design);
    EXPECT_EQ(rebuilt.design->uuid, "D-1");
    EXPECT_EQ(rebuilt.design->name, "Base one");
    EXPECT_EQ(rebuilt.design->imageUrls, QStringList{"http://x/1.png"});
    EXPECT_FALSE(rebuilt.design->extendReq) << "no lookup for a kept design";

    // Without "choices" the list stays unset, and a description takes the place of the default
    // label "Design".
    const SectionItemDesign search(jsonObject(R"({"description_en":"Stand","controls":{"value":"base"}})"),
                                   jsonObject(R"({"temp_id":9})"), nullptr);
    EXPECT_EQ(search.label, "Stand");
    EXPECT_FALSE(search.list);
}

class SectionItemDesignPageTest : public formitemstest::FormItemsTest {};

TEST_F(SectionItemDesignPageTest, AStoredUuidIsLookedUpAndAPickedDesignComesBackToItsRow)
{
    webtest::TestZuvorodaServer::Design served;
    served.name = "Pedestal";
    const std::string uuid = service.addDesign(served);
    formitemstest::RowsPage& rows = showPage();
    auto* item = rows.add(new SectionItemDesign(
        jsonObject(listParameter), jsonObject((R"({"temp_id":2,"base":")" + uuid + R"("})").c_str()), &rows));
    // Fetches the cell on each call, since a reload may give the row another one.
    const auto nameShown = [&] { return uiViewWithTag<QLabel>(rows.cell(0), 3)->text(); };
    EXPECT_EQ(uiViewWithTag<QLabel>(rows.cell(0), 1)->text(), "Design");
    // The answer arrives through the event loop, which qWaitFor keeps running; the name must
    // appear without another call on the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameShown() == "Pedestal"; }, 60000));

    rows.tap(0);
    ASSERT_EQ(rows.segues.size(), 1u);
    EXPECT_EQ(rows.segues[0].identifier, "configurableToDesignList");
    vx::Reference<Design> chosen = new Design("D-2");
    chosen->name = "Plinth";
    // Plays the picker's part. The tap only asked for the segue; the choice comes back through
    // this call, which reloads the row and reports the edit.
    EXPECT_EQ(item->shouldPushDesignDetailsViewController(chosen.get()), std::optional<bool>(false));
    EXPECT_EQ(nameShown(), "Plinth") << "the row was reloaded";
    // One edit in all, so the name filled in by the lookup was not reported as one. Its opIndex is
    // the operation's temp_id, 2.
    ASSERT_EQ(rows.edits.size(), 1u);
    EXPECT_EQ(rows.edits[0].opIndex, 2);
    EXPECT_EQ(rows.edits[0].dict.value("base"), QJsonValue("D-2"));
    savePicture("designRow");
}

TEST_F(SectionItemDesignPageTest, AFailedLookupLeavesTheLabelOnly)
{
    formitemstest::RowsPage& rows = showPage();
    auto* row = new SectionItemDesign(jsonObject(listParameter), jsonObject(R"({"temp_id":2,"base":"NO-SUCH"})"), &rows);
    rows.add(row);
    // The server having seen the request does not mean the row has handled the answer, so a second
    // wait follows; without it the empty name could be read before the failure arrives.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !requestsOf("GET", "/en/api/design/information/NO-SUCH").empty(); }, 60000));
    // The failed answer has been taken once the lookup is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->design->extendReq; }, 60000));
    EXPECT_EQ(uiViewWithTag<QLabel>(rows.cell(0), 3)->text(), QString());
    EXPECT_EQ(uiViewWithTag<QLabel>(rows.cell(0), 1)->text(), "Design");
    EXPECT_TRUE(rows.edits.empty());
}

// Text is cut at 70 and the row is 146 higher than what it shows: a height of 200 gives 70 + 146 =
// 216 when cut and 346 when whole. 70 still fits, 71 is cut. No text would give 146, but the row
// is never lower than 170.
TEST(SectionItemDescriptionTest, HeightsCutLongDescriptionsUntilTapped)
{
    const struct {
        qreal textHeight;
        bool more;
        qreal row;
        bool cut;
    } cases[] = {
        {200, false, 216, true}, {200, true, 346, false}, {50, false, 196, false},
        {70, false, 216, false}, {71, false, 216, true},  {0, false, 170, false},
    };
    for (const auto& c : cases) {
        // Preset to the wrong answer, so a case fails if the function leaves it unwritten.
        bool cut = !c.cut;
        EXPECT_EQ(SectionItemDescription::heightForText(c.textHeight, c.more, &cut), c.row) << c.textHeight;
        EXPECT_EQ(cut, c.cut) << c.textHeight;
    }
}

class SectionItemDescriptionPageTest : public formitemstest::FormItemsTest {};

TEST_F(SectionItemDescriptionPageTest, PriceButtonFollowsPriceAndConfiguration)
{
    // Having a price decides whether the two controls are shown, and being configured decides
    // whether buying is enabled. The last case therefore expects a button that is enabled but
    // hidden.
    const struct {
        std::optional<QString> price;
        bool configured;
        QString text;
        bool shown, enabled;
        QColor tint;
    } cases[] = {
        {QString("$5.00"), false, "Available from $5.00", true, false, SectionItemDescription::availableTint},
        {QString("$5.00"), true, "Buy for $5.00", true, true, SectionItemDescription::buyTint},
        {std::nullopt, true, "", false, true, SectionItemDescription::buyTint},
    };
    vx::Reference<Design> design = new Design;
    design->name = "Vase";
    design->designerName = "Ann";
    DescriptionRecorder recorder;
    formitemstest::RowsPage& rows = showPage();
    auto* item = rows.add(new SectionItemDescription(*design, &recorder));
    for (const auto& c : cases) {
        // One item serves all the cases and only the design changes, so each reload has to read
        // price and configuration afresh.
        design->printingOptions->price = c.price;
        design->configured = c.configured;
        rows.tableView()->reloadData();
        uiTableViewCell* cell = rows.cell(0);
        auto* control = uiViewWithTag<SegmentedControl>(cell, 107);
        auto* buy = uiViewWithTag<QPushButton>(cell, 104);
        ASSERT_TRUE(control && buy);
        EXPECT_EQ(control->numberOfSegments(), 1);
        EXPECT_EQ(control->titleForSegment(0), c.text);
        EXPECT_EQ(control->isVisible(), c.shown) << c.text.toStdString();
        EXPECT_EQ(buy->isVisible(), c.shown) << c.text.toStdString();
        EXPECT_EQ(buy->isEnabled(), c.enabled) << c.text.toStdString();
        if (c.shown) {
            const QImage drawn = control->grab().toImage();
            // Sampled close to the left edge at half height, to meet the segment's tint and not
            // its text.
            EXPECT_EQ(drawn.pixelColor(4, drawn.height() / 2).rgb(), c.tint.rgb()) << c.text.toStdString();
        }
        if (c.enabled && c.shown)
            savePicture("descriptionRow");
    }
    QTest::mouseClick(uiViewWithTag<QPushButton>(rows.cell(0), 106), Qt::LeftButton);
    EXPECT_EQ(recorder.pictures, std::vector<Design*>{design.get()});
    // The last case left no price and a hidden button, so a price is set again before the buy
    // click. The picture button above was clicked without one, as it does not depend on it.
    design->printingOptions->price = QString("$5.00");
    rows.tableView()->reloadData();
    uiViewWithTag<QPushButton>(rows.cell(0), 104)->click();
    EXPECT_EQ(recorder.buys, 1);
    EXPECT_EQ(uiViewWithTag<QLabel>(rows.cell(0), 103)->text(), "designed by Ann");
    EXPECT_EQ(item->type(), SectionItem::InPlace);
}

TEST_F(SectionItemDescriptionPageTest, ATapShowsTheWholeDescription)
{
    vx::Reference<Design> design = new Design;
    // 14 characters repeated 200 times make 2800, far more than fits in a height of 70.
    design->descr = QString("A long story. ").repeated(200);
    formitemstest::RowsPage& rows = showPage();
    auto* item = rows.add(new SectionItemDescription(*design, nullptr));
    bool cut = false;
    EXPECT_EQ(item->height(&cut), 216);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(uiViewWithTag<QLabel>(rows.cell(0), 105)->isVisible()) << "the more mark";
    rows.tap(0);
    EXPECT_TRUE(item->more);
    EXPECT_GT(rows.cell(0)->height(), 216);
    EXPECT_FALSE(uiViewWithTag<QLabel>(rows.cell(0), 105)->isVisible());
    // A second tap cuts the text again, back to 70 + 146.
    rows.tap(0);
    EXPECT_EQ(rows.cell(0)->height(), 216);
}

// The row is laid out as its height allows for: the picture above the text,
// the name, designer and price beside the picture, the "more" mark under the
// cut text; nothing meets another.
TEST_F(SectionItemDescriptionPageTest, TheTextLiesUnderThePictureAndTheMarkUnderTheText)
{
    vx::Reference<Design> design = new Design;
    design->name = "Vase";
    design->designerName = "Ann";
    design->printingOptions->price = QString("$5.00");
    design->descr = QString("A long story. ").repeated(200);
    formitemstest::RowsPage& rows = showPage();
    rows.add(new SectionItemDescription(*design, nullptr));
    // The tap at the end of the first pass opens the text for the second, so the order false, true
    // matters.
    for (bool more : {false, true}) {
        SCOPED_TRACE(more);
        uiTableViewCell* cell = rows.cell(0);
        // Positions are mapped into the cell, because views with different parents could not be
        // compared by their own coordinates.
        const auto place = [cell](int tag) {
            const QWidget* view = uiViewWithTag(cell, tag);
            return QRect(view->mapTo(cell, QPoint()), view->size());
        };
        const QRect picture = place(106), text = place(102), mark = place(105);
        EXPECT_EQ(picture.size(), QSize(120, 120));
        EXPECT_GT(text.top(), picture.bottom());
        EXPECT_EQ(text.height(), more ? descriptionHeight(*design->descr) : 70);
        EXPECT_EQ(cell->height(), text.height() + 146);
        EXPECT_EQ(uiViewWithTag(cell, 105)->isVisible(), !more);
        // Checked in both passes: even when hidden, the mark keeps its place under the text and
        // inside the cell, so the 146 has to leave room for it.
        EXPECT_GT(mark.top(), text.bottom());
        EXPECT_TRUE(cell->rect().contains(mark));
        for (int tag : {101, 103, 104})
            for (const QRect& other : {picture, text})
                EXPECT_FALSE(place(tag).intersects(other)) << tag;
        savePicture(more ? "descriptionRowWhole" : "descriptionRowCut");
        rows.tap(0);
    }
}

// A description of 4 M characters, as a design list of one design at its
// 4 MiB may bring: the cut row measures and lays out its first lines only;
// its whole text, a tap away, is measured away from the main thread.
TEST_F(SectionItemDescriptionPageTest, ALongDescriptionIsLaidOutAsFarAsShown)
{
    vx::Reference<Design> design = new Design;
    // 4194304 / 14 gives 299593 repeats, or 4194302 characters; at two bytes each in a QString
    // that is about 8 MiB for the text alone.
    design->descr = QString("A long story. ").repeated((4 << 20) / 14);
    formitemstest::RowsPage& rows = showPage();
    // Started after the text is built and the page is shown, so what those allocate is not charged
    // to the row. Where the hooks are absent the whole rest of the test is skipped, the second
    // text included.
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "no allocation hooks";
    auto* item = rows.add(new SectionItemDescription(*design, nullptr));
    bool cut = false;
    EXPECT_EQ(item->height(&cut), 216);
    EXPECT_TRUE(cut);
    rows.cell(0)->grab();
    EXPECT_LT(vxTest::AllocationWatch::peak(), 16 << 20) << "the whole text was laid out";

    // Longer than the main thread lays out at once.
    design->descr = QString("A long story. ").repeated(8000);
    rows.tableView()->reloadData();
    EXPECT_EQ(rows.cell(0)->height(), 216);
    rows.tap(0);
    // The tap may return before the height is known, so the row can still be at 216 here; it grows
    // once the measuring is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.cell(0)->height() > 216; }, 60000));
    EXPECT_EQ(uiViewWithTag<QLabel>(rows.cell(0), 102)->height(), descriptionHeight(*design->descr));
    EXPECT_EQ(rows.cell(0)->height(), descriptionHeight(*design->descr) + 146);
    EXPECT_FALSE(uiViewWithTag<QLabel>(rows.cell(0), 105)->isVisible());
}
