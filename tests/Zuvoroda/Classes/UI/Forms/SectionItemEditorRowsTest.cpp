// The rows set in an editor screen of their own, and the date row: what
// they read, show and hand back as op-field dictionaries.
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorRows.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDate.h"

#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QJsonArray>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

using formtest::json;

namespace {

/// The rows one script operation with these parameters gives.
std::unique_ptr<Section> rowsOf(const char* parameters, const char* values = "")
{
    auto section = std::make_unique<Section>(std::nullopt, 1);
    // `values` is spliced in before "__params__", so unless empty it must be fields of the
    // operation ending in a comma, such as "h":"18.5",. The temp_id of 6 comes back as each row's
    // opIndex.
    const QByteArray operation = QByteArray(R"({"class":"ScriptOperation","temp_id":6,)") + values +
                                 R"("__params__":[)" + parameters + "]}";
    section->addOpDict(json(operation.constData()), nullptr);
    return section;
}

// A single row's op-field holds one record, so the first is that row's. If there is none, Qt gives
// an empty object and the comparisons fail without a crash.
QJsonObject recordOf(const QJsonObject& dict)
{
    return dict.value("__params__").toArray().first().toObject();
}

/// Red on the left half, blue on the right: shows a mirroring.
QImage halves()
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is returned.
    QPainter(&picture).fillRect(0, 0, 20, 20, Qt::red);
    return picture;
}

// Samples 2 pixels from the left edge at half height: red means the picture is shown as taken,
// blue that it is mirrored.
QColor leftColour(const QLabel* view)
{
    const QImage shown = view->pixmap().toImage();
    return shown.pixelColor(2, shown.height() / 2);
}

}  // namespace

TEST(SectionItemEditorRowsTest, EachParameterClassGivesItsRowWithDefaultLabelTypeAndIndex)
{
    const struct {
        const char* parameterClass;
        const char* defaultLabel;
        int type;
    } cases[] = {
        {"DesignOperationAudioParameter", "Audio", SectionItem::Pushed},
        {"DesignOperationFaceProfileParameter", "Face profile", SectionItem::Pushed},
        {"DesignOperationFormParameter", "Form", SectionItem::Pushed},
        {"DesignOperationHandSizeParameter", "Hand size", SectionItem::Pushed},
        {"DesignOperationPixelArrayParameter", "Pixel array", SectionItem::Pushed},
        {"DesignOperationDateParameter", "Date", SectionItem::Modal},
    };
    for (const auto& c : cases) {
        // Each class gets three parameters. A null and an empty description both fall back to the
        // default label, while "Mine" replaces it. Only the second row is modified: a missing
        // "modified" counts the same as false.
        const QByteArray klass = QByteArray(R"("class":")") + c.parameterClass + R"(")";
        const auto section = rowsOf(("{" + klass + R"(,"description_en":null},{)" + klass +
                                     R"(,"description_en":"","modified":true},{)" + klass +
                                     R"(,"description_en":"Mine","modified":false,"optional":true,"price":"$1"})")
                                        .constData());
        ASSERT_EQ(section->nbItems(), 3) << c.parameterClass;
        for (int i = 0; i < 3; ++i) {
            const SectionItem& item = section->item(i);
            EXPECT_EQ(item.label, i < 2 ? QString(c.defaultLabel) : QString("Mine")) << c.parameterClass;
            EXPECT_EQ(item.type(), c.type) << c.parameterClass;
            EXPECT_EQ(item.opIndex, 6) << c.parameterClass;
            EXPECT_EQ(item.modified(), i == 1) << c.parameterClass;
        }
        EXPECT_TRUE(section->item(2).optional);
        EXPECT_EQ(section->item(2).price, "$1");
    }
    EXPECT_EQ(rowsOf(R"({"class":"DesignOperationCurveParameter"})")->nbItems(), 0)
        << "no parameter class makes a curve row";
}

TEST(SectionItemEditorRowsTest, AudioAddressFromUrlsGivesWayToAStoredOne)
{
    Zuvoroda::singleton().setServer("print.example");
    const auto section = rowsOf(R"(
        {"class":"DesignOperationAudioParameter","controls":{"value":"clip"},"urls":{"value":"/media/a.wav"}},
        {"class":"DesignOperationAudioParameter","controls":{"value":"clip"},"urls":{"value":"/media/a.wav"},
         "audioUrl":"https://elsewhere/b.wav"},
        {"class":"DesignOperationAudioParameter","controls":{"value":"none"}})",
                                R"("clip":"0f1e2d3c-0000-4000-8000-000000000001",)");
    const auto& fromUrls = dynamic_cast<SectionItemAudio&>(section->item(0));
    EXPECT_EQ(fromUrls.audioUrl, "http://print.example/media/a.wav");
    EXPECT_EQ(fromUrls.audioUuid, "0f1e2d3c-0000-4000-8000-000000000001");
    EXPECT_EQ(fromUrls.audioOpField, "clip");
    // A stored address is taken as it stands, even with "urls" beside it.
    EXPECT_EQ(dynamic_cast<SectionItemAudio&>(section->item(1)).audioUrl, "https://elsewhere/b.wav");
    // The operation has no field "none" and the parameter no "urls", so both values stay unset
    // instead of becoming empty texts.
    const auto& bare = dynamic_cast<SectionItemAudio&>(section->item(2));
    EXPECT_EQ(bare.audioUrl, std::nullopt);
    EXPECT_EQ(bare.audioUuid, std::nullopt);

    auto& audio = dynamic_cast<SectionItemAudio&>(section->item(0));
    audio.takeAudio("uuid-2", "https://print.example/media/2.wav");
    const QJsonObject dict = *audio.toOpField();
    EXPECT_EQ(dict.value("clip").toString(), "uuid-2");
    const QJsonObject record = recordOf(dict);
    // QJsonObject returns its keys sorted, so the expected lists here and below must be
    // alphabetical. The record repeats the parameter's "controls" and "urls" but not its "class".
    EXPECT_EQ(record.keys(), (QStringList{"audioUrl", "controls", "modified", "urls"}));
    EXPECT_EQ(record.value("audioUrl").toString(), "https://print.example/media/2.wav");
    EXPECT_EQ(record.value("modified"), QJsonValue(true));
}

TEST(SectionItemEditorRowsTest, HandSizeTextsFollowTheUnitSetting)
{
    // The unit setting is shared by the whole process, so it is put back after the cases to keep
    // other tests unaffected.
    const int before = Constants::getUnitSettings();
    const struct {
        float centimetres;
        int unit;
        const char* text;
    } cases[] = {
        {0, 1, "0.0 cm"}, {0, 0, "0.0 in"}, {25.4f, 1, "25.4 cm"}, {25.4f, 0, "10.0 in"}, {17.96f, 1, "18.0 cm"},
    };
    // Sizes are kept in centimetres and converted only for showing: 25.4 / 2.54 gives "10.0 in"
    // for unit 0. The text has one decimal, rounded, so 17.96 becomes "18.0 cm".
    for (const auto& c : cases) {
        Constants::setUnitSettings(c.unit);
        EXPECT_EQ(SectionItemHandSize::sizeText(c.centimetres), c.text) << c.centimetres << " unit " << c.unit;
    }
    Constants::setUnitSettings(before);

    // The stored size is a text here and is still read as a number, while the row writes a number
    // back. A field the operation lacks gives 0.
    const auto section = rowsOf(R"({"class":"DesignOperationHandSizeParameter","controls":{"handsize":"h"}},
                                   {"class":"DesignOperationHandSizeParameter","controls":{"handsize":"absent"}})",
                                R"("h":"18.5",)");
    auto& stored = dynamic_cast<SectionItemHandSize&>(section->item(0));
    EXPECT_FLOAT_EQ(stored.handsize, 18.5f);
    EXPECT_FLOAT_EQ(dynamic_cast<SectionItemHandSize&>(section->item(1)).handsize, 0);
    stored.takeHandSize(21.3f);
    const QJsonObject dict = *stored.toOpField();
    // double(21.3f) is about 21.2999992, so a comparison with plain 21.3 would fail.
    EXPECT_EQ(dict.value("h").toDouble(), double(21.3f)) << "single precision, as the editor measures";
    EXPECT_EQ(recordOf(dict).keys(), (QStringList{"controls", "modified"}));
}

TEST(SectionItemEditorRowsTest, DatesReadAndWriteTheStoredPatternAndShowInMediumStyle)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"2014-03-09 00:00", "Mar 9, 2014"},
        {"1999-12-31 00:00", "Dec 31, 1999"},
        {"2014-03-09", ""},
        {"2014-03-09 12:00", ""},
        {"2014-02-30 00:00", ""},
        {"yesterday", ""},
    };
    // Only a real day at midnight in the full pattern is read. A missing time, noon, 30 February
    // and a word all leave the date unset, and an unset date shows as an empty text.
    for (const auto& c : cases) {
        const QByteArray values = QByteArray(R"("d":")") + c.stored + R"(",)";
        const auto section = rowsOf(R"({"class":"DesignOperationDateParameter","controls":{"date":"d"}})",
                                    values.constData());
        const auto& item = dynamic_cast<SectionItemDate&>(section->item(0));
        EXPECT_EQ(SectionItemDate::shownText(item.date), c.shown) << c.stored;
        // A date that was read must be written back in exactly the stored form; the unread ones
        // have nothing to write.
        if (item.date) {
            EXPECT_EQ(SectionItemDate::storedText(*item.date), c.stored);
        }
    }
    const auto none = rowsOf(R"({"class":"DesignOperationDateParameter","controls":{"date":"d"}})");
    auto& item = dynamic_cast<SectionItemDate&>(none->item(0));
    EXPECT_EQ(item.date, std::nullopt);
    EXPECT_EQ(item.toOpField()->keys(), QStringList{"__params__"}) << "no date, no entry";
}

TEST(SectionItemEditorRowsTest, OpFieldsHoldThePresentValuesAndThePicturesComeBackOnRebuild)
{
    // Each "controls" entry maps a row's value to the operation's field: the profile goes to "p",
    // its aspect ratio to "r". Those short names are the keys expected in the dictionaries below.
    const char parameters[] = R"(
        {"class":"DesignOperationFaceProfileParameter","controls":{"profile":"p","aspectratio":"r"}},
        {"class":"DesignOperationFormParameter","controls":{"form":"f"}},
        {"class":"DesignOperationPixelArrayParameter","controls":{"pixels":"px"}})";
    const auto section = rowsOf(parameters);
    auto& face = dynamic_cast<SectionItemFaceProfile&>(section->item(0));
    auto& form = dynamic_cast<SectionItemForm&>(section->item(1));
    auto& pixels = dynamic_cast<SectionItemPixelArray&>(section->item(2));
    // Before any editing only the record is there.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(section->item(i).toOpField()->keys(), QStringList{"__params__"}) << i;

    const QImage picture = halves();
    // The third argument is the photo and the fourth the profile image; the later call that leaves
    // the fourth empty loses just the profile image.
    face.takeProfile(std::vector<float>{0.25f, 0.5f}, 0.75f, picture, picture);
    form.takeValues({1, 2.5f}, picture);
    pixels.takePixels({{0, 1}, {1, 0}}, picture);

    const QJsonObject faceDict = *face.toOpField();
    // 0.25, 0.5, 0.75 and 2.5 are exact in single precision, so the floats compare equal to the
    // doubles parsed from JSON.
    EXPECT_EQ(faceDict.value("p").toArray(), json("[0.25, 0.5]").toArray());
    EXPECT_EQ(faceDict.value("r").toDouble(), 0.75);
    EXPECT_EQ(recordOf(faceDict).keys(), (QStringList{"controls", "modified", "photo", "profileImage"}));
    EXPECT_EQ(form.toOpField()->value("f").toArray(), json("[1, 2.5]").toArray());
    EXPECT_EQ(recordOf(*form.toOpField()).keys(), (QStringList{"controls", "histogramImage", "modified"}));
    EXPECT_EQ(pixels.toOpField()->value("px").toArray(), json("[[0, 1], [1, 0]]").toArray());
    EXPECT_EQ(recordOf(*pixels.toOpField()).keys(), (QStringList{"controls", "drawing", "modified"}));

    // A face profile the editor could not read keeps its pictures only.
    face.takeProfile(std::nullopt, 1, picture, {});
    // The earlier profile is gone, since a new one replaces it even when it is absent; the ratio
    // of 1 is still written.
    EXPECT_EQ(face.toOpField()->keys(), (QStringList{"__params__", "r"}));

    // The page merges each record into its parameter: a rebuilt form shows
    // the same pictures and is still modified.
    vx::Reference<Design> design = new Design;
    // Built from the same parameters and temp_id as the rows, so that updateOperation(6, ...)
    // reaches this operation with their records.
    design->operations = QJsonArray{json((QByteArray(R"({"class":"ScriptOperation","temp_id":6,"__params__":[)") +
                                          parameters + "]}")
                                             .constData())};
    // The dictionaries are made now, after the second takeProfile, so the design receives the face
    // row without its profile and profile image.
    for (int i = 0; i < 3; ++i)
        design->updateOperation(6, *section->item(i).toOpField());
    Section rebuilt(std::nullopt, 1);
    rebuilt.addOpDict(design->operations->first(), nullptr);
    ASSERT_EQ(rebuilt.nbItems(), 3);
    EXPECT_TRUE(rebuilt.item(0).modified());
    // Red near the top left shows that the photo itself came back, and unmirrored.
    EXPECT_EQ(formtest::pictureOf(dynamic_cast<SectionItemFaceProfile&>(rebuilt.item(0)).photo).pixelColor(2, 2),
              QColor(Qt::red));
    // Stays null because the last takeProfile gave no profile image; the rebuild must not invent
    // one.
    EXPECT_TRUE(dynamic_cast<SectionItemFaceProfile&>(rebuilt.item(0)).profileImage.isNull());
    EXPECT_FALSE(dynamic_cast<SectionItemForm&>(rebuilt.item(1)).histogramImage.isNull());
    EXPECT_FALSE(dynamic_cast<SectionItemPixelArray&>(rebuilt.item(2)).drawing.isNull());
}

TEST(SectionItemEditorRowsTest, CurveKeepsItsPictureButNotItsValuesOverARebuild)
{
    const char parameter[] =
        R"({"class":"DesignOperationCurveParameter","controls":{"curve":"c","normals":"n"}})";
    // Built directly, because this parameter class gives no row through a section. If the
    // operation's [9] were read, "c" and "n" would turn up in the op-field below.
    SectionItemCurve curve(json(parameter).toObject(), json(R"({"temp_id":2,"c":[9],"n":[9]})").toObject(), nullptr);
    EXPECT_EQ(curve.label, "Curve");
    EXPECT_EQ(curve.toOpField()->keys(), QStringList{"__params__"}) << "the operation's curve is not read";
    // Once taken, the points and normals are written under the names from "controls", "c" and "n".
    curve.takeCurve({1, 2}, {0, 1}, halves());
    QJsonObject dict = *curve.toOpField();
    EXPECT_EQ(dict.value("c").toArray(), json("[1, 2]").toArray());
    EXPECT_EQ(dict.value("n").toArray(), json("[0, 1]").toArray());

    QJsonObject stored = json(parameter).toObject();
    const QJsonObject record = recordOf(dict);
    // Copies the whole record over the parameter, replacing equal keys such as "controls" and
    // adding the picture and "modified".
    for (auto entry = record.begin(); entry != record.end(); ++entry)
        stored.insert(entry.key(), entry.value());
    SectionItemCurve rebuilt(stored, json(R"({"temp_id":2,"c":[1,2],"n":[0,1]})").toObject(), nullptr);
    EXPECT_FALSE(rebuilt.curveImage.isNull());
    EXPECT_TRUE(rebuilt.modified());
    // The operation now holds [1, 2] and [0, 1], yet the op-field has the record alone: picture
    // and modified state return through the parameter, while the values have to be taken again.
    EXPECT_EQ(rebuilt.toOpField()->keys(), QStringList{"__params__"});
}

TEST(SectionItemEditorRowsTest, EverySecondFaceProfileOfASectionShowsMirrored)
{
    formtest::HostWindow shown;
    shown.host->showOperations(json(R"([{"class":"ScriptOperation","temp_id":1,"__params__":[
        {"class":"DesignOperationFaceProfileParameter","controls":{"profile":"a"}},
        {"class":"DesignOperationHandSizeParameter","controls":{"handsize":"h"}},
        {"class":"DesignOperationFaceProfileParameter","controls":{"profile":"b"}},
        {"class":"DesignOperationFaceProfileParameter","controls":{"profile":"c"}}]}])")
                                   .toArray());
    const Section& section = *shown.host->sections[0];
    // The hand size in row 1 is skipped, so photo numbers 0, 1 and 2 belong to rows 0, 2 and 3.
    const int faceRows[] = {0, 2, 3};
    for (int number = 0; number < 3; ++number) {
        auto& face = dynamic_cast<SectionItemFaceProfile&>(section.item(faceRows[number]));
        // The number counts face profiles, not rows, and mirroring follows it: row 2 is number 1
        // and shows mirrored, row 3 is number 2 and does not.
        EXPECT_EQ(face.photoNumber, number);
        face.takeProfile(std::vector<float>{0.5f}, 1, halves(), halves());
        // The view is there once the host has filled the row's cell. The test stops here if it is
        // missing, since the colour checks dereference it.
        ASSERT_NE(face.imageView, nullptr);
        // A mirrored picture has its blue half on the left. Photo and profile are both mirrored,
        // so they share the expected colour.
        const QColor expected = number % 2 ? QColor(Qt::blue) : QColor(Qt::red);
        EXPECT_EQ(leftColour(face.imageView), expected) << "photo " << number;
        EXPECT_EQ(leftColour(face.profileView), expected) << "profile " << number;
    }
    // Before a photo is taken the cell shows the shared default picture.
    shown.host->showOperations(json(R"([{"class":"ScriptOperation","temp_id":2,"__params__":[
        {"class":"DesignOperationFaceProfileParameter","controls":{"profile":"a"}}]}])")
                                   .toArray());
    // The second showOperations call adds a section after the first, so the new row is at section
    // 1, row 0. Its face row has taken no picture yet.
    const auto* fresh = uiViewWithTag<QLabel>(shown.host->cell(1, 0), 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->pixmap().isNull());
    EXPECT_FALSE(SectionItemFaceProfile::defaultPhoto().isNull());
}
