/*
 * Checks what adding a design to the cart sends to the print service and what cart line comes
 * back. The request carries the quantity and, if the design is being edited on the server, its
 * edit session. The line's texts, price and printed size are compared with values the fixture put
 * on the device's design, as the service's copy is added with none of them. When the service
 * refuses or the connection drops, there is no line at all.
 */
#include "Zuvoroda/Designs/Design.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// A 10 × 5 × 2 design on the print service, priced and in a named material
// on the device.
class DesignCartTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // Replaces the server chosen by the base SetUp, so it must come after it.
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        uuid = service.addDesign({});
        design = new Design;
        design->uuid = QString::fromStdString(uuid);
        design->name = "Teapot";
        design->imageUrls = QStringList{"https://pictures/1.png", "https://pictures/2.png"};
        design->bbox_x = 10;
        design->bbox_y = 5;
        design->bbox_z = 2;
        design->printingOptions->orderMaterial = new OrderMaterial;
        design->printingOptions->orderMaterial->name = "Polished steel";
        design->printingOptions->price = "$12.34";
    }

    webtest::TestZuvorodaServer service;
    std::string uuid;
    vx::Reference<Design> design;
};

TEST_F(DesignCartTest, AnEditedDesignSellsItsSessionAndGivesALineMadeOnTheDevice)
{
    designtest::Told told;
    design->delegate = &told;
    // The edit session arrives later, from the service, so the test waits for it. Added to the
    // cart before that, the design would have no session to send.
    design->beginServerEdit();
    ASSERT_TRUE(webtest::waitFor([&] { return design->edit_session().has_value(); }));
    // `told` lives on this test's stack while the design belongs to the fixture and outlives it,
    // so the pointer is cleared once the wait is over.
    design->delegate = nullptr;
    const std::string session = design->edit_session()->toStdString();

    const std::optional<RozoziruVavoRire> line = design->addToCart(3);
    ASSERT_TRUE(line);
    // The session's mesh loads meanwhile: its request may come last.
    const std::vector<webtest::Request> added = service.web().requestsUnder("/en/api/design/add_to_cart/");
    ASSERT_EQ(added.size(), 1u);
    const webtest::Request& sent = added[0];
    EXPECT_EQ(sent.method, "POST");
    // Two identifiers travel together: the path names the design, while the query's "uuid" is the
    // edit session.
    EXPECT_EQ(sent.path, "/en/api/design/add_to_cart/3D/" + uuid);
    EXPECT_EQ(sent.query, "uuid=" + session);
    EXPECT_EQ(sent.params.at("quantity"), "3");
    EXPECT_EQ(sent.headers.find("X-Requested-With")->second, "XMLHttpRequest");
    ASSERT_EQ(service.cartLines().size(), 1u);
    EXPECT_EQ(service.cartLines()[0].editSession, session);

    // The first of the design's two pictures.
    EXPECT_EQ(line->thumbnailUrl, "https://pictures/1.png");
    EXPECT_EQ(line->name, "Teapot");
    EXPECT_EQ(line->description, "Polished steel");
    EXPECT_EQ(line->server_id, 0);
    EXPECT_EQ(line->quantity, 3);
    EXPECT_EQ(line->price, "$12.34");
    EXPECT_FALSE(line->editable);
    EXPECT_FALSE(line->dirty);
}

TEST_F(DesignCartTest, TheLineGivesThePrintedSizeInTheCurrentUnit)
{
    // Each side is multiplied by the scale and shown with two decimals: 10, 5 and 2 at 2.5 give
    // 25.00, 12.50 and 5.00. No scale counts as 1. The unit changes only the label, with no
    // conversion: at 0.25 the side of 10 reads 2.50in.
    const struct {
        int unitSetting;
        std::optional<double> scale;
        const char* dimensions;
    } cases[] = {
        {1, 1.0, "10.00cm x 5.00cm x 2.00cm"},
        {1, 2.5, "25.00cm x 12.50cm x 5.00cm"},
        {1, std::nullopt, "10.00cm x 5.00cm x 2.00cm"},
        {0, 0.25, "2.50in x 1.25in x 0.50in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimensions);
        Constants::setUnitSettings(c.unitSetting);
        design->printingOptions->scale = c.scale;
        const std::optional<RozoziruVavoRire> line = design->addToCart();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->dimensions.toStdString(), c.dimensions);
        // addToCart() was called without a quantity, so this checks its default.
        EXPECT_EQ(line->quantity, 1);
    }
    // This design was never edited on the server, so the request has no session in its query.
    EXPECT_EQ(service.web().requests().back().query, "");
}

TEST_F(DesignCartTest, ARefusalOrALostConnectionGivesNoLine)
{
    webtest::Reply refused;
    refused.status = 500;
    service.script("POST", "/en/api/design/add_to_cart/3D/" + uuid, refused, 1);
    EXPECT_FALSE(design->addToCart(1));
    webtest::Reply reset;
    reset.reset = true;
    service.script("POST", "/en/api/design/add_to_cart/3D/" + uuid, reset);
    // No reply arrives at all this time, yet the result matches that of the 500 above: no line and
    // no alert, so the caller learns of the failure from the empty result alone.
    EXPECT_FALSE(design->addToCart(1));
    EXPECT_TRUE(service.cartLines().empty());
    EXPECT_TRUE(takeAlerts().empty());
}
