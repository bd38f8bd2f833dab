/*
 * Checks how a design is filled from JSON in two stages: a list item read by fromJSONDict gives
 * the first values, and extended information is then laid over them. The tests build a design with
 * fromItem, feed it replies and compare its optional fields, where an empty optional means the
 * value is missing. Where the outcome of a lookup matters, a Told delegate is attached first and
 * its recorded events are compared. The order address and the largest scale depend on the global
 * unit setting, so the tests that check them set it before parsing. The rest covers inlined
 * scripts, copies and the flattening of HTML.
 */
#include "Zuvoroda/Designs/Design.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Designs/DesignText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using designtest::json;

using DesignTest = zuvorodatest::ClientTest;

// Nothing is put between server and path, so the path has to begin with a slash. The server is
// read at each call and follows the one set at that time.
QString host(const char* path)
{
    return "https://" + Zuvoroda::singleton().server() + QLatin1String(path);
}

// Dereferences the operations unchecked, so the design must have an operation list whose first
// entry holds at least one parameter. The result is a detached value; changing it does not touch
// the design.
QJsonObject firstParameter(const Design& design)
{
    return (*design.operations)[0].toObject()["__params__"].toArray()[0].toObject();
}

// Text that holds no JSON object reaches the design as an empty dictionary, so a typing mistake in
// an item shows up as missing fields, not as a parse error.
vx::Reference<Design> fromItem(const char* item)
{
    vx::Reference<Design> design(new Design);
    design->fromJSONDict(json(item));
    return design;
}

}  // namespace

TEST_F(DesignTest, AListItemFillsTheRecord)
{
    // With "picture" null the image comes from "src" and gets the server put in front. The
    // designer's number arrives as a string and "smooth" as a number, and both still have to be
    // read.
    const auto design = fromItem(R"({"name":"Ring","uuid":"D1","src":{"uuid":"S1","image":"/img/a.png"},
        "picture":null,"description":"<p>A <b>fine</b> ring</p>","designer":"42","designername":"Ada",
        "extended_information_link":"/info/D1","transform":"0.707, 0, 0.707, 0","coming_soon":true,
        "local":true,"smooth":1})");
    EXPECT_EQ(design->name, QStringLiteral("Ring"));
    EXPECT_EQ(design->imageUrls, QStringList{host("/img/a.png")});
    // The blank before the opening tag stays and the one after the closing tag goes, which joins
    // "fine" and "ring".
    EXPECT_EQ(design->descr, QStringLiteral("A finering"));
    EXPECT_EQ(design->render_uuid, QStringLiteral("S1"));
    // Without a "webgl" entry the model address is built from the source's uuid; the second item
    // below has one, and its path is used instead.
    EXPECT_EQ(design->url, host("/gallery/3D/x_get_model/?uuid=S1&viewer=ios"));
    EXPECT_EQ(design->informationUrl, QStringLiteral("/info/D1"));
    EXPECT_EQ(design->designer, 42);
    EXPECT_EQ(design->designerName, QStringLiteral("Ada"));
    EXPECT_EQ(design->userName, std::nullopt);
    // The four numbers are w, x, y, z in that order, so "0.707, 0, 0.707, 0" sets w and y.
    EXPECT_FLOAT_EQ(design->rotqw, 0.707f);
    EXPECT_FLOAT_EQ(design->rotqy, 0.707f);
    EXPECT_EQ(design->rotqx, 0.0f);
    EXPECT_TRUE(design->coming_soon && design->local && design->smooth);
    EXPECT_TRUE(design->configured) << "no operations";

    // Here the numbers are parted by blanks instead of commas. Reading gives w = 1 and x = 0.5 and
    // ends at the "x", so y and z stay 0.
    const auto other = fromItem(R"({"picture":"/one.png","src":{"uuid":"S2","webgl":"/webgl/S2"},"transform":"1 0.5 x"})");
    EXPECT_EQ(other->imageUrls, QStringList{QStringLiteral("/one.png")});
    EXPECT_EQ(other->url, host("/webgl/S2"));
    EXPECT_FLOAT_EQ(other->rotqx, 0.5f);
    EXPECT_EQ(other->rotqy, 0.0f) << "an unreadable number leaves the rest";
    EXPECT_EQ(other->rotqz, 0.0f);

    const auto bare = fromItem(R"({"picture":["/a.png","/b.png"]})");
    EXPECT_EQ(bare->imageUrls, (QStringList{"/a.png", "/b.png"}));
    EXPECT_EQ(bare->url, std::nullopt);
    // With no transform the rotation is the identity, whose w is 1 and not 0.
    EXPECT_EQ(bare->rotqw, 1.0f);
}

TEST_F(DesignTest, ListRepliesOtherThanAListOfItemsGiveNoDesigns)
{
    // The items are taken from an array under "body". The replies below each break one part of
    // that: no text, no JSON, a body that is an object, an array at the top, and a missing body.
    EXPECT_EQ(Design::fromJSONResponse(QStringLiteral(R"({"body":[{"name":"a"},{"name":"b"}]})")).size(), 2);
    for (const char* reply : {"", "not json", R"({"body":{"name":"a"}})", "[1,2]", R"({"nobody":[]})"})
        EXPECT_TRUE(Design::fromJSONResponse(QLatin1String(reply)).isEmpty()) << reply;
    // Deeper than the reader takes.
    const QString deep = QStringLiteral("{\"body\":") + QString(5000, '[') + QString(5000, ']') + '}';
    // The brackets balance, so the text is well formed and the depth alone makes it fail.
    EXPECT_TRUE(Design::fromJSONResponse(deep).isEmpty());
}

TEST_F(DesignTest, ScriptResourcesAreInlinedOnlyFromTheResourceFolder)
{
    // Has to exist before the item is parsed, because the script is read while the design is being
    // filled. The item names it without the ".js" ending.
    const designtest::Resource script(QStringLiteral("engrave.js"), "mesh;");
    const auto design = fromItem(R"({"oplist":[
        {"class":"ScriptOperation","temp_id":1,"script_resource":"engrave"},
        {"class":"ScriptOperation","temp_id":2,"script_resource":"missing"},
        {"class":"ScriptOperation","temp_id":3,"script_resource":"../Zuvoroda/engrave"}]})");
    ASSERT_TRUE(design->operations);
    const QJsonArray& ops = *design->operations;
    // Inlining puts the file's content under "script" and takes the "script_resource" key away. An
    // entry whose file is not found or whose name leads out of the folder keeps its key and gets
    // no script.
    EXPECT_EQ(ops[0]["script"].toString(), QStringLiteral("mesh;"));
    EXPECT_FALSE(ops[0].toObject().contains("script_resource"));
    for (int i : {1, 2}) {
        EXPECT_FALSE(ops[i].toObject().contains("script")) << i;
        EXPECT_TRUE(ops[i].toObject().contains("script_resource")) << i;
    }
    EXPECT_FALSE(design->configured);
    // The text copy is compared with the operations after inlining, so it must carry the script's
    // content as well.
    EXPECT_EQ(QJsonDocument::fromJson(design->edit_opcopy->toUtf8()).array(), ops);
}

TEST_F(DesignTest, ExtendedInformationCompletesTheDesign)
{
    // Setting 1 makes centimetres the unit, so the designer's 5 cm is taken over unconverted
    // before the material limits it.
    Constants::setUnitSettings(1);
    const auto design = fromItem(R"({"name":"Ring","picture":"/list.png","src":{"uuid":"S1","image":"/i.png"}})");
    designtest::Told told;
    design->delegate = &told;
    design->setExtendedInformationFromJSON(QStringLiteral(R"({"bbox":[10,4,2],"order_url":"/order/D1/",
        "picture":"/p.png","pictures":["/p1.png","/p2.png"],"rating":3.5,"designer":7,"username":"ada",
        "designer_scale":5,"designer_unit":"cm","description":"<p>A <b>fine</b> ring</p>",
        "materials":[{"product":6,"is_default":true,"max_x":20,"max_y":30,"max_z":8}]})"),
                                           std::nullopt);
    EXPECT_EQ(told.events, QStringList{"extended"});
    EXPECT_TRUE(design->extended);
    EXPECT_EQ(design->bbox_x, 10.0);
    EXPECT_EQ(design->bbox_z, 2.0);
    // Sizes and limits are paired by rank: 30/10 = 3, 20/4 = 5 and 8/2 = 4. The smallest is 3, so
    // the designer's 5 is lowered to 3.
    EXPECT_DOUBLE_EQ(*design->printingOptions->scale, 3.0) << "lowered to what the material allows";
    EXPECT_EQ(design->imageUrls, (QStringList{"/p1.png", "/p2.png"}));
    EXPECT_FLOAT_EQ(design->rating, 3.5f);
    EXPECT_EQ(design->designer, 7);
    EXPECT_EQ(design->userName, QStringLiteral("ada"));
    // The reply has no name, so the one from the list item stays.
    EXPECT_EQ(design->name, QStringLiteral("Ring"));
    EXPECT_EQ(design->descr, QStringLiteral("A finering"));
    // The address carries the lowered scale with six decimals and the product number of the
    // default material.
    EXPECT_EQ(design->orderURL(), host("/order/D1/") + "?scale=3.000000&material=6&unit=cm&currency=USD&ios=1");
    // Without an argument the box is scaled by the chosen scale, 10, 4, 2 times 3. An argument
    // takes the place of that scale for the one call.
    EXPECT_EQ(design->getCurrentBbox(), (Design::Box{30, 12, 6}));
    EXPECT_EQ(design->getCurrentBbox(2), (Design::Box{20, 8, 4}));

    // A larger maximum leaves the scale; "picture" never replaces pictures the
    // design has, and an empty "pictures" replaces nothing.
    design->setExtendedInformationFromJSON(QStringLiteral(R"({"bbox":null,"designer_scale":1,"designer_unit":"cm",
        "picture":"/p.png","pictures":[],"materials":[{"is_default":true,"max_x":20,"max_y":30,"max_z":8}]})"),
                                           Design::Box{1, 2, 3});
    EXPECT_EQ(design->bbox_y, 2.0) << "the fallback box";
    // The fallback box 1, 2, 3 would allow min(30/3, 20/2, 8/1) = 8, so the designer's 1 stands.
    EXPECT_EQ(design->printingOptions->scale, 1.0);
    EXPECT_EQ(design->imageUrls, (QStringList{"/p1.png", "/p2.png"}));
    design->setExtendedInformationFromJSON(QStringLiteral(R"({"picture":"/p.png"})"), std::nullopt);
    EXPECT_EQ(design->imageUrls, (QStringList{"/p1.png", "/p2.png"}));

    design->setExtendedInformationFromJSON(QStringLiteral("{}"), std::nullopt);
    // Unlike the name or the pictures, the box does not outlive a readable reply that has none
    // when no fallback is given.
    EXPECT_EQ(design->bbox_x, std::nullopt);

    // A design made on the device has no pictures: the source's, then "picture".
    const vx::Reference<Design> made(new Design(QStringLiteral("D2")));
    made->setExtendedInformationFromJSON(QStringLiteral(R"({"src":{"image":"/i.png"},"pictures":null})"),
                                         std::nullopt);
    EXPECT_EQ(made->imageUrls, QStringList{host("/i.png")});
    const vx::Reference<Design> pictured(new Design(QStringLiteral("D3")));
    pictured->setExtendedInformationFromJSON(QStringLiteral(R"({"src":{"image":"/i.png"},"picture":"/p.png"})"),
                                             std::nullopt);
    EXPECT_EQ(pictured->imageUrls, QStringList{"/p.png"});
}

TEST_F(DesignTest, TheOrderAddressKeepsTheBaseAsItStands)
{
    Constants::setUnitSettings(1);
    const auto design = fromItem(R"({"name":"Ring"})");
    // The escapes stand for a slash, a question mark and an equals sign; decoding them would
    // change the path and start the query too early. No box is given, so no largest scale can be
    // worked out and the designer's 2 stays.
    design->setExtendedInformationFromJSON(QStringLiteral(R"({"order_url":"/en/order/3D/a%2Fb%3Fc%3Dd/",
        "designer_scale":2,"designer_unit":"cm","materials":[{"product":6,"is_default":true,"max_x":9,"max_y":9,"max_z":9}]})"),
                                           std::nullopt);
    EXPECT_EQ(design->orderURL().value_or(QString()).toStdString(),
              (host("/en/order/3D/a%2Fb%3Fc%3Dd/") + "?scale=2.000000&material=6&unit=cm&currency=USD&ios=1")
                  .toStdString());
}

TEST_F(DesignTest, AFailedOrHostileLookupKeepsEveryValue)
{
    const auto design = fromItem(R"({"name":"Ring"})");
    design->setExtendedInformationFromJSON(QStringLiteral(R"({"bbox":[1,2,3],"rating":2})"), std::nullopt);
    designtest::Told told;
    design->delegate = &told;
    // In turn: no reply at all, text that is no JSON, an array where an object is needed, and
    // nesting too deep to parse.
    for (const std::optional<QString>& reply :
         {std::optional<QString>(), std::optional<QString>("<html>"), std::optional<QString>("[1]"),
          std::optional<QString>(QString(100000, '['))}) {
        design->setExtendedInformationFromJSON(reply, Design::Box{9, 9, 9});
        // Taking the event off the list makes each round bring its own. The fallback box of nines
        // must not be applied either, as the box checked after the loop shows.
        EXPECT_EQ(told.events.takeLast(), QStringLiteral("failExtended"));
    }
    EXPECT_EQ(design->bbox_x, 1.0);
    EXPECT_FLOAT_EQ(design->rating, 2.0f);

    // Values of the wrong kind count as missing.
    design->setExtendedInformationFromJSON(QStringLiteral(R"({"name":5,"bbox":"big","pictures":7,"oplist":"x"})"),
                                           std::nullopt);
    EXPECT_EQ(design->name, QStringLiteral("Ring"));
    EXPECT_EQ(design->bbox_x, std::nullopt);
    EXPECT_EQ(design->operations, std::nullopt);
}

TEST_F(DesignTest, ACopySharesTheOptionsButNotTheOperations)
{
    // The update below finds the operation by its temp_id and carries the same controls as the
    // stored parameter.
    const auto source = fromItem(R"({"uuid":"D1","oplist":[{"temp_id":1,"__params__":[{"controls":{"a":"x"},"v":1}]}]})");
    source->bbox_x = 3;
    const auto copy = source->copy();
    copy->printingOptions->scale = 4;
    // Set through the copy and read through the source: both hold the same options object, so a
    // scale chosen on one shows on the other.
    EXPECT_EQ(source->printingOptions->scale, 4.0);
    EXPECT_EQ(copy->bbox_x, 3.0);
    copy->updateOperation(1, json(R"({"__params__":[{"controls":{"a":"x"},"v":2}]})"));
    EXPECT_EQ(firstParameter(*copy)["v"].toInt(), 2);
    EXPECT_EQ(firstParameter(*source)["v"].toInt(), 1);
    EXPECT_FALSE(copy->configured) << "not copied";
    copy->reset();
}

TEST(DesignTextTest, FlattenHTMLDropsTagsAndTheBlanksAfterThem)
{
    // A blank before a tag is kept and blanks after it or at the start are dropped. Entities are
    // left undecoded, and a tag that never closes swallows the rest of the text.
    const std::pair<const char*, const char*> cases[] = {
        {"<p>Hello</p><p> World</p>", "HelloWorld"},
        {"a <b>bold</b> text", "a boldtext"},
        {"", ""},
        {"plain &amp; simple", "plain &amp; simple"},
        {"open <b", "open "},
        {"  lead", "lead"},
    };
    for (const auto& [html, flat] : cases)
        EXPECT_EQ(flattenHTML(QLatin1String(html)), QLatin1String(flat)) << html;
}
