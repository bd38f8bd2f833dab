// The rows set in an editor screen, in the stand-in page against the print
// test server: each opens its editor as the page prepares it, takes the
// editor's result and sends it as one modification.
#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDate.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorRows.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include <QAction>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

using formtest::HostWindow;

// Puts one script operation on the page, with a row for each of its parameters plus a curve row,
// and gives the test server the same design, so that an edit can be followed from its editor
// through the row to the recorded modification.
class EditorRowsPageTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The unit setting is shared by the whole process, so TearDown() puts the old one back for
        // later tests.
        unitBefore = Constants::getUnitSettings();
        // Set before the rows are built, because the tests compare lengths written in centimetres.
        Constants::setUnitSettings(1);
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        webtest::TestZuvorodaServer::Design served;
        // The row order on the page follows the order of these parameters. The names under
        // "controls" are the keys an edit is sent under, and the values beside temp_id, such as
        // "h": 20, are what the rows start from.
        served.oplist = R"([{"class": "ScriptOperation", "temp_id": 3, "clip": "", "h": 20, "d": "2014-03-09 00:00",
            "__params__": [
              {"class": "DesignOperationAudioParameter", "description_en": "Voice", "controls": {"value": "clip"},
               "urls": {"value": "/media/old.wav"}},
              {"class": "DesignOperationFaceProfileParameter", "controls": {"profile": "p", "aspectratio": "r"},
               "optional": true},
              {"class": "DesignOperationHandSizeParameter", "controls": {"handsize": "h"}},
              {"class": "DesignOperationPixelArrayParameter", "controls": {"pixels": "px"}},
              {"class": "DesignOperationDateParameter", "description_en": "Birthday", "controls": {"date": "d"}},
              {"class": "DesignOperationFormParameter", "controls": {"form": "f"}}]}])";
        const std::string uuid = service.addDesign(served);
        design = new Design;
        // The local design takes the uuid the server gave out and the same operation list, so its
        // edits reach the design served.
        design->fromJSONDict(
            designtest::json((R"({"uuid":")" + uuid + R"(","oplist":)" + served.oplist + "}").c_str()));
        shown.host->design = design;
        shown.host->showOperations(*design->operations);
        // No operation class makes a curve row: the page adds it as it is.
        shown.host->sections[0]->addItem(new SectionItemCurve(
            formtest::json(R"({"controls": {"curve": "c", "normals": "n"}})").toObject(),
            formtest::json(R"({"temp_id": 3})").toObject(), shown.host));
        // The curve row joined the section after showOperations(), so the table has to read its
        // rows again.
        shown.host->tableView()->reloadData();
    }
    void TearDown() override
    {
        Constants::setUnitSettings(unitBefore);
        ClientTest::TearDown();
    }
    template <typename Row>
    Row& row(int index)
    {
        // A cast to a reference throws std::bad_cast if the row is of another kind, which fails
        // the test instead of going on with a wrong row.
        return dynamic_cast<Row&>(shown.host->sections[0]->item(index));
    }
    void tap(int index) { shown.host->didSelectRowAtIndexPath(*shown.host->tableView(), {0, index}); }
    template <typename Editor>
    Editor* editorOnTop()
    {
        // Null when another kind of screen is on top, so a result also tells whether the tap
        // opened the right editor.
        return dynamic_cast<Editor*>(shown.navigation->topViewController());
    }
    QString shownText(int index, int tag)
    {
        return uiViewWithTag<QLabel>(shown.host->cell(0, index), tag)->text();
    }
    // The questionnaire may have an alert of its own open; the tests close it before they leave
    // the screen or use its delegate.
    static void closeLaneAlert(NameSizeViewController& questionnaire)
    {
        if (QWidget* alert = questionnaire.laneAlert())
            alert->close();
    }
    std::vector<webtest::TestZuvorodaServer::Modification> sent()
    {
        // The edit session may not exist yet while a test is polling, hence the fallback. The list
        // is fetched anew on each call, so it can be used as a wait condition.
        return service.editSession(design->edit_session().value_or(QString()).toStdString()).modifications;
    }

    // Indexes into section 0, in the order of the parameters in SetUp(). The curve row comes last
    // because it is added by hand; a parameter inserted above must be inserted here too.
    enum Rows { audioRow, faceRow, sizeRow, pixelRow, dateRow, formRow, curveRow };
    webtest::TestZuvorodaServer service;
    vx::Reference<Design> design;
    // Declared after the service and the design, so it is destroyed before them and the rows go
    // while both still exist.
    HostWindow shown;
    int unitBefore = 0;
};

// Taps every row but the date row, which opens no editor screen, and compares what the opened
// editor was given with the row and the design. Each editor is left without a result, so no edit
// may follow.
TEST_F(EditorRowsPageTest, EachEditorOpensFromItsRowWithWhatThePageHandsIt)
{
    EXPECT_EQ(shownText(sizeRow, 2), "20.0 cm");
    EXPECT_EQ(shownText(dateRow, 2), "Mar 9, 2014");
    shown.savePicture("editorRows");

    // ASSERT_NE returns from the enclosing function, here just the lambda, and needs that function
    // to return void.
    const auto check = [&](ZuvorodaEditorScreen* editor, const char* name) {
        ASSERT_NE(editor, nullptr) << name;
        EXPECT_EQ(editor->design(), design) << name;
        EXPECT_EQ(editor->completionButtonType(), 1) << name;
        shown.savePicture(QStringLiteral("editorFromRow_") + name);
    };
    tap(audioRow);
    auto* recorder = editorOnTop<RecordViewController>();
    check(recorder, "record");
    EXPECT_EQ(recorder->delegate(), &row<SectionItemAudio>(audioRow));
    // The design holds the path "/media/old.wav"; the editor must get it completed with the scheme
    // and the current server.
    EXPECT_EQ(recorder->url(), "http://" + Zuvoroda::singleton().server() + "/media/old.wav");
    EXPECT_EQ(recorder->uuid(), "");
    EXPECT_EQ(row<SectionItemAudio>(audioRow).parent, shown.host);
    // Popped without animation, so the page is on top again before the next tap.
    shown.navigation->popViewControllerAnimated(false);

    tap(faceRow);
    auto* photo = editorOnTop<PhotoViewController>();
    check(photo, "faceProfile");
    EXPECT_EQ(photo->delegate(), &row<SectionItemFaceProfile>(faceRow));
    EXPECT_EQ(photo->photoNumber(), 0u);
    EXPECT_TRUE(photo->nullable());
    shown.navigation->popViewControllerAnimated(false);

    tap(sizeRow);
    check(editorOnTop<FamilyViewController>(), "handSize");
    shown.navigation->popViewControllerAnimated(false);
    tap(pixelRow);
    check(editorOnTop<PixelViewController>(), "pixelArray");
    shown.navigation->popViewControllerAnimated(false);
    tap(curveRow);
    check(editorOnTop<CurveViewController>(), "curve");
    shown.navigation->popViewControllerAnimated(false);

    tap(formRow);
    auto* questionnaire = editorOnTop<NameSizeViewController>();
    ASSERT_NE(questionnaire, nullptr);
    EXPECT_EQ(questionnaire->design(), design);
    EXPECT_EQ(questionnaire->completionButtonType(), 1);
    EXPECT_EQ(questionnaire->delegate(), &row<SectionItemForm>(formRow));
    shown.savePicture("editorFromRow_form");
    closeLaneAlert(*questionnaire);
    shown.navigation->popViewControllerAnimated(false);

    // The order is that of the taps above, not that of the rows: the curve comes before the form.
    EXPECT_EQ(shown.host->segues,
              (QStringList{"configurableToRecord", "configurableToFaceProfile", "configurableToSize",
                           "configurableToPixel", "configurableToCurve", "configurableToForm"}));
    EXPECT_TRUE(shown.host->edits.empty()) << "an editor closed without a result changes nothing";
}

// Finishes each editor in turn and follows the result three ways: into the row's cell, to the
// server as one modification, and back out of the design when a section is built again. The
// modifications are compared by position, so the order of edits here (size, pixels, audio, face,
// form, date) must match the indexes further down.
TEST_F(EditorRowsPageTest, EditorResultsReturnToTheirRowsAndReachTheServer)
{
    tap(sizeRow);
    editorOnTop<FamilyViewController>()->navigationButtonClicked();
    EXPECT_EQ(shown.navigation->topViewController(), shown.host) << "the page closes the editor";
    // The editor is finished untouched and reports its handSizeFactor, which replaces the 20.0 cm
    // of the design.
    EXPECT_EQ(shownText(sizeRow, 2), "14.4 cm");

    tap(pixelRow);
    editorOnTop<PixelViewController>()->navigationButtonClicked();
    EXPECT_FALSE(row<SectionItemPixelArray>(pixelRow).drawing.isNull());

    tap(audioRow);
    auto* recorder = editorOnTop<RecordViewController>();
    // The delegate is called directly with a made-up result, so the test needs no microphone or
    // recording; the face profile below is handled likewise without a camera.
    recorder->delegate()->recordViewControllerDidFinishWithAudioUuid(*recorder, "0f1e2d3c-0000-4000-8000-00000000000a",
                                                                     "https://host/a.wav");

    tap(faceRow);
    auto* photo = editorOnTop<PhotoViewController>();
    QImage picture(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The plain green is looked for again in the rebuilt row at
    // the end.
    picture.fill(Qt::green);
    photo->delegate()->photoViewControllerDidFinishWithProfile(*photo, std::vector<float>{0.5f, 0.25f}, 0.75f,
                                                               picture, picture);

    tap(formRow);
    auto* questionnaire = editorOnTop<NameSizeViewController>();
    closeLaneAlert(*questionnaire);
    questionnaire->setParameters({0.5f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f});
    questionnaire->delegate()->nameSizeViewControllerDidFinishWithValues(*questionnaire, questionnaire->parameters(),
                                                                        questionnaire->drawHistogram());
    EXPECT_FALSE(uiViewWithTag<QLabel>(shown.host->cell(0, formRow), 2)->pixmap().isNull());

    // The date picker slides over the form and goes with "OK".
    tap(dateRow);
    auto& date = row<SectionItemDate>(dateRow);
    ASSERT_FALSE(date.datePicker.isNull());
    EXPECT_EQ(date.datePicker->selectedDate(), QDate(2014, 3, 9));
    EXPECT_EQ(date.datePicker->maximumDate(), QDate::currentDate());
    // Each half is rounded down by itself: heights of 800 and 301 give 400 - 150 = 250, where
    // halving the difference would give 249. The wait below needs the exact value.
    const int middle = shown.host->tableView()->height() / 2 - date.datePicker->height() / 2;
    ASSERT_TRUE(webtest::waitFor([&] { return date.datePicker->y() == middle; }));
    EXPECT_FALSE(shown.navigation->isToolbarHidden());
    shown.savePicture("datePicker");
    date.datePicker->setSelectedDate(QDate(2020, 2, 29));
    const QList<QPointer<QAction>> tools = shown.navigation->navigationItem(shown.host).toolbarItems;
    ASSERT_EQ(tools.size(), 3);
    // The middle one of the three toolbar items is the "OK" button.
    ASSERT_TRUE(tools[1]);
    EXPECT_EQ(tools[1]->text(), "OK");
    tools[1]->trigger();
    EXPECT_TRUE(shown.navigation->isToolbarHidden());
    // Checked straight after the trigger, with no events processed in between, so the picker and
    // its mask must be gone by the time the action returns.
    EXPECT_TRUE(date.datePicker.isNull());
    EXPECT_TRUE(date.darkMask.isNull());
    EXPECT_EQ(shownText(dateRow, 2), "Feb 29, 2020");

    // Edits are sent in the background. Waiting for the sixth modification and for the end of
    // syncing keeps the checks below from running on a half-sent list.
    ASSERT_TRUE(webtest::waitFor([&] { return sent().size() == 6 && !design->edit_syncing(); }));
    const auto modifications = sent();
    using Values = std::map<std::string, std::string>;
    // Seventeen significant digits are enough to give back a double exactly, so the text sent must
    // carry the full value and not the rounded 14.4.
    EXPECT_EQ(modifications[0].values,
              (Values{{"h", QString::number(double(FamilyViewController::handSizeFactor), 'g', 17).toStdString()}}));
    EXPECT_EQ(modifications[1].values.size(), 1u);
    // Just the first eight characters are compared, enough to show that a nested array of numbers
    // was sent.
    EXPECT_EQ(modifications[1].values.at("px").substr(0, 8), "[[0,0,0,");
    EXPECT_EQ(modifications[2].values, (Values{{"clip", "0f1e2d3c-0000-4000-8000-00000000000a"}}));
    // One finished profile fills two controls, and both must travel in the same modification.
    EXPECT_EQ(modifications[3].values, (Values{{"p", "[0.5,0.25]"}, {"r", "0.75"}}));
    EXPECT_EQ(modifications[4].values, (Values{{"f", "[0.5,1,0,0,0,0,0,0,0,0,0.25]"}}));
    EXPECT_EQ(modifications[5].values, (Values{{"d", "2020-02-29 00:00"}}));
    // All six rows belong to one operation, so each modification carries its temp_id, 3.
    for (const auto& modification : modifications)
        EXPECT_EQ(modification.seq, 3);

    // The design keeps what the rows need when the page is rebuilt.
    Section rebuilt(std::nullopt, 1);
    rebuilt.addOpDict(design->operations->first(), nullptr);
    // Six rows and not seven: the curve row was added to the page by hand and is not part of the
    // operation.
    ASSERT_EQ(rebuilt.nbItems(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(rebuilt.item(i).modified()) << i;
    // The address was not among the values sent, which held just the clip's uuid, so the row can
    // have it only from the local design.
    EXPECT_EQ(dynamic_cast<SectionItemAudio&>(rebuilt.item(audioRow)).audioUrl, "https://host/a.wav");
    EXPECT_EQ(formtest::pictureOf(dynamic_cast<SectionItemFaceProfile&>(rebuilt.item(faceRow)).photo).pixelColor(1, 1),
              QColor(Qt::green));
    EXPECT_EQ(dynamic_cast<SectionItemDate&>(rebuilt.item(dateRow)).date, QDate(2020, 2, 29));
    EXPECT_EQ(formtest::pictureOf(dynamic_cast<SectionItemForm&>(rebuilt.item(formRow)).histogramImage).size(),
              QSize(165, 100));
}
