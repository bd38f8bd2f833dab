// Edits made in the rows reach the print test server as one modification
// each, with the fields the rows give.
#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemTextField.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using formtest::HostWindow;

// Fixture that joins a test service, a design the service knows and a host window showing the
// design's rows. Setup puts one oplist in both the service and the local design, so an edit in a
// row goes through the host to the design, and from there to the service, where sent() reads it
// back. The design calls the told member, which the tests poll for "synced" and "failSync".
class FormServerTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        webtest::TestZuvorodaServer::Design served;
        // Gives three rows: one for the text operation and two for the script, one per entry of
        // __params__. The "controls" entry names the script field a row edits, so the slider works
        // on "s" from 15 within 10 to 20 and the select on "v".
        served.oplist = R"([{"class": "WriteTextDesignOperation", "temp_id": 1, "description_en": "Name", "str": "Ann"},
            {"class": "ScriptOperation", "temp_id": 2, "s": 15, "v": "1", "__params__": [
              {"class": "DesignOperationSliderParameter", "min": 10, "max": 20, "controls": {"value": "s"}},
              {"class": "DesignOperationSelectParameter", "controls": {"value": "v"}, "name": "One"}]}])";
        const std::string uuid = service.addDesign(served);
        design = new Design;
        design->fromJSONDict(
            designtest::json((R"({"uuid":")" + uuid + R"(","oplist":)" + served.oplist + "}").c_str()));
        design->delegate = &told;
        shown.host->design = design;
        shown.host->showOperations(*design->operations);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so told goes before design; the pointer is
        // cleared while both still exist.
        design->delegate = nullptr;
        ClientTest::TearDown();
    }
    // The cast is to a reference, so a row of another kind throws std::bad_cast and the test fails
    // there.
    template <typename Row>
    Row& row(int index)
    {
        return dynamic_cast<Row&>(shown.host->sections[0]->item(index));
    }
    // Asks the service anew on each call, so it can be polled in waitFor. The session id is
    // optional in the design and is passed as an empty string until there is one.
    std::vector<webtest::TestZuvorodaServer::Modification> sent()
    {
        return service.editSession(design->edit_session().value_or(QString()).toStdString()).modifications;
    }

    webtest::TestZuvorodaServer service;
    vx::Reference<Design> design;
    designtest::Told told;
    HostWindow shown;
};

TEST_F(FormServerTest, AnEditInEachRowKindReachesTheServiceAsOneModification)
{
    ASSERT_EQ(shown.host->sections[0]->nbItems(), 3);

    auto& text = row<SectionItemTextField>(0);
    QTest::keyClicks(text.uiField, "Bob");
    // The focus-out is sent straight to the field, as if the user had left it, so the test does
    // not depend on which window really has the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(text.uiField, &out);

    auto& slider = row<SectionItemSlider>(1);
    // Three quarters of the way from 10 to 20 is 10 + 0.75 * 10 = 17.5, the value expected below.
    // The mouse release that follows stands for letting go of the handle.
    slider.slider->setValue(slider.slider->maximum() * 3 / 4);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(slider.slider, &up);

    // Selecting the row makes it ask for its segue, and the host answers by pushing the choice
    // list, which is then the top controller.
    row<SectionItemSelect>(2).didSelect({0, 2}, *shown.host);
    auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(shown.navigation->topViewController());
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel(), Qt::LeftButton);

    // Must be an ASSERT: the checks below index up to modifications[2].
    ASSERT_TRUE(webtest::waitFor([&] { return sent().size() == 3 && !design->edit_syncing(); }));
    const auto modifications = sent();
    // seq goes with the operation and not with the order of edits: the slider and the select both
    // belong to the second operation, so both send 2. Each sends just the field it changed.
    EXPECT_EQ(modifications[0].seq, 1);
    EXPECT_EQ(modifications[0].values, (std::map<std::string, std::string>{{"str", "Bob"}}));
    EXPECT_EQ(modifications[1].seq, 2);
    EXPECT_EQ(modifications[1].values, (std::map<std::string, std::string>{{"s", "17.5"}}));
    EXPECT_EQ(modifications[2].seq, 2);
    EXPECT_EQ(modifications[2].values, (std::map<std::string, std::string>{{"v", "2"}}));
    EXPECT_TRUE(told.events.contains("synced"));

    // The design's own operations follow, parameters included.
    const QJsonObject script = (*design->operations)[1].toObject();
    EXPECT_EQ(script["v"].toString(), "2");
    const QJsonArray parameters = script["__params__"].toArray();
    EXPECT_TRUE(parameters[0].toObject()["modified"].toBool());
    EXPECT_EQ(parameters[1].toObject()["name"].toString(), "Two");
    EXPECT_EQ((*design->operations)[0].toObject()["str"].toString(), "Bob");
}

TEST_F(FormServerTest, RowsStayUsableWhenTheServiceFailsAnEdit)
{
    service.script("POST", "/en/design/customizable/x_modify_operation/", webtest::Reply{502, {}, ""});
    auto& select = row<SectionItemSelect>(2);
    select.didSelect({0, 2}, *shown.host);
    auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(shown.navigation->topViewController());
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel(), Qt::LeftButton);
    ASSERT_TRUE(webtest::waitFor([&] { return told.events.contains("failSync"); }));
    // The list is closed when the edit is made, through dismiss in didModifyOperation, so a failed
    // request does not leave it open.
    EXPECT_EQ(shown.navigation->topViewController(), shown.host);
    EXPECT_EQ(uiViewWithTag<QLabel>(shown.host->cell(0, 2), 2)->text(), "Two");

    // Once the service answers again, the next edit goes.
    service.script("POST", "/en/design/customizable/x_modify_operation/", webtest::Reply{}, 0);
    // Clears earlier events so that the wait below can be met only by a "synced" that comes after
    // this point.
    told.events.clear();
    auto& text = row<SectionItemTextField>(0);
    QTest::keyClicks(text.uiField, "Cy");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(text.uiField, &out);
    ASSERT_TRUE(webtest::waitFor([&] { return told.events.contains("synced"); }));
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().back().values, (std::map<std::string, std::string>{{"str", "Cy"}}));
}
