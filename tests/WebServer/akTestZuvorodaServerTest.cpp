// The print service's state model walked through its main flows with a plain
// HTTP client, as the print client's tests will lean on it.
#include "WebServer/akTestZuvorodaServer.h"

#include "WebServer/akTestReplies.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <fstream>

namespace webtest {
namespace {

// One browser: keeps the service's session cookie and says it is the
// client's own request, as the print client does.
class Visitor {
public:
    // The origin carries the scheme and port of this server, so a visitor belongs to one server,
    // which must outlive the requests made through it.
    explicit Visitor(const TestZuvorodaServer& server) : mClient(server.origin())
    {
        // Verification of the server's certificate stays on. The client has to be given the test
        // web server's own bundle, or HTTPS requests would fail before any reply arrives.
        mClient.set_ca_cert_path(TestWebServer::caBundlePath());
        mClient.set_keep_alive(true);
    }

    // Passing false for ajax leaves out the X-Requested-With header, as when a browser opens a
    // page. The cart path answers JSON with the header and HTML without it.
    httplib::Result get(const std::string& path, bool ajax = true) { return keep(mClient.Get(path, headers(ajax))); }
    // The fields go out as a URL-encoded form. With the default empty fields the post has no form
    // values, which suits paths that carry all they need in the address.
    httplib::Result post(const std::string& path, const httplib::Params& fields = {})
    {
        return keep(mClient.Post(path, headers(true), fields));
    }
    // Sends multipart form data. Each item is name, content, file name and content type; an empty
    // file name makes the item a plain field rather than a file.
    httplib::Result upload(const std::string& path, const httplib::MultipartFormDataItems& items)
    {
        return keep(mClient.Post(path, headers(true), items));
    }

private:
    // Built afresh for each request, so a cookie received in one reply goes out with the next.
    // Until the first cookie arrives no Cookie header is sent, and the service treats the visitor
    // as new.
    httplib::Headers headers(bool ajax) const
    {
        httplib::Headers out;
        if (ajax)
            out.emplace("X-Requested-With", "XMLHttpRequest");
        if (!mCookie.empty())
            out.emplace("Cookie", mCookie);
        return out;
    }
    // Each request passes through here so that the session survives between calls. The result is
    // taken by value and handed back because httplib's Result can be moved but not copied.
    httplib::Result keep(httplib::Result result)
    {
        // A request that got no answer, such as a reset connection, gives an empty result, which
        // must be tested before its headers are read.
        if (result && result->has_header("Set-Cookie")) {
            const std::string cookie = result->get_header_value("Set-Cookie");
            // Keeps the name and value and drops the attributes: "sid=abc; Path=/" becomes
            // "sid=abc". Without a semicolon, find gives npos and the whole text is kept.
            mCookie = cookie.substr(0, cookie.find(';'));
        }
        return result;
    }

    httplib::Client mClient;
    // The "name=value" pair to send back, empty until a reply sets one. A later Set-Cookie
    // replaces it.
    std::string mCookie;
};

// Debian's own Python parses the hand-written JSON, so a reply that only
// looks right to a substring check still has to be JSON.
bool parsesAsJSON(const std::string& text)
{
    // This must be a writable array, since mkstemp overwrites the six X characters with the name
    // it picked.
    char path[] = "/tmp/zuvorodaJSONXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    // The descriptor served to create the file under a unique name; the stream below opens the
    // file again by that name.
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python reads it.
    std::ofstream(path) << text;
    const std::string command =
        std::string("/usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1]))' ") + path;
    // Python exits with a nonzero status when json.load throws, so malformed text gives false. So
    // does a shell that can't start Python: the result is true just when the parser ran and
    // accepted the text.
    const int status = std::system(command.c_str());
    std::remove(path);
    return status == 0;
}

// The text value of the first "key" in a JSON reply.
std::string stringField(const std::string& json, const std::string& key)
{
    const std::string marker = "\"" + key + "\":\"";
    const size_t start = json.find(marker);
    if (start == std::string::npos)
        return {};
    const size_t at = start + marker.size();
    // In {"uuid":"ab"} the marker starts at 1 and is 8 long, so the value starts at 9 and runs to
    // the next quote. Escapes are not decoded, so use this for values without quotes inside, such
    // as uuids, passwords and paths.
    return json.substr(at, json.find('"', at) - at);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One visitor goes from sign-in to a paid order, and each stage needs the one before: the upload
// belongs to the signed-in account, the cart holds the uploaded design, and the checkout sells
// that cart. ASSERT guards the replies whose contents later steps use.
TEST(TestZuvorodaServer, signsInUploadsPricesAndChecksOut)
{
    TestZuvorodaServer server;
    TestZuvorodaServer::Account ann;
    ann.username = "ann@example.org";
    ann.password = "secret";
    ann.firstname = "Ann";
    const int annId = server.addAccount(ann);
    TestZuvorodaServer::Design prototype;
    // The server does not measure the uploaded file. This box and mesh are what the upload below
    // will report, and the prices and dimensions further down are worked out from 4 x 3 x 2.
    prototype.box[0] = 4, prototype.box[1] = 3, prototype.box[2] = 2;
    prototype.mesh = "SVM=uploaded";
    server.setUploadPrototype(prototype);
    Visitor client(server);

    EXPECT_EQ(401, client.post("/en/account/login/", {{"username", ann.username}, {"password", "wrong"}})->status);
    auto signedIn =
        client.post("/en/account/login/", {{"username", ann.username}, {"password", "secret"}, {"unit", "1"}});
    ASSERT_EQ(200, signedIn->status);
    EXPECT_TRUE(contains(signedIn->body, "\"id\":" + std::to_string(annId)));
    EXPECT_TRUE(contains(signedIn->body, "\"firstname\":\"Ann\""));
    EXPECT_TRUE(contains(signedIn->body, "\"unit\":1"));
    EXPECT_TRUE(parsesAsJSON(signedIn->body));

    // An upload with a name but no file part is refused. The check on designs() below, which
    // expects exactly one uuid, also shows that this attempt left nothing behind.
    EXPECT_EQ(400, client.upload("/en/upload_design/a/3D/", {{"name", "Nothing", "", ""}})->status);
    auto uploaded =
        client.upload("/en/upload_design/a/3D/", {{"file", "PK\x03\x04zip", "ZuvorodaExport", "application/zip"},
                                                  {"name", "Vexling", "", ""},
                                                  {"share", "0", "", ""}});
    ASSERT_EQ(200, uploaded->status);
    const std::string uuid = stringField(uploaded->body, "uuid");
    EXPECT_EQ("PK\x03\x04zip", server.design(uuid).uploadedFile);
    EXPECT_EQ(annId, server.design(uuid).ownerId);
    EXPECT_EQ(std::vector<std::string>{uuid}, server.designs());
    // The model answer is the prototype's mesh, while the posted bytes are kept apart in
    // uploadedFile.
    EXPECT_EQ("SVM=uploaded", client.get("/gallery/3D/x_get_model/?uuid=" + uuid + "&viewer=ios")->body);

    // Private: its owner reads it back, another visitor does not see it.
    auto information = client.get("/en/api/design/information/" + uuid);
    ASSERT_EQ(200, information->status);
    EXPECT_TRUE(parsesAsJSON(information->body));
    EXPECT_TRUE(contains(information->body, "\"bbox\":[4,3,2]"));
    EXPECT_TRUE(contains(information->body, "\"price_url\":\"/en/api/design/price/?design=" + uuid + "\""));
    EXPECT_TRUE(contains(information->body, "\"product\":6,"));
    // A fresh visitor has no cookie and so is not the owner. The answer is 404, the same as for a
    // design that doesn't exist.
    EXPECT_EQ(404, Visitor(server).get("/en/api/design/information/" + uuid)->status);
    EXPECT_EQ("image/png", client.get("/media/material/6.png")->get_header_value("Content-Type"));
    EXPECT_EQ("image/png", client.get("/media/design/" + uuid + ".png")->get_header_value("Content-Type"));

    // Box 4 x 3 x 2 at 1 inch a unit in the default material: 1.5 dollars
    // and 0.28 a cubic centimetre of 10.16 x 7.62 x 5.08 cm, three times.
    const std::string priceQuery =
        "/en/api/design/price/?design=" + uuid +
        "&quantity=3&cls=DesignOrderForm&scale=1.000000&design_product=6&unit=in&productname=p";
    auto priced = client.get(priceQuery);
    ASSERT_EQ(200, priced->status);
    // The printed box is about 393.29 cubic centimetres, so one print costs 1.5 + 110.12 = 111.62
    // dollars, and three cost 334.86.
    EXPECT_EQ("{\"body\":{\"price\":{\"total_cost\":\"$334.86\"}}}", priced->body);
    EXPECT_EQ("$334.86", server.priceQuote(uuid, 6, 1, "in", "USD", 3));
    EXPECT_EQ("\u00a3267.89", server.priceQuote(uuid, 6, 1, "in", "GBP", 3));
    // Too large for the material, or not a unit: no price.
    EXPECT_EQ(400, client
                       .get(priceQuery.substr(0, priceQuery.find("&scale")) +
                            "&scale=20&design_product=6&unit=in&productname=p")
                       ->status);
    // The query is the one priced above with an unknown currency added, so the currency alone
    // causes the refusal.
    EXPECT_EQ(400, client.get(priceQuery + "&currency=XYZ")->status);

    ASSERT_EQ(200, client.post("/en/api/design/add_to_cart/3D/" + uuid, {{"quantity", "2"}})->status);
    ASSERT_EQ(1u, server.cartLines().size());
    // Cart lines are addressed by this id in the quantity and remove requests, not by the design's
    // uuid.
    const int line = server.cartLines()[0].id;
    auto cart = client.get("/en/shop/mobile/cart/");
    EXPECT_TRUE(parsesAsJSON(cart->body));
    // The request named no scale or unit, so the line keeps the design's box at scale 1 in
    // centimetres.
    EXPECT_TRUE(contains(cart->body, "\"dimensions\":\"4.00cm x 3.00cm x 2.00cm\""));
    EXPECT_TRUE(contains(cart->body, "\"cartitem\":" + std::to_string(line) + ",\"quantity\":2"));
    EXPECT_TRUE(contains(client.get("/en/shop/mobile/cart/", false)->body, "<li>Vexling x 2</li>"));
    // Another visitor's cart is its own.
    Visitor stranger(server);
    // The stranger's own cart is empty, so there is nothing to check out, even though another
    // session has a line.
    EXPECT_EQ(400, stranger.post("/en/payment/mobile/paypal/express_checkout/start/")->status);
    // Knowing a line's id is not enough: it is looked up within the caller's session. The quantity
    // change below then succeeds, which shows that the line was not removed.
    EXPECT_EQ(404, stranger.post("/en/shop/cart/remove/ajax/", {{"cartitem", std::to_string(line)}})->status);

    EXPECT_EQ(200,
              client.post("/en/shop/cart/qty/ajax/", {{"cartitem", std::to_string(line)}, {"quantity", "5"}})->status);
    EXPECT_EQ(5, server.cartLines()[0].quantity);

    auto started = client.post("/en/payment/mobile/paypal/express_checkout/start/");
    ASSERT_EQ(200, started->status);
    EXPECT_TRUE(parsesAsJSON(started->body));
    // The token is read from the server's record rather than from the reply. It ties the payment
    // page and the return address to this checkout.
    const std::string token = server.checkouts().at(0).token;
    EXPECT_TRUE(contains(started->body, "\"return_url\":\"" + server.origin() + "/en/payment/mobile/paypal/return/\""));
    auto payment = client.get("/cgi-bin/webscr?cmd=_express-checkout-mobile&drt=&token=" + token, false);
    ASSERT_EQ(200, payment->status);
    EXPECT_TRUE(contains(payment->body, server.origin() + "/en/payment/mobile/paypal/cancel/?token=" + token));
    // The payment page answers for tokens of known checkouts; a made-up one gets 400.
    EXPECT_EQ(400, client.get("/cgi-bin/webscr?cmd=_express-checkout-mobile&token=EC-0", false)->status);
    EXPECT_EQ(200,
              client.get("/en/payment/mobile/paypal/return/?token=" + token + "&PayerID=TESTPAYER", false)->status);
    EXPECT_TRUE(server.checkouts().at(0).paid);
    // After the paid return the cart is empty, so the same lines can't be ordered a second time.
    EXPECT_TRUE(server.cartLines().empty());
}

// Signing up creates the account but does not sign the visitor in, so the contact update is tried
// before and after the sign-in. The password comes from the sign-up reply.
TEST(TestZuvorodaServer, accountsSignUpOnceKeepTheirNamesAndRegisterDevices)
{
    TestZuvorodaServer server;
    Visitor client(server);
    // The refused addresses are an empty one, one without an at sign, one with nothing before it
    // and one with nothing after it. Streaming the address names the failing case.
    for (const char* address : {"", "no-at-sign", "@example.org", "cy@"})
        EXPECT_EQ(400, client.post("/en/account/signup/", {{"email", address}, {"ios", "1"}})->status) << address;
    auto signedUp = client.post("/en/account/signup/", {{"email", "cy@example.org"}, {"ios", "1"}});
    ASSERT_EQ(200, signedUp->status);
    // Addresses are compared without regard to case, so "CY@" collides with the "cy@" account made
    // just before.
    EXPECT_EQ(403, client.post("/en/account/signup/", {{"email", "CY@example.org"}, {"ios", "1"}})->status);

    EXPECT_EQ(401, client.get("/en/profiles/create_contact/?ios=1&firstname=Cy")->status);
    const std::string password = stringField(signedUp->body, "password");
    auto signedIn = client.post("/en/account/login/", {{"username", "cy@example.org"}, {"password", password}});
    ASSERT_EQ(200, signedIn->status);
    EXPECT_EQ(200, client.get("/en/profiles/create_contact/?ios=1&firstname=Cy&lastname=Young%20Smith")->status);
    // Reads the number after the first colon of the body, so this relies on the account id being
    // the first field of the sign-in reply.
    const int id = static_cast<int>(number(signedIn->body.substr(signedIn->body.find(':') + 1)));
    EXPECT_EQ("Young Smith", server.account(id).lastname);

    EXPECT_EQ(400, client.post("/ios-notifications/device/", {{"app", "Plasmor"}})->status);
    EXPECT_EQ(200, client
                       .post("/ios-notifications/device/",
                             {{"app", "Plasmor"}, {"version", "1"}, {"token", "ab12"}, {"service", "print"}})
                       ->status);
    // One entry, not two: the registration above that lacked its version, token and service was
    // refused and not recorded.
    ASSERT_EQ(1u, server.devices().size());
    EXPECT_EQ("ab12", server.devices()[0].at("token"));
}

// An edit session is opened on a design, collects modifications, and is saved as a second design.
// Expiry comes last because it makes the session's later requests fail.
TEST(TestZuvorodaServer, editSessionTakesModificationsAndSavesANewDesign)
{
    TestZuvorodaServer server;
    TestZuvorodaServer::Design ring;
    ring.name = "Ring";
    ring.oplist = R"([{"class":"LoadOperation","temp_id":1,"file":"file://ring.svm"}])";
    const std::string uuid = server.addDesign(ring);
    server.setDesignMesh(uuid, "SVM=ring");
    Visitor client(server);

    auto opened = client.get("/en/design/x_edit_operations/" + uuid + "?ios=1");
    ASSERT_EQ(200, opened->status);
    const std::string session = stringField(opened->body, "uuid");
    const std::string modify = "/en/design/customizable/x_modify_operation/?uuid=" + session;
    // The address carries the session, the age and the operation number, while the form carries
    // the changed values. The reply repeats the age.
    EXPECT_EQ("{\"age\":1}", client.post(modify + "&age=1&seq=4", {{"text", "Ann"}})->body);
    EXPECT_EQ("{\"age\":2}", client.post(modify + "&age=2&seq=4", {{"size", "[1,2]"}})->body);
    const auto modifications = server.editSession(session).modifications;
    ASSERT_EQ(2u, modifications.size());
    EXPECT_EQ(4, modifications[1].seq);
    // The stored values are the form fields alone, without the uuid, age and seq of the address.
    // The extra parentheses keep the commas of the map type from splitting the macro's arguments.
    EXPECT_EQ((std::map<std::string, std::string>{{"size", "[1,2]"}}), modifications[1].values);

    // The model does not carry out the modifications: the refreshed mesh is still the mesh of the
    // design that was opened.
    EXPECT_EQ("SVM=ring", client.get("/en/design/3D/x_refresh/?uuid=" + session + "&viewer=ios")->body);
    EXPECT_EQ(200, client
                       .get("/en/api/design/price/?design=" + uuid +
                            "&quantity=1&scale=1&design_product=6&unit=cm&editinfo=" + session)
                       ->status);

    // Saving answers the uuid of a new design, which is read below. The scale sent here becomes
    // the copy's designerScale.
    auto saved = client.get("/en/design/x_save_operations/?uuid=" + session +
                            "&locked=1&share=1&scale=2.000000&material=6&unit=cm");
    ASSERT_EQ(200, saved->status);
    const std::string copy = stringField(saved->body, "uuid");
    EXPECT_TRUE(contains(saved->body, "\"order_url\":\"/en/shop/order/" + copy + "/\""));
    EXPECT_EQ(session, server.design(copy).savedFromSession);
    EXPECT_EQ(2u, server.design(copy).modifications.size());
    EXPECT_EQ(2.0, server.design(copy).designerScale);
    // A saved copy names its session as its model.
    EXPECT_EQ("SVM=ring", client.get("/gallery/3D/x_get_model/?uuid=" + session + "&viewer=ios")->body);
    EXPECT_EQ(200, client.get("/en/gallery/3D/x_design_finish/" + copy + "?wait=1")->status);
    EXPECT_TRUE(server.design(copy).finished);

    server.expireEditSession(session);
    // For an expired session this test compares the body text of the modify and save requests. The
    // mesh refresh below differs: it answers 404 with the message in a header.
    EXPECT_EQ("Design not found", client.post(modify + "&age=3&seq=4", {{"text", "Bo"}})->body);
    EXPECT_EQ("Design not found",
              client.get("/en/design/x_save_operations/?uuid=" + session + "&locked=1&share=0")->body);
    auto expired = client.get("/en/design/3D/x_refresh/?uuid=" + session + "&viewer=ios");
    EXPECT_EQ(404, expired->status);
    EXPECT_EQ("error_model_not_found", expired->get_header_value("X-Zuvoroda-Message"));
}

TEST(TestZuvorodaServer, modelCarriesItsWarningsAndFailures)
{
    TestZuvorodaServer server;
    // A design with all defaults has no mesh, so the first model request reports it as not found
    // until setDesignMesh supplies one.
    const std::string uuid = server.addDesign({});
    Visitor client(server);
    const std::string model = "/gallery/3D/x_get_model/?uuid=" + uuid + "&viewer=ios";
    EXPECT_EQ("error_model_not_found", client.get(model)->get_header_value("X-Zuvoroda-Message"));

    // The length of 7 is needed because the bytes include a zero: four letters and three binary
    // bytes. Without it the string would end after "SVM=", and the comparison below would not
    // cover binary data.
    const std::string mesh("SVM=\x00\x01\xff", 7);
    server.setDesignMesh(uuid, mesh);
    server.setMeshWarnings(uuid, R"([{"id":"<b>Thin</b> walls"}])");
    auto answer = client.get(model);
    ASSERT_EQ(200, answer->status);
    EXPECT_EQ(mesh, answer->body);
    EXPECT_EQ("application/octet-stream", answer->get_header_value("Content-Type"));
    // The warnings arrive exactly as set, with their markup neither escaped nor removed.
    EXPECT_EQ(R"([{"id":"<b>Thin</b> walls"}])", answer->get_header_value("X-Zuvoroda-Warnings"));

    server.setMeshFailure(uuid, 500, "error_operation_failed_model_too_complex");
    answer = client.get(model);
    EXPECT_EQ(500, answer->status);
    EXPECT_EQ("error_operation_failed_model_too_complex", answer->get_header_value("X-Zuvoroda-Message"));
    // Setting a failure does not clear the warnings, so a failing answer can carry both headers.
    EXPECT_TRUE(answer->has_header("X-Zuvoroda-Warnings"));

    // The server render: a PNG of the size asked, which pngcheck accepts.
    auto render = client.get("/fr/api/model/3D/render/?uuid=" + uuid + "&width=30&height=20&zoom=1.0&ar=1");
    ASSERT_EQ(200, render->status);
    EXPECT_EQ(400, client.get("/fr/api/model/3D/render/?uuid=" + uuid + "&width=0&height=20")->status);
    const std::string png = ::testing::TempDir() + "zuvorodaRender.png";
    // Opened as binary, and closed at the end of the statement so that pngcheck sees the complete
    // file.
    std::ofstream(png, std::ios::binary) << render->body;
    EXPECT_EQ(0, std::system(("pngcheck -q " + png).c_str()));
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // so width and height are at offset 16 as big-endian numbers: 0x1e is 30 and 0x14 is 20.
    EXPECT_EQ(std::string("\x00\x00\x00\x1e\x00\x00\x00\x14", 8), render->body.substr(16, 8));
    std::remove(png.c_str());
}

// The same lists are read first by an anonymous visitor and then by the designer, because the
// private design must show up for its owner alone.
TEST(TestZuvorodaServer, listsPageSearchAndKeepTheirOwnersDesigns)
{
    TestZuvorodaServer server;
    TestZuvorodaServer::Account bo;
    bo.username = "bo@example.org";
    bo.password = "pw";
    bo.displayName = "Bo the Maker";
    const int boId = server.addAccount(bo);
    std::vector<std::string> featured;
    for (const char* name : {"Cup", "Ring", "Vase"}) {
        TestZuvorodaServer::Design design;
        design.name = name;
        design.ownerId = boId;
        featured.push_back(server.addDesign(design));
        server.addToList("featured", featured.back());
    }
    TestZuvorodaServer::Design hidden;
    hidden.name = "Hidden ring";
    hidden.ownerId = boId;
    hidden.isPublic = false;
    const std::string hiddenUuid = server.addDesign(hidden);
    Visitor client(server);

    // Pages count from 1 and keep the order of addToList: with two a page, Cup and Ring fill page
    // 1 and Vase is left for page 2.
    auto page2 = client.get("/en/gallery/x_design_list/?design_list=featured&paginate_by=2&page=2");
    EXPECT_TRUE(parsesAsJSON(page2->body));
    EXPECT_TRUE(contains(page2->body, "\"name\":\"Vase\""));
    EXPECT_FALSE(contains(page2->body, "\"name\":\"Cup\""));
    EXPECT_TRUE(contains(page2->body, "\"designername\":\"Bo the Maker\""));
    // The search ignores case, so RING finds "Ring". "Hidden ring" matches too but is left out
    // because it is private.
    auto found = client.get("/en/gallery/x_design_list/?search=RING");
    EXPECT_TRUE(contains(found->body, "\"name\":\"Ring\""));
    EXPECT_FALSE(contains(found->body, "Hidden"));
    EXPECT_EQ(401, client.get("/en/gallery/x_design_list/?favorite=1&user=" + std::to_string(boId))->status);

    // The reply is not checked here; a failed sign-in would show in the next line, where the
    // private design would be absent.
    client.post("/en/account/login/", {{"username", "bo@example.org"}, {"password", "pw"}});
    EXPECT_TRUE(contains(client.get("/en/gallery/x_design_list/?user=" + std::to_string(boId))->body, "Hidden ring"));
    // With public=1 even the owner gets the public designs alone.
    EXPECT_FALSE(contains(client.get("/en/gallery/x_design_list/?user=" + std::to_string(boId) + "&public=1")->body,
                          "Hidden ring"));
    // The request toggles, so true is the answer to the first one; a second would take the mark
    // away again.
    EXPECT_EQ("{\"favorite\":true}", client.post("/en/api/design/favorite/" + featured[1])->body);
    auto favourites = client.get("/en/gallery/x_design_list/?favorite=1&user=" + std::to_string(boId));
    EXPECT_TRUE(contains(favourites->body, "\"name\":\"Ring\""));
    EXPECT_FALSE(contains(favourites->body, "\"name\":\"Cup\""));
    // The mark is part of the path. This is the design's first vote, so its rating equals the
    // mark.
    EXPECT_TRUE(contains(client.post("/en/gallery/x_vote/" + featured[0] + "/4/")->body, "\"rating\":4"));

    // The posted list is a JSON array of account ids. It includes 57, which this test did not
    // create, and the reply must still be valid JSON.
    auto designers = client.post("/en/gallery/x_designer_list/", {{"list", "[" + std::to_string(boId) + ",57]"}});
    EXPECT_TRUE(parsesAsJSON(designers->body));
    EXPECT_TRUE(contains(designers->body, "\"" + std::to_string(boId) + "\":{\"name\":\"Bo the Maker\""));

    // The refused attempt must leave the design in place, or the owner's delete on the next line
    // would not get 200.
    EXPECT_EQ(401, Visitor(server).post("/en/gallery/delete_uuid/" + hiddenUuid)->status);
    EXPECT_EQ(200, client.post("/en/gallery/delete_uuid/" + hiddenUuid)->status);
    EXPECT_TRUE(server.design(hiddenUuid).uuid.empty());
    EXPECT_EQ(404, client.get("/en/api/design/information/" + hiddenUuid)->status);
}

TEST(TestZuvorodaServer, fileUploadsBecomeTexturesAndAudio)
{
    TestZuvorodaServer server;
    server.addTexture("wood", "Oak");
    Visitor client(server);
    ASSERT_EQ(
        200,
        client.upload("/en/gallery/uploadfile/?X-Progress-ID=U1", {{"file", "png bytes", "image.png", "image/png"}})
            ->status);
    // The key is "File" followed by the X-Progress-ID of the upload, and the texture and audio
    // requests below refer to the file by it.
    EXPECT_EQ("png bytes", server.uploadedFile("FileU1"));
    // Once an upload is done both numbers equal its length: "png bytes" is 9 characters.
    EXPECT_EQ("{\"received\":9,\"size\":9}", client.get("/upload_progress/?X-Progress-ID=U1")->body);

    auto texture = client.get("/en/api/texture/new/?key=FileU1");
    ASSERT_EQ(200, texture->status);
    EXPECT_EQ(404, client.get("/en/api/texture/new/?key=FileU2")->status);
    // Several lists can be asked for at once, separated by commas. A texture made from an upload
    // goes into the list "uploaded".
    auto textures = client.get("/en/gallery/x_texture_list/?texture_list=wood,uploaded");
    EXPECT_TRUE(parsesAsJSON(textures->body));
    EXPECT_TRUE(contains(textures->body, "\"name\":\"Oak\""));
    EXPECT_TRUE(contains(textures->body, "\"name\":\"Uploaded picture\""));
    EXPECT_EQ("png bytes", client.get("/media/texture/" + stringField(texture->body, "uuid") + ".png")->body);

    // Making a texture did not use up the upload, so the same key can also become audio. The url
    // in the reply is a path on this server and can be requested as it is.
    auto audio = client.get("/en/api/audio/new/?key=FileU1");
    EXPECT_EQ("png bytes", client.get(stringField(audio->body, "url"))->body);
}

TEST(TestZuvorodaServer, geocoderFindsKnownPlacesOnly)
{
    TestZuvorodaServer server;
    TestZuvorodaServer::Place place;
    place.formattedAddress = "1 Main Street, Springfield";
    // The point is the middle of the viewport set below, and all six numbers differ, so a swapped
    // latitude, longitude or corner would show in the reply.
    place.lat = 11, place.lng = 23;
    place.southWestLat = 10, place.southWestLng = 20, place.northEastLat = 12, place.northEastLng = 26;
    server.addPlace("1 Main Street", place);
    Visitor client(server);

    // The address is matched after decoding: %20 becomes a space, which gives the text passed to
    // addPlace.
    auto found = client.get("/maps/api/geocode/json?address=1%20Main%20Street&sensor=true", false);
    EXPECT_TRUE(parsesAsJSON(found->body));
    EXPECT_TRUE(contains(found->body, "\"status\":\"OK\""));
    EXPECT_TRUE(contains(found->body, "\"viewport\":{\"northeast\":{\"lat\":12,\"lng\":26},"
                                      "\"southwest\":{\"lat\":10,\"lng\":20}}"));
    EXPECT_EQ("{\"status\":\"ZERO_RESULTS\",\"results\":[]}",
              client.get("/maps/api/geocode/json?address=Nowhere&sensor=true", false)->body);
}

TEST(TestZuvorodaServer, scriptedRepliesComeFirstAndDelaysPass)
{
    TestZuvorodaServer server;
    Visitor client(server);
    Reply unavailable;
    unavailable.status = 503;
    // With times at 1 the scripted 503 is used up by the first request, and the second gets the
    // model's normal cart.
    server.script("GET", "/en/shop/mobile/cart/", unavailable, 1);
    EXPECT_EQ(503, client.get("/en/shop/mobile/cart/")->status);
    EXPECT_EQ(200, client.get("/en/shop/mobile/cart/")->status);

    Reply reset;
    reset.reset = true;
    server.script("GET", "/en/unknown/", reset);
    // A reset gives no reply at all, so the result itself is false and has no status to compare.
    EXPECT_FALSE(client.get("/en/unknown/"));
    // Scripted answers and resets are recorded too: two cart requests and the one that was reset.
    EXPECT_EQ(3u, server.web().requests().size());

    // The delay postpones the model's own answer rather than replacing it. The test checks that
    // the answer still comes, not how long it took.
    server.delayNext("GET", "/upload_progress/", 50);
    EXPECT_EQ(200, client.get("/upload_progress/?X-Progress-ID=x")->status);
}

}  // namespace
}  // namespace webtest

// There are no assertions: the test passes by finishing. Each server is destroyed at the end of
// its loop pass, and fifty rounds give the thread timing a chance to vary.
TEST(TestWebServer, stopsRightAfterItStarts)
{
    // A server dropped before its loop ran used to wait for good.
    for (int i = 0; i < 50; ++i)
        webtest::TestWebServer server(false);
}
