// The picture and design rows on the stand-in design page: the page opens
// the pickers, and a pick comes back to its row and reaches the service.
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"
#include "Zuvoroda/Classes/UI/Forms/FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using formitemstest::jsonObject;

// Adds nothing to the shared fixture; the name of its own gives these tests their own suite.
class FormItemsPickersTest : public formitemstest::FormItemsTest {};

// Goes through both pickers with real lists from the test service: tap the row, wait for the list,
// pick the first entry, wait for the page to return. The texture goes first, so its modification
// is expected at index 0 and the design's at index 1.
TEST_F(FormItemsPickersTest, PickedTexturesAndDesignsComeBackToTheirRowsAndReachTheService)
{
    // The list names "wood" and "bases" must match the "choices" of the two parameters below, or
    // the pickers would have nothing to offer.
    const std::string texture = service.addTexture("wood", "Oak");
    webtest::TestZuvorodaServer::Design base;
    base.name = "Pedestal";
    const std::string baseUuid = service.addDesign(base);
    service.addToList("bases", baseUuid);
    webtest::TestZuvorodaServer::Design served;
    served.oplist = R"([{"class":"ScriptOperation","temp_id":5,"__params__":[
        {"class":"DesignOperationTextureParameter","description_en":"Wood","controls":{"value":"tex"},"choices":"wood"},
        {"class":"DesignOperationDesignParameter","description_en":"Base","controls":{"value":"base"},"choices":"bases"}]}])";
    const std::string uuid = service.addDesign(served);

    formtest::HostWindow shown;
    formtest::FormTestHost& host = *shown.host;
    host.design = new Design;
    // The uuid is the one the service gave out, so the modifications sent later belong to a design
    // it knows.
    host.design->fromJSONDict(jsonObject((R"({"uuid":")" + uuid + R"(","oplist":)" + served.oplist + "}").c_str()));
    host.showOperations(*host.design->operations);

    // The texture row opens the picker on its list; a pick closes it.
    host.didSelectRowAtIndexPath(*host.tableView(), {0, 0});
    auto* texturePicker = dynamic_cast<ZuvorodaTexturePickerViewController*>(shown.navigation->topViewController());
    ASSERT_NE(texturePicker, nullptr);
    EXPECT_EQ(texturePicker->textureList, "wood");
    EXPECT_EQ(shown.navigation->navigationItem(texturePicker).title, "Wood");
    // The list comes from the service, so row 0 can be picked only after loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return texturePicker->isLoaded(); }, 60000));
    shown.savePicture("texturePickerFromRow");
    texturePicker->didSelectRowAtIndexPath(*texturePicker->tableView(), {0, 0});
    // The picker closes some time after the pick; the next tap has to wait until the page is on
    // top again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.navigation->topViewController() == &host; }, 60000));

    // The design row opens the design picker on its list, without search.
    host.didSelectRowAtIndexPath(*host.tableView(), {0, 1});
    // The picker is deleted after it closes. A QPointer turns null then, which the wait at the end
    // uses to tell that it is gone.
    QPointer<DesignPickerViewController> designPicker =
        dynamic_cast<DesignPickerViewController*>(shown.navigation->topViewController());
    ASSERT_NE(designPicker, nullptr);
    EXPECT_EQ(designPicker->designLists(), QStringList{"bases"});
    EXPECT_FALSE(designPicker->search());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !designPicker->entries().isEmpty(); }, 60000));
    designPicker->didSelectRowAtIndexPath(*designPicker->tableView(), {0, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.navigation->topViewController() == &host; }, 60000));
    // The row shows the name of the picked design, while the service gets its uuid.
    EXPECT_EQ(uiViewWithTag<QLabel>(host.cell(0, 1), 3)->text(), "Pedestal");

    // Each pick reached the service as one modification of the operation.
    ASSERT_EQ(host.edits.size(), 2u);
    // The page has recorded both edits by now, but the requests follow on their own time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requestsOf("POST", "/en/design/customizable/x_modify_operation/").size() == 2; }, 60000));
    const auto modifications = requestsOf("POST", "/en/design/customizable/x_modify_operation/");
    EXPECT_EQ(modifications[0].params.at("tex"), texture);
    // A modification carries the changed control alone; the untouched base must not be sent along
    // with the texture.
    EXPECT_EQ(modifications[0].params.count("base"), 0u);
    EXPECT_EQ(modifications[1].params.at("base"), baseUuid);
    // The operation's temp_id, 5, is sent as seq.
    EXPECT_EQ(modifications[1].params.at("seq"), "5");
    // Once the picker has slid away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return designPicker.isNull(); }, 60000));
    shown.savePicture("pickedRows");
}
