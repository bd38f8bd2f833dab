/*
 * Checks how JSON operations become form rows and how edited rows become JSON again.
 * Section::addOpDict picks rows by the operation's class, each row takes its caption and starting
 * text from the JSON, and toDict gathers the modified rows into one object. The optional marker is
 * tested on single cells, and a last test shows operations through the host window.
 */
#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemTextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include <gtest/gtest.h>

using formtest::FormTestHost;
using formtest::HostWindow;

namespace {

// Wrapping the text in an array lets bare values such as null or a string be parsed as a document.
// Text that does not parse fails the check and yields an undefined value.
QJsonValue json(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    EXPECT_TRUE(document.isArray()) << text;
    return document.array().first();
}

QStringList captions(const Section& section)
{
    QStringList labels;
    for (const auto& item : section.items())
        labels << item->label;
    return labels;
}

}  // namespace

TEST(Section, OperationsGiveRowsByClassWithDefaultCaptions)
{
    struct Case {
        const char* operation;
        QStringList captions;
    };
    // A missing, null or empty description gives the caption "Text". A script operation gives one
    // row for each text parameter, skipping other classes, and none if its parameters are not an
    // array.
    const Case cases[] = {
        {R"({"class": "WriteTextDesignOperation", "temp_id": 3, "description_en": "Name", "str": "Ann"})", {"Name"}},
        {R"({"class": "WriteTextDesignOperation", "temp_id": 3, "description_en": null})", {"Text"}},
        {R"({"class": "WriteTextDesignOperation", "description_en": ""})", {"Text"}},
        {R"({"class": "ScriptOperation", "__params__": [
             {"class": "DesignOperationTextParameter", "description_en": "A"},
             {"class": "UnknownParameter"},
             {"class": "DesignOperationTextParameter"}]})",
         {"A", "Text"}},
        // Rows for none of these.
        {R"({"class": "ScriptOperation"})", {}},
        {R"({"class": "ScriptOperation", "__params__": {"class": "DesignOperationTextParameter"}})", {}},
        {R"({"class": "MirrorOperation", "description_en": "Mirror"})", {}},
        {"null", {}},
        {R"("WriteTextDesignOperation")", {}},
    };
    for (const Case& c : cases) {
        Section section(std::nullopt, 0);
        section.addOpDict(json(c.operation), nullptr);
        EXPECT_EQ(captions(section), c.captions) << c.operation;
    }
}

TEST(Section, ATextOperationsRowEditsItsStrStartingFromIt)
{
    Section section(std::nullopt, 0);
    // The identifier is given as a string here and must still become the number 7.
    section.addOpDict(json(R"({"class": "WriteTextDesignOperation", "temp_id": "7", "str": "Ann"})"), nullptr);
    auto& item = dynamic_cast<SectionItemTextField&>(section.item(0));
    EXPECT_EQ(item.opIndex, 7);
    EXPECT_EQ(item.opField, "str");
    EXPECT_EQ(item.placeHolder, "Ann");
    EXPECT_EQ(item.toOpField(), (QJsonObject{{"str", "Ann"}}));
}

TEST(Section, ToDictJoinsTheModifiedRowsLaterKeysWinning)
{
    Section section(std::nullopt, 0);
    // A parameter's control names the key in the operation that holds its text, so rows 0 and 2
    // both edit "a" and row 1 edits "b".
    section.addOpDict(json(R"({"class": "ScriptOperation", "temp_id": 1, "__params__": [
        {"class": "DesignOperationTextParameter", "controls": {"value": "a"}, "modified": true},
        {"class": "DesignOperationTextParameter", "controls": {"value": "b"}},
        {"class": "DesignOperationTextParameter", "controls": {"value": "a"}, "modified": true}],
        "a": "first", "b": "unmodified"})"),
                      nullptr);
    static_cast<SectionItemTextField&>(section.item(2)).textChanged("last");
    // Row 0 gives "first" for "a", then row 2 overwrites it with "last"; "b" is left out because
    // its row was not modified.
    EXPECT_EQ(section.toDict(), (QJsonObject{{"a", "last"}}));
}

TEST(SectionItem, TheOptionalMarkerShowsThePriceOrNothing)
{
    struct Case {
        bool optional;
        std::optional<QString> price;
        QString marker;
    };
    const Case cases[] = {
        {true, "$2.00", "Optional: $2.00"},
        {true, std::nullopt, "Optional"},
        {false, "$2.00", ""},
        {false, std::nullopt, ""},
    };
    uiTableView table;
    for (const Case& c : cases) {
        SectionItemTextField item("Caption", 0, "str", nullptr);
        item.optional = c.optional;
        item.price = c.price;
        uiTableViewCell* cell = item.fillCell(table);
        // Old text put in first shows that configureCell also clears the marker of a row that is
        // not optional, as a reused cell needs.
        uiViewWithTag<QLabel>(cell, 1000)->setText("stale");
        item.configureCell(*cell);
        EXPECT_EQ(uiViewWithTag<QLabel>(cell, 1000)->text(), c.marker);
        delete cell;
    }
    // A cell without a marker is left alone.
    uiTableViewCell bare;
    SectionItemTextField item("Caption", 0, "str", nullptr);
    item.optional = true;
    // There is nothing to compare here: the test passes if a cell with no label tagged 1000 is
    // accepted.
    item.configureCell(bare);
}

TEST(FormTestHost, ShowsTheRowsOfTheOperationsUnderTheSectionsLabel)
{
    HostWindow shown;
    shown.host->showOperations(json(R"([{"class": "WriteTextDesignOperation", "temp_id": 0, "str": "Ann"}])").toArray());
    // The operation has no description, so its row shows the default caption.
    EXPECT_EQ(uiViewWithTag<QLabel>(shown.host->cell(0, 0), 1)->text(), "Text");
}
