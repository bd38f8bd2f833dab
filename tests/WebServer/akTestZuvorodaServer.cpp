// Paths and replies of the print service as this model plays them. Values in
// <angle brackets> are a design's uuid (U), an edit session (S), a number;
// "?x" is a query value, "x" a form or multipart field, "x?" an optional one. Replies
// are JSON unless they say HTML, SVM or PNG. Every path gives way first to a
// test's `script`. A visitor without the "sessionid" cookie gets one; an
// unknown design answers 404; "signed in" paths answer 401 to an anonymous
// session.
//
// Accounts
//   POST /en/account/login/            username, password, currency?, unit?, lastview?
//        -> {"id","username","firstname","lastname","ios_tester","rate":false,
//            "currency","unit" (once sent)}; the session signs in. 401 for bad credentials.
//   POST /en/account/signup/           email, ios -> {"password"}; 400 not an address, 403 known
//   POST /en/account/password_reset/   email -> {}
//   GET  /en/profiles/create_contact/  ?ios ?firstname ?lastname (signed in) -> {}
//   POST /ios-notifications/device/    app, version, sandbox?, token, service -> {}; 400 without token
// Uploads
//   POST /en/upload_design/a/3D/       file "file", name, description, share, trackid, ...
//        -> {"uuid","name"}: a new design, public when share is "1"; 400 without a file
//   POST /en/gallery/uploadfile/       ?X-Progress-ID=<id>, file "file" -> {"key":"File<id>"}
//   GET  /upload_progress/             ?X-Progress-ID -> {"received","size"} (0, 0 when unknown)
//   GET  /en/api/texture/new/          ?key -> {"uuid","id"}; 404 for an unknown key
//   GET  /en/api/audio/new/            ?key -> {"uuid","url"}; 404 for an unknown key
//   GET  /media/texture/<uuid>.png, /media/audio/<uuid>.wav, /media/design/U.png,
//        /media/material/<product>.png -> the pictures and sounds
// Lists and lookups
//   GET  /en/gallery/x_design_list/    ?design_list=a,b ?template_list ?user_fav ?order_by ?user
//        ?public=1 ?favorite=1 ?search ?paginate_by ?page
//        -> {"body":[item]}, item: "uuid","name","description","src":{"uuid","image","webgl":null},
//           "picture":null,"extended_information_link","designer","designername","username",
//           "oplist"(configurable only),"transform","coming_soon","local","smooth".
//           Named lists, else every design; public ones only, but for the signed-in user's
//           own (user = them, no public=1); favorite=1 lists the user's favourites (their own only).
//   POST /en/gallery/x_designer_list/  list (JSON array of ids) -> {"<id>":{"name","picture","description"}}
//   GET  /en/gallery/x_texture_list/   ?texture_list=a,b -> {"body":[{"uuid","name","thumbnail"}]}
//   GET  /en/api/design/information/U  -> item + "bbox","order_url","pictures","rating","materials"
//        [{"product","name","description","url","color","is_default","max_x".."max_z",
//          shading values}],"price_url","fixed_size","size","designer_scale","designer_unit"
//   GET  /en/api/design/price/         ?design=U ?quantity ?cls ?scale ?design_product ?unit
//        ?productname ?currency ?constraintsize ?editinfo=S
//        -> {"body":{"price":{"total_cost":"$12.34"}}}; 400 for a bad value or a print the
//           material cannot hold
// Design actions (U routes exist once the design does)
//   POST /en/api/design/favorite/U     (signed in) -> {"favorite":bool}, toggled
//   POST /en/gallery/x_vote/U/<1..5>/  (signed in) -> {"rating","message"}
//   POST /en/gallery/delete_uuid/U     (the owner) -> {}; 403 for another account
//   POST /en/api/design/add_to_cart/3D/U  ?uuid=S, quantity -> {"cartitem"}: a line at the
//        design's own scale in its default material
//   GET  /en/gallery/design/shared/U   -> HTML page of the design
//   GET  /en/shop/order/U/             ?scale ?material ?unit ?currency ?ios -> HTML order form;
//   POST the same                      -> the line added, HTML cart page
// Edit sessions and meshes
//   GET  /en/design/x_edit_operations/U  ?ios -> {"body":{"uuid":S}}
//   POST /en/design/customizable/x_modify_operation/  ?uuid=S ?age ?seq, values -> {"age"}
//   GET  /en/design/x_save_operations/  ?uuid=S ?locked ?share ?scale ?material ?unit
//        -> {"uuid","order_url"}: a new design with the session's modifications
//        Both answer the text "Design not found" for an unknown or expired session.
//   GET  /en/gallery/3D/x_design_finish/U  ?wait -> {}
//   GET  /gallery/3D/x_get_model/       ?uuid=U or S ?viewer -> SVM, with X-Zuvoroda-Warnings
//        when set; a set failure status with X-Zuvoroda-Message; 404 "error_model_not_found"
//        without a mesh
//   GET  /en/design/3D/x_refresh/       ?uuid=S ?viewer -> the same for the session's design
//   GET  /fr/api/model/3D/render/       ?uuid=U or S ?width ?height ... -> PNG of that size
//        (1 to 2048 each, else 400)
// Cart and checkout
//   GET  /en/shop/mobile/cart/          -> with X-Requested-With: {"cart":[{"thumbnail","name",
//        "description","dimensions","cartitem","quantity","price"}],"shipping_delay","total"
//        (in <b> markup)}; without: HTML cart page, with a "Checkout" link while it has lines
//   GET  /en/shop/mobile/checkout/      -> the checkout started, 302 to its payment page; 400 for
//        an empty cart
//   POST /en/shop/cart/qty/ajax/        cartitem, quantity (0 removes) -> {}; 404 not in the cart
//   POST /en/shop/cart/remove/ajax/     cartitem -> {}; 404 not in the cart
//   POST /en/payment/mobile/paypal/express_checkout/start/
//        -> {"token","return_url","cancel_url"}; 400 for an empty cart
// Stand-ins of the payment provider and the geocoder
//   GET  /cgi-bin/webscr                ?cmd=_express-checkout-mobile ?drt ?token
//        -> HTML with the return and cancel addresses as links; 400 for an unknown token
//   GET  /en/payment/mobile/paypal/return/  ?token ?PayerID -> HTML; the order is paid, the cart empty
//   GET  /en/payment/mobile/paypal/cancel/  ?token -> HTML; the cart stays
//   POST /urlshortener/v1/url           JSON {"longUrl"} with Content-Type application/json
//        -> {"id","longUrl"}: the short address on this server; 400 otherwise
//   GET  /maps/api/geocode/json         ?address ?sensor -> {"status":"OK","results":[{
//        "formatted_address","geometry":{"location":{"lat","lng"},"viewport":{"northeast",
//        "southwest"}}}]}, or {"status":"ZERO_RESULTS","results":[]}
#include "WebServer/akTestZuvorodaServer.h"

#include "WebServer/akTestPNG.h"
#include "WebServer/akTestReplies.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace webtest {

namespace {

// Ten significant digits keep the tail of binary rounding out of the JSON: 4.5 prints as 4.5 and a
// third as 0.3333333333. Trailing zeros are dropped, so 65.0 prints as 65.
std::string num(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

const char* boolean(bool value)
{
    return value ? "true" : "false";
}

/// The decimal number of `text`; 0 when it holds none.
double decimal(const std::string& text)
{
    // std::stod reads a leading number and ignores what follows, so "2.5cm" gives 2.5. It throws
    // for text without a number and for one out of range, and both become 0 here, which price()
    // turns down as a scale.
    try {
        return std::stod(text);
    } catch (...) {
        return 0;
    }
}

// Splits at commas and drops empty parts: "a,,b" gives a and b, and an empty text gives no parts.
// The list handlers take an empty result as "no list named" and then answer with everything.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        // Without a further comma, find() gives npos, and the cap at the text's length makes the
        // last part end there. For "a,b" the second round has start 2 and comma 3, then start
        // becomes 4 and the loop ends.
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char of a UTF-8 text can have. Folding goes byte by byte, so an accented
    // letter in UTF-8 is not matched across cases.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Tells a field that was sent empty from one that was not sent. signIn() and updateContact() rely
// on this to leave alone what the client did not mention.
bool hasParam(const Request& request, const std::string& key)
{
    return request.params.count(key) != 0;
}

// HTTP header names ignore case, while the multimap's keys keep the spelling they arrived with, so
// this walks the headers instead of looking the name up. The first match wins; an absent header
// and an empty one both give an empty string.
std::string header(const Request& request, const char* name)
{
    for (const auto& [key, value] : request.headers)
        if (strcasecmp(key.c_str(), name) == 0)
            return value;
    return {};
}

/// Centimetres per unit; 0 for a unit the service does not know.
double centimetres(const std::string& unit)
{
    static const std::map<std::string, double> units = {{"mm", 0.1},  {"cm", 1},     {"m", 100},
                                                        {"in", 2.54}, {"ft", 30.48}, {"yd", 91.44}};
    // The 0 for an unknown unit travels on: price() answers it with -1, and the request then ends
    // as a 400. The same holds for a request that sends no unit, as an empty string is not in the
    // table.
    const auto found = units.find(unit);
    return found == units.end() ? 0 : found->second;
}

// Keeps the default status 200, so a client that gets "Design not found" this way has to recognise
// the body; the status does not tell it.
Reply text(const std::string& body)
{
    Reply reply;
    reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    reply.body = body;
    return reply;
}

// Names the type explicitly, because the web server would otherwise label the bytes
// application/json.
Reply bytes(const std::string& body, const char* type)
{
    Reply reply;
    reply.headers = {{"Content-Type", type}};
    reply.body = body;
    return reply;
}

// The message goes through quote() to become a JSON string, so callers pass plain text.
Reply error(int status, const std::string& message)
{
    return json("{\"error\":" + quote(message) + "}", status);
}

Reply page(const std::string& body, int status = 200)
{
    return html("Print service", body, status);
}

// Sent in two forms: as the message of a JSON 404 by most handlers, and as plain text with status
// 200 by modifyOperation() and saveOperations().
const char designNotFound[] = "Design not found";
const char paymentStart[] = "/en/payment/mobile/paypal/express_checkout/start/";
// This path and the two payment ends below are both routed and written into links or replies.
// Sharing the constant keeps an address handed to a client the same as the one that is served.
const char webCheckout[] = "/en/shop/mobile/checkout/";
const char paymentReturn[] = "/en/payment/mobile/paypal/return/";
const char paymentCancel[] = "/en/payment/mobile/paypal/cancel/";

// listItemJSON() and informationJSON() hand this path out and routeDesign() serves it, so both
// sides have to build it here.
std::string thumbnailPath(const std::string& uuid)
{
    return "/media/design/" + uuid + ".png";
}

// The link between materialJSON(), which announces the picture, and setMaterials(), which routes
// it.
std::string materialPicturePath(int product)
{
    return "/media/material/" + std::to_string(product) + ".png";
}

// Routed for GET and POST by routeDesign(). The closing slash is part of the path, as routes are
// registered by their full path.
std::string orderPath(const std::string& uuid)
{
    return "/en/shop/order/" + uuid + "/";
}

}  // namespace

// Sets up the default stock and the fixed routes. Routes that hold a design's uuid are added later
// by routeDesign(), and picture and sound routes when their material or media record is made.
TestZuvorodaServer::TestZuvorodaServer(bool tls) : mTLS(tls), mWeb(tls)
{
    // Uploaded files are not measured: each upload copies its box from this prototype. With nylon
    // at scale 1 in cm, the 4 x 3 x 2 box costs 1.5 + 0.28 * 24 = 8.22 dollars.
    mUploadPrototype.box[0] = 4, mUploadPrototype.box[1] = 3, mUploadPrototype.box[2] = 2;
    Material nylon;
    nylon.product = 6;
    nylon.name = "White Nylon";
    nylon.description = "Strong and slightly flexible";
    nylon.maxX = 65, nylon.maxY = 55, nylon.maxZ = 35;
    // The default decides the material of addToCart(), whose request names none.
    nylon.isDefault = true;
    nylon.base = 1.5, nylon.perCubicCm = 0.28;
    Material stone;
    stone.product = 26;
    stone.name = "Full Colour Stone";
    stone.description = "Prints the model's own colours";
    stone.maxX = 38, stone.maxY = 25, stone.maxZ = 20;
    // Reported to the client as a property of the material; it has no part in the price.
    stone.color = true;
    stone.base = 3, stone.perCubicCm = 0.75;
    setMaterials({nylon, stone});

    // The handlers below run with mMutex already held by route()'s wrapper, so they reach the
    // members directly. Context carries the visitor's session and account; handlers that ignore
    // the visitor leave it out.
    route("POST", "/en/account/login/", [this](const Request& r, const Context& c) { return signIn(r, c); });
    route("POST", "/en/account/signup/", [this](const Request& r, const Context&) { return signUp(r); });
    route("POST", "/en/account/password_reset/", [](const Request&, const Context&) { return json("{}"); });
    route("GET", "/en/profiles/create_contact/",
          [this](const Request& r, const Context& c) { return updateContact(r, c); });
    route("POST", "/ios-notifications/device/", [this](const Request& r, const Context&) { return registerDevice(r); });
    route("POST", "/en/upload_design/a/3D/", [this](const Request& r, const Context& c) { return uploadDesign(r, c); });
    route("POST", "/en/gallery/uploadfile/", [this](const Request& r, const Context&) { return uploadFile(r); });
    route("GET", "/upload_progress/", [this](const Request& r, const Context&) { return uploadProgress(r); });
    // Textures and sounds share one handler; the flag picks the path, the content type and the
    // shape of the reply.
    route("GET", "/en/api/texture/new/", [this](const Request& r, const Context&) { return registerMedia(r, false); });
    route("GET", "/en/api/audio/new/", [this](const Request& r, const Context&) { return registerMedia(r, true); });
    route("GET", "/en/gallery/x_texture_list/", [this](const Request& r, const Context&) { return textureList(r); });
    route("GET", "/en/gallery/x_design_list/", [this](const Request& r, const Context& c) { return designList(r, c); });
    route("POST", "/en/gallery/x_designer_list/", [this](const Request& r, const Context&) { return designerList(r); });
    route("GET", "/en/api/design/price/", [this](const Request& r, const Context& c) { return priceReply(r, c); });
    route("POST", "/en/design/customizable/x_modify_operation/",
          [this](const Request& r, const Context&) { return modifyOperation(r); });
    route("GET", "/en/design/x_save_operations/",
          [this](const Request& r, const Context& c) { return saveOperations(r, c); });
    route("GET", "/gallery/3D/x_get_model/", [this](const Request& r, const Context& c) { return model(r, c); });
    route("GET", "/en/design/3D/x_refresh/", [this](const Request& r, const Context&) { return refreshedMesh(r); });
    route("GET", "/fr/api/model/3D/render/", [this](const Request& r, const Context& c) { return render(r, c); });
    route("GET", "/en/shop/mobile/cart/", [this](const Request& r, const Context& c) { return cart(r, c); });
    // Changing and removing a cart line share a handler too; true removes the line whatever
    // quantity was sent.
    route("POST", "/en/shop/cart/qty/ajax/",
          [this](const Request& r, const Context& c) { return changeQuantity(r, c, false); });
    route("POST", "/en/shop/cart/remove/ajax/",
          [this](const Request& r, const Context& c) { return changeQuantity(r, c, true); });
    route("POST", paymentStart, [this](const Request&, const Context& c) { return startCheckout(c); });
    route("GET", webCheckout, [this](const Request&, const Context& c) { return startWebCheckout(c); });
    route("GET", "/cgi-bin/webscr", [this](const Request& r, const Context&) { return paymentPage(r); });
    route("GET", paymentReturn, [this](const Request& r, const Context&) { return paymentEnd(r, true); });
    route("GET", paymentCancel, [this](const Request& r, const Context&) { return paymentEnd(r, false); });
    route("GET", "/maps/api/geocode/json", [this](const Request& r, const Context&) { return geocode(r); });

    // Stand-in of the URL shortener the design actions share through.
    route("POST", "/urlshortener/v1/url", [this](const Request& r, const Context&) { return shorten(r); });
}

// Every route first gives way to a test's script; the model's answers carry
// the session cookie of a visitor who came without one.
void TestZuvorodaServer::route(const std::string& method, const std::string& path, Handler handler)
{
    // Remembers that the path has a handler, so that script() does not put its 404 fallback over
    // the model's own answer.
    mRouted.insert({method, path});
    mWeb.handle(method, path, [this, method, path, handler](const Request& request) {
        // Requests arrive on the web server's threads while the test calls the public methods, so
        // one lock covers the whole answer. Some handlers call addDesign() or addAccount(), which
        // lock again on the same thread, so mMutex has to permit that.
        std::lock_guard lock(mMutex);
        // A positive count is used up one request at a time, 0 means spent, and a negative count
        // lasts until it is replaced. With times = 2, two requests get the scripted reply and the
        // third goes on to the model.
        if (const auto found = mOverrides.find({method, path}); found != mOverrides.end() && found->second.times != 0) {
            if (found->second.times > 0)
                --found->second.times;
            // Leaves before a session is looked up or made, so a scripted reply carries no session
            // cookie of the model's and does not use up a pending delayNext().
            return found->second.reply;
        }
        bool made = false;
        // The session has to be known before the handler runs, because ownership, the cart and
        // signing in all hang on it.
        const Context session = context(request, made);
        Reply reply = handler(request, session);
        // Added after the handler has built its reply, so error answers carry the cookie too. A
        // visitor who ignores it gets a new, empty session with the next request.
        if (made)
            reply.headers.emplace_back("Set-Cookie", "sessionid=" + session.session + "; Path=/; HttpOnly");
        // The delay is erased as it is used, so it slows one answer. It is merely noted in the
        // reply here; the lock is released when this function returns.
        if (const auto delay = mDelays.find({method, path}); delay != mDelays.end()) {
            reply.delayMs = delay->second;
            mDelays.erase(delay);
        }
        return reply;
    });
}

// Gives a design its own set of routes, as the web server matches full paths without placeholders.
// The routes stay after erase(), so the handlers capture the uuid and look the design up anew each
// time instead of keeping a pointer to it.
void TestZuvorodaServer::routeDesign(const std::string& uuid)
{
    route("GET", "/en/api/design/information/" + uuid,
          [this, uuid](const Request&, const Context& c) { return information(uuid, c); });
    route("POST", "/en/api/design/favorite/" + uuid,
          [this, uuid](const Request&, const Context& c) { return toggleFavourite(uuid, c); });
    // One route per mark keeps votes within 1 to 5: a path with a 6 has no route and gets the web
    // server's 404. vote() itself does not check the range.
    for (int mark = 1; mark <= 5; ++mark)
        route("POST", "/en/gallery/x_vote/" + uuid + "/" + std::to_string(mark) + "/",
              [this, uuid, mark](const Request&, const Context& c) { return vote(uuid, mark, c); });
    route("POST", "/en/gallery/delete_uuid/" + uuid,
          [this, uuid](const Request&, const Context& c) { return erase(uuid, c); });
    route("POST", "/en/api/design/add_to_cart/3D/" + uuid,
          [this, uuid](const Request& r, const Context& c) { return addToCart(uuid, r, c); });
    route("GET", "/en/gallery/design/shared/" + uuid, [this, uuid](const Request&, const Context& c) {
        const Design* design = visibleDesign(uuid, c);
        return design ? page("<h1>" + design->name + "</h1><img src='" + thumbnailPath(uuid) + "'>")
                      : page("<p>No such design</p>", 404);
    });
    // Both methods lead to orderPage(), which tells them apart by the request's method: GET shows
    // the form, POST adds the line.
    for (const char* method : {"GET", "POST"})
        route(method, orderPath(uuid),
              [this, uuid](const Request& r, const Context& c) { return orderPage(uuid, r, c); });
    route("GET", "/en/design/x_edit_operations/" + uuid,
          [this, uuid](const Request&, const Context& c) { return openEditSession(uuid, c); });
    route("GET", "/en/gallery/3D/x_design_finish/" + uuid, [this, uuid](const Request&, const Context& c) {
        if (!visibleDesign(uuid, c))
            return error(404, designNotFound);
        // visibleDesign() returns a const pointer, so the change goes through the map. The lookup
        // cannot fail here, as the check above found the design under the same lock.
        mDesigns.at(uuid).finished = true;
        return json("{}");
    });
    // Pictures follow the same visibility as the design itself, so a private design's thumbnail is
    // a 404 to other visitors. The picture is a plain square, the same for each design.
    route("GET", thumbnailPath(uuid), [this, uuid](const Request&, const Context& c) {
        return visibleDesign(uuid, c) ? bytes(solidPNG(8, 8, 0x8090a0ff), "image/png") : error(404, designNotFound);
    });
}

// Finds the visitor's session from the Cookie header or makes an anonymous one, setting `made` so
// that the caller sends the cookie. `made` is left untouched when a session is found, so the
// caller starts it at false.
TestZuvorodaServer::Context TestZuvorodaServer::context(const Request& request, bool& made)
{
    const std::string cookies = header(request, "Cookie");
    const std::string key = "sessionid=";
    for (size_t at = cookies.find(key); at != std::string::npos; at = cookies.find(key, at + 1)) {
        // The name has to start a cookie: in "mysessionid=s3; sessionid=s4" the first match
        // follows a "y" and is skipped, and the second follows a space and counts.
        if (at > 0 && cookies[at - 1] != ' ' && cookies[at - 1] != ';')
            continue;
        const size_t start = at + key.size();
        // For the last cookie find() gives npos; the count is then huge and substr() stops at the
        // end of the text.
        const std::string session = cookies.substr(start, cookies.find(';', start) - start);
        // An id the server did not hand out is passed over, and the search goes on to a later
        // sessionid cookie before a new session is made.
        if (const auto found = mSessions.find(session); found != mSessions.end())
            return {session, found->second};
    }
    made = true;
    const std::string session = "s" + std::to_string(++mNextId);
    // User 0 stands for a visitor who is not signed in; signIn() later puts the account's id in
    // its place.
    mSessions[session] = 0;
    return {session, 0};
}

// The address a client needs for links that leave the current page, such as the payment addresses.
// The scheme has to follow the flag mWeb was started with.
std::string TestZuvorodaServer::origin() const
{
    return (mTLS ? "https://" : "http://") + mWeb.host();
}

// Assigns the id itself, overwriting what the caller put there, and returns it. Usernames are not
// compared here; signUp() does that before it calls. The display name falls back to the username
// so that lists have a name to show.
int TestZuvorodaServer::addAccount(Account account)
{
    std::lock_guard lock(mMutex);
    account.id = static_cast<int>(++mNextId);
    if (account.displayName.empty())
        account.displayName = account.username;
    mAccounts[account.id] = account;
    return account.id;
}

// Returns a copy, because a request on another thread may change the account once the lock is
// gone. An unknown id gives a default Account instead of an error.
TestZuvorodaServer::Account TestZuvorodaServer::account(int id) const
{
    std::lock_guard lock(mMutex);
    const auto found = mAccounts.find(id);
    return found == mAccounts.end() ? Account{} : found->second;
}

// Replaces the whole stock. Cart lines keep their product number, and cartJSON() leaves out a line
// whose product is no longer stocked. Pointers from material() do not outlive this call.
void TestZuvorodaServer::setMaterials(std::vector<Material> materials)
{
    std::lock_guard lock(mMutex);
    mMaterials = std::move(materials);
    for (const Material& material : mMaterials)
        route("GET", materialPicturePath(material.product),
              [](const Request&, const Context&) { return bytes(solidPNG(4, 4, 0xe0e0e0ff), "image/png"); });
}

// Adds a design, or replaces the one with the same uuid while it keeps its place in the order. An
// empty uuid asks for a new one. Both tests and handlers come through here, so the design's routes
// exist before the call returns.
std::string TestZuvorodaServer::addDesign(Design design)
{
    std::lock_guard lock(mMutex);
    if (design.uuid.empty())
        design.uuid = newUuid();
    // Copied before the design is moved into the map, since its own uuid is no longer usable after
    // that.
    const std::string uuid = design.uuid;
    // Has to come before the assignment below, which would itself create the entry. Without the
    // check a replaced design would be listed twice.
    if (!mDesigns.count(uuid))
        mDesignOrder.push_back(uuid);
    mDesigns[uuid] = std::move(design);
    routeDesign(uuid);
    return uuid;
}

TestZuvorodaServer::Design TestZuvorodaServer::design(const std::string& uuid) const
{
    std::lock_guard lock(mMutex);
    const auto found = mDesigns.find(uuid);
    return found == mDesigns.end() ? Design{} : found->second;
}

std::vector<std::string> TestZuvorodaServer::designs() const
{
    std::lock_guard lock(mMutex);
    return mDesignOrder;
}

// Creates the list on first use and does not check the uuid. designList() passes over entries
// without a design and drops duplicates, so a design can be put on a list before it is added.
void TestZuvorodaServer::addToList(const std::string& list, const std::string& uuid)
{
    std::lock_guard lock(mMutex);
    mLists[list].push_back(uuid);
}

// The design has to exist: at() throws std::out_of_range for an unknown uuid, here and in the two
// setters below. Until a mesh is set, meshReply() answers 404.
void TestZuvorodaServer::setDesignMesh(const std::string& uuid, const std::string& svmBytes)
{
    std::lock_guard lock(mMutex);
    mDesigns.at(uuid).mesh = svmBytes;
}

// The text is sent as it stands in a response header, so it has to be a single line.
void TestZuvorodaServer::setMeshWarnings(const std::string& uuid, const std::string& warningsJSON)
{
    std::lock_guard lock(mMutex);
    mDesigns.at(uuid).meshWarnings = warningsJSON;
}

// Takes effect for a status of 400 or more and for a design that has a mesh; without one the
// "model not found" answer comes first. A status below 400 brings the mesh back.
void TestZuvorodaServer::setMeshFailure(const std::string& uuid, int status, const std::string& message)
{
    std::lock_guard lock(mMutex);
    Design& design = mDesigns.at(uuid);
    design.meshStatus = status;
    design.meshMessage = message;
}

// Affects later uploads, as each one copies the prototype when it arrives. The name, description,
// sharing and owner come from the request; the box, mesh, materials' limits aside, and other
// settings come from here.
void TestZuvorodaServer::setUploadPrototype(Design prototype)
{
    std::lock_guard lock(mMutex);
    mUploadPrototype = std::move(prototype);
}

// Lets a test read the modifications a session has gathered. An unknown id gives a default
// EditSession; an expired one is still returned, with its flag set.
TestZuvorodaServer::EditSession TestZuvorodaServer::editSession(const std::string& id) const
{
    std::lock_guard lock(mMutex);
    const auto found = mEditSessions.find(id);
    return found == mEditSessions.end() ? EditSession{} : found->second;
}

// Marks the session instead of erasing it, so a test can still read it while the handlers treat it
// like an unknown one. Throws std::out_of_range for an unknown id.
void TestZuvorodaServer::expireEditSession(const std::string& id)
{
    std::lock_guard lock(mMutex);
    mEditSessions.at(id).expired = true;
}

// Returns the lines of every session, in the order they were added; cartOf() is the view of one
// visitor.
std::vector<TestZuvorodaServer::CartLine> TestZuvorodaServer::cartLines() const
{
    std::lock_guard lock(mMutex);
    return mCart;
}

std::vector<TestZuvorodaServer::Checkout> TestZuvorodaServer::checkouts() const
{
    std::lock_guard lock(mMutex);
    return mCheckouts;
}

// Uses the same price() and priceText() as the routes, so a test can compare a client's text with
// it. Two 4 x 3 x 2 boxes in nylon at scale 1 cm cost 16.44 dollars, or "€14.80" for EUR at 0.9.
std::string TestZuvorodaServer::priceQuote(const std::string& uuid, int product, double scale, const std::string& unit,
                                           const std::string& currency, int quantity) const
{
    std::lock_guard lock(mMutex);
    const Material* chosen = material(product);
    // The -1 for an unknown material joins the -1 of a print that does not fit, and both end as an
    // empty text. With a known material the design has to exist, or at() throws.
    const double dollars = chosen ? price(mDesigns.at(uuid), *chosen, scale, unit, quantity) : -1;
    return dollars < 0 ? std::string() : priceText(dollars, currency);
}

// Adds a texture under a list name that textureList() filters by, and routes its picture. The map
// holds the record and mTextureOrder the order of the answers, so both have to be written
// together.
std::string TestZuvorodaServer::addTexture(const std::string& list, const std::string& name)
{
    std::lock_guard lock(mMutex);
    const std::string uuid = newUuid();
    const std::string picture = "/media/texture/" + uuid + ".png";
    mTextures[uuid] = {list, name, picture};
    mTextureOrder.push_back(uuid);
    route("GET", picture,
          [](const Request&, const Context&) { return bytes(solidPNG(4, 4, 0xc08040ff), "image/png"); });
    return uuid;
}

// An unknown key and an upload of an empty file look the same here: both give an empty string.
std::string TestZuvorodaServer::uploadedFile(const std::string& key) const
{
    std::lock_guard lock(mMutex);
    const auto found = mUploads.find(key);
    return found == mUploads.end() ? std::string() : found->second;
}

// Sets what /upload_progress/ reports, independent of a real upload, so a test can show a
// half-finished one. An upload that completes under the same id overwrites it.
void TestZuvorodaServer::setUploadProgress(const std::string& progressId, long received, long size)
{
    std::lock_guard lock(mMutex);
    mProgress[progressId] = {received, size};
}

std::vector<std::map<std::string, std::string>> TestZuvorodaServer::devices() const
{
    std::lock_guard lock(mMutex);
    return mDevices;
}

// The address is matched by geocode() character for character, so it has to be written as the
// client sends it.
void TestZuvorodaServer::addPlace(const std::string& address, Place place)
{
    std::lock_guard lock(mMutex);
    mPlaces[address] = std::move(place);
}

// Replaces an earlier override of the same method and path, along with what was left of its count.
// A count of 0 switches the override off and lets the model answer again.
void TestZuvorodaServer::script(const std::string& method, const std::string& path, Reply reply, int times)
{
    std::lock_guard lock(mMutex);
    mOverrides[{method, path}] = {std::move(reply), times};
    // A path the model does not serve still reaches the override.
    if (!mRouted.count({method, path}))
        route(method, path, [](const Request&, const Context&) { return error(404, "Not found"); });
}

// Applies to the next answer the model itself gives on this path. A second call before then
// replaces the first; the delays do not add up.
void TestZuvorodaServer::delayNext(const std::string& method, const std::string& path, int ms)
{
    std::lock_guard lock(mMutex);
    mDelays[{method, path}] = ms;
}

// Twelve hex digits of the counter complete the shape of a UUID: counter 26 gives
// "5a1e0000-0000-4000-8000-00000000001a". The text is 36 characters long, within the buffer. The
// counter is shared with the other ids, so the caller has to hold the lock.
std::string TestZuvorodaServer::newUuid()
{
    char text[40];
    std::snprintf(text, sizeof text, "5a1e0000-0000-4000-8000-%012lx", ++mNextId);
    return text;
}

// Public designs, and private ones to their owner or to the anonymous
// session that uploaded them.
const TestZuvorodaServer::Design* TestZuvorodaServer::visibleDesign(const std::string& uuid,
                                                                    const Context& context) const
{
    const auto found = mDesigns.find(uuid);
    if (found == mDesigns.end())
        return nullptr;
    const Design& design = found->second;
    // Both tests first rule out the empty owner: without "ownerId != 0" an anonymous visitor,
    // whose user is also 0, would own each design that has no account behind it. The session id
    // survives signing in, so a visitor keeps sight of what was uploaded before.
    const bool own = (design.ownerId != 0 && design.ownerId == context.user) ||
                     (!design.ownerSession.empty() && design.ownerSession == context.session);
    // Reads as (isPublic || own) ? ... : ..., since || binds tighter than the conditional. The
    // pointer leads into mDesigns and is good while the lock is held and the design is not erased.
    return design.isPublic || own ? &design : nullptr;
}

// Returns a pointer into mMaterials, good until setMaterials() runs, or null for an unknown
// product. The first match wins if a number occurs twice.
const TestZuvorodaServer::Material* TestZuvorodaServer::material(int product) const
{
    for (const Material& material : mMaterials)
        if (material.product == product)
            return &material;
    return nullptr;
}

const TestZuvorodaServer::Material* TestZuvorodaServer::defaultMaterial() const
{
    for (const Material& material : mMaterials)
        if (material.isDefault)
            return &material;
    // A stock without a flagged default falls back to its first material; null means there is no
    // stock, which addToCart() answers with a 400.
    return mMaterials.empty() ? nullptr : &mMaterials.front();
}

// Builds the record the lists and the information reply have in common. It has to end with the
// object's closing brace, because informationJSON() removes that last character to add its own
// fields.
std::string TestZuvorodaServer::listItemJSON(const Design& design) const
{
    std::string out = "{\"uuid\":" + quote(design.uuid) + ",\"name\":" + quote(design.name) +
                      ",\"description\":" + quote(design.description) + ",\"src\":{\"uuid\":" + quote(design.uuid) +
                      ",\"image\":" + quote(thumbnailPath(design.uuid)) + ",\"webgl\":null},\"picture\":null" +
                      ",\"extended_information_link\":" + quote("/en/api/design/information/" + design.uuid) +
                      ",\"designer\":" + std::to_string(design.ownerId);
    // An anonymous upload has owner 0 and no account, so both name fields are left out while
    // "designer" is still sent as 0.
    if (const auto owner = mAccounts.find(design.ownerId); owner != mAccounts.end())
        out +=
            ",\"designername\":" + quote(owner->second.displayName) + ",\"username\":" + quote(owner->second.username);
    // The oplist goes in unquoted, so whoever fills it has to supply valid JSON. A design with
    // none has no such field at all, which is how a client sees that it is not configurable.
    if (!design.oplist.empty())
        out += ",\"oplist\":" + design.oplist;
    return out + ",\"transform\":" + quote(design.transform) + ",\"coming_soon\":" + boolean(design.comingSoon) +
           ",\"local\":" + boolean(design.local) + ",\"smooth\":" + boolean(design.smooth) + "}";
}

std::string TestZuvorodaServer::materialJSON(const Material& material) const
{
    // The limits are sent as given, in centimetres and in x, y, z order, while price() compares
    // them sorted.
    std::string out =
        "{\"product\":" + std::to_string(material.product) + ",\"name\":" + quote(material.name) +
        ",\"description\":" + quote(material.description) + ",\"url\":" + quote(materialPicturePath(material.product)) +
        ",\"color\":" + boolean(material.color) + ",\"is_default\":" + boolean(material.isDefault) +
        ",\"max_x\":" + num(material.maxX) + ",\"max_y\":" + num(material.maxY) + ",\"max_z\":" + num(material.maxZ);
    // Plain white plastic for the viewer.
    for (const char* colour : {"ambient", "diffuse", "specular", "transmit"})
        for (const char* channel : {"_r", "_g", "_b"})
            out += ",\"" + std::string(colour) + channel + "\":" + (std::string(colour) == "transmit" ? "0" : "0.9");
    return out + ",\"specular_exponent\":32,\"ior\":1.5,\"mean_free_path\":0,\"envmap\":false,\"smooth\":true}";
}

std::string TestZuvorodaServer::informationJSON(const Design& design) const
{
    std::vector<std::string> materials;
    for (const Material& material : mMaterials)
        materials.push_back(materialJSON(material));
    // The mean of the votes, one mark per account: marks 4 and 5 give 4.5. Without votes the
    // rating is 0, which also avoids dividing by zero.
    double marks = 0;
    for (const auto& [account, mark] : design.votes)
        marks += mark;
    const double rating = design.votes.empty() ? 0 : marks / static_cast<double>(design.votes.size());
    std::string item = listItemJSON(design);
    // Removes the closing brace of the list item so that more fields can follow in the same
    // object; the last line of the function closes it again.
    item.pop_back();
    // The thumbnail under "pictures" is a full address, while the one in the list item is a path.
    // A sizeId of 0 means no fixed size and is sent as null.
    return item + ",\"bbox\":[" + num(design.box[0]) + "," + num(design.box[1]) + "," + num(design.box[2]) +
           "],\"order_url\":" + quote(orderPath(design.uuid)) + ",\"pictures\":[" +
           quote(origin() + thumbnailPath(design.uuid)) + "],\"rating\":" + num(rating) +
           ",\"materials\":" + list(materials) +
           ",\"price_url\":" + quote("/en/api/design/price/?design=" + design.uuid) +
           ",\"fixed_size\":" + boolean(design.sizeId != 0) +
           ",\"size\":" + (design.sizeId ? std::to_string(design.sizeId) : "null") +
           ",\"designer_scale\":" + num(design.designerScale) + ",\"designer_unit\":" + quote(design.designerUnit) +
           "}";
}

// Dollars for the printed box, each size to fit the material's limits with
// the smallest against the smallest; negative when it does not fit.
double TestZuvorodaServer::price(const Design& design, const Material& material, double scale, const std::string& unit,
                                 int quantity) const
{
    // One factor brings the printed size to centimetres, the unit of the material limits: a box
    // side of 4 at scale 2 in "mm" is 4 * 2 * 0.1 = 0.8 cm.
    const double perUnit = centimetres(unit);
    // Missing or unreadable values arrive as 0 and are caught here, so callers need no checks of
    // their own for scale, unit and quantity.
    if (perUnit <= 0 || scale <= 0 || quantity < 1)
        return -1;
    std::array<double, 3> printed{};
    for (int i = 0; i < 3; ++i)
        printed[i] = design.box[i] * scale * perUnit;
    std::array<double, 3> limits = {material.maxX, material.maxY, material.maxZ};
    // Sorting both sides lets the print be turned to fit. A 10 x 60 x 30 cm print is too long for
    // nylon's 55 cm in y, but sorted it is 10, 30, 60 against 35, 55, 65 and fits. A side equal to
    // its limit fits as well.
    std::sort(printed.begin(), printed.end());
    std::sort(limits.begin(), limits.end());
    for (int i = 0; i < 3; ++i)
        if (printed[i] > limits[i])
            return -1;
    // The base is charged per piece, not per order. Sorting does not matter to the volume. A 4 x 3
    // x 2 cm box in the default stone costs 3 + 0.75 * 24 = 21 dollars, and two of them 42.
    return quantity * (material.base + material.perCubicCm * printed[0] * printed[1] * printed[2]);
}

// Empty for a currency the service does not take.
std::string TestZuvorodaServer::priceText(double dollars, const std::string& currency) const
{
    // Symbol and units per dollar, fixed so that tests get the same text each time. Codes are
    // matched in capitals.
    static const std::map<std::string, std::pair<const char*, double>> currencies = {
        {"USD", {"$", 1.0}}, {"EUR", {"\u20ac", 0.9}}, {"GBP", {"\u00a3", 0.8}}};
    const auto found = currencies.find(currency);
    if (found == currencies.end())
        return {};
    char amount[32];
    // Converts first and rounds to two digits afterwards: 8.22 dollars become 7.398 and print as
    // €7.40.
    std::snprintf(amount, sizeof amount, "%.2f", dollars * found->second.second);
    return found->second.first + std::string(amount);
}

// Signs the visitor's existing session in and stores the currency and unit sent along, which
// cartJSON() and later sign-ins read back from the account.
Reply TestZuvorodaServer::signIn(const Request& request, const Context& context)
{
    const std::string username = param(request, "username");
    for (auto& [id, account] : mAccounts) {
        // Name and password have to match exactly, case included, although signUp() ignores case
        // when it looks for duplicates. A wrong password moves on to the next account, and the
        // loop's end gives the same 401 as an unknown name.
        if (account.username != username || account.password != param(request, "password"))
            continue;
        // The session keeps its id, so the lines put in the cart before signing in are still there
        // afterwards.
        mSessions[context.session] = id;
        if (hasParam(request, "currency"))
            account.currency = static_cast<int>(number(param(request, "currency")));
        if (hasParam(request, "unit"))
            account.unit = static_cast<int>(number(param(request, "unit")));
        std::string out = "{\"id\":" + std::to_string(id) + ",\"username\":" + quote(account.username) +
                          ",\"firstname\":" + quote(account.firstname) + ",\"lastname\":" + quote(account.lastname) +
                          ",\"ios_tester\":" + boolean(account.tester) + ",\"rate\":false";
        // A negative value means that no setting has been stored. The field is then left out, so a
        // client can tell this from setting 0.
        if (account.currency >= 0)
            out += ",\"currency\":" + std::to_string(account.currency);
        if (account.unit >= 0)
            out += ",\"unit\":" + std::to_string(account.unit);
        return json(out + "}");
    }
    return error(401, "Invalid username or password");
}

// Creates an account and returns its password. The session is not signed in by this; the client
// has to sign in with the password it receives.
Reply TestZuvorodaServer::signUp(const Request& request)
{
    const std::string email = param(request, "email");
    // The search for "@" comes first because it also turns down an empty text, on which front()
    // and back() must not be called. "a@b" passes, "@b" and "a@" do not.
    if (email.find('@') == std::string::npos || email.front() == '@' || email.back() == '@')
        return error(400, "Invalid e-mail address");
    for (const auto& [id, account] : mAccounts)
        if (lower(account.username) == lower(email))
            return error(403, "This address is already registered");
    Account account;
    account.username = email;
    // The number is the id addAccount() is about to assign, since it advances the same counter
    // next: with the counter at 11 the account becomes 12 and its password "pw-12". The lock held
    // for the request keeps another thread from taking the number in between.
    account.password = "pw-" + std::to_string(mNextId + 1);
    addAccount(account);
    return json("{\"password\":" + quote(account.password) + "}");
}

Reply TestZuvorodaServer::updateContact(const Request& request, const Context& context)
{
    if (!context.user)
        return error(401, "Sign in first");
    // The lookup holds because a session's user is set by signIn() from an existing account, and
    // accounts are not removed.
    Account& account = mAccounts.at(context.user);
    // Fields that were not sent keep their value, while one sent empty clears the name.
    if (hasParam(request, "firstname"))
        account.firstname = param(request, "firstname");
    if (hasParam(request, "lastname"))
        account.lastname = param(request, "lastname");
    return json("{}");
}

Reply TestZuvorodaServer::registerDevice(const Request& request)
{
    if (param(request, "token").empty() || param(request, "app").empty())
        return error(400, "A device needs its application and token");
    // Keeps the whole set of parameters so that a test can check the optional ones too. A device
    // that registers twice is recorded twice.
    mDevices.push_back(request.params);
    return json("{}");
}

// Turns an uploaded file into a design of the current visitor. The file's bytes are kept for the
// test to read but not parsed; size and mesh come from the prototype.
Reply TestZuvorodaServer::uploadDesign(const Request& request, const Context& context)
{
    const auto file = request.fileContents.find("file");
    if (file == request.fileContents.end() || file->second.empty())
        return error(400, "No model file");
    Design design = mUploadPrototype;
    // Without this a prototype that has a uuid would pass it on, and each upload would replace the
    // one before.
    design.uuid.clear();
    design.name = param(request, "name", "Untitled");
    design.description = param(request, "description");
    // Only the exact text "1" shares the design; a missing field or "true" leaves it private.
    design.isPublic = param(request, "share") == "1";
    design.ownerId = context.user;
    // A design belongs either to an account or, for an anonymous visitor, to the session.
    // visibleDesign() checks both.
    design.ownerSession = context.user ? std::string() : context.session;
    design.uploadedFile = file->second;
    design.uploadFields = request.params;
    // addDesign() takes a copy and routes the new uuid, so the client can use the design's paths
    // as soon as it has the reply.
    const std::string uuid = addDesign(design);
    return json("{\"uuid\":" + quote(uuid) + ",\"name\":" + quote(design.name) + "}");
}

Reply TestZuvorodaServer::uploadFile(const Request& request)
{
    const std::string progressId = param(request, "X-Progress-ID");
    const auto file = request.fileContents.find("file");
    // The file part has to be there, but unlike in uploadDesign() it may be empty. The progress id
    // is needed because the key is made from it.
    if (progressId.empty() || file == request.fileContents.end())
        return error(400, "No file or no progress id");
    // Progress id "7" gives the key "File7", which registerMedia() takes. A second upload with the
    // same id replaces the first one's bytes.
    const std::string key = "File" + progressId;
    mUploads[key] = file->second;
    const long size = static_cast<long>(file->second.size());
    // Received equals size from here on, so a client that polls sees a finished upload.
    mProgress[progressId] = {size, size};
    return json("{\"key\":" + quote(key) + "}");
}

Reply TestZuvorodaServer::uploadProgress(const Request& request) const
{
    const auto found = mProgress.find(param(request, "X-Progress-ID"));
    // Both branches have to be of the same type for the conditional, hence the pair spelled out.
    // An id without a record gives 0 of 0.
    const std::pair<long, long> progress = found == mProgress.end() ? std::pair<long, long>{0, 0} : found->second;
    return json("{\"received\":" + std::to_string(progress.first) + ",\"size\":" + std::to_string(progress.second) +
                "}");
}

// A texture or an audio record made of an uploaded file, served under /media.
Reply TestZuvorodaServer::registerMedia(const Request& request, bool audio)
{
    const auto upload = mUploads.find(param(request, "key"));
    if (upload == mUploads.end())
        return error(404, "No such upload");
    const std::string uuid = newUuid();
    const std::string path = audio ? "/media/audio/" + uuid + ".wav" : "/media/texture/" + uuid + ".png";
    // The lambda holds its own copy of the bytes, so a later upload under the same key does not
    // change media already registered. The upload itself stays, and a key can be registered again
    // for a new uuid.
    route("GET", path, [content = upload->second, audio](const Request&, const Context&) {
        return bytes(content, audio ? "audio/wav" : "image/png");
    });
    // A sound is done once its path is routed. Only pictures are also recorded, so that
    // textureList() can show them.
    if (audio)
        return json("{\"uuid\":" + quote(uuid) + ",\"url\":" + quote(path) + "}");
    mTextures[uuid] = {"uploaded", "Uploaded picture", path};
    mTextureOrder.push_back(uuid);
    // newUuid() has just advanced mNextId and nothing has since, so the id is the same number that
    // ends the uuid in hex.
    return json("{\"uuid\":" + quote(uuid) + ",\"id\":" + std::to_string(mNextId) + "}");
}

Reply TestZuvorodaServer::textureList(const Request& request) const
{
    const std::vector<std::string> names = split(param(request, "texture_list"));
    std::vector<std::string> records;
    // Walks the order of creation; the map would sort by uuid. at() cannot fail, because both
    // writers fill the map and the order together.
    for (const std::string& uuid : mTextureOrder) {
        const Texture& texture = mTextures.at(uuid);
        // Without names the answer has every texture, uploaded ones included. With names a texture
        // has to be on one of them; uploads are on the list "uploaded".
        if (names.empty() || std::find(names.begin(), names.end(), texture.list) != names.end())
            records.push_back("{\"uuid\":" + quote(uuid) + ",\"name\":" + quote(texture.name) +
                              ",\"thumbnail\":" + quote(texture.picture) + "}");
    }
    return json("{\"body\":" + list(records) + "}");
}

// Collects candidates from the named lists or from all designs, filters them, and cuts out the
// requested page last, so that pages count only what passed the filters.
Reply TestZuvorodaServer::designList(const Request& request, const Context& context) const
{
    const std::vector<std::string> names = split(param(request, "design_list"));
    std::vector<std::string> uuids;
    // Keeps the order in which the lists were named and shows a design once even when several
    // lists hold it. An unknown list adds nothing.
    for (const std::string& name : names)
        if (const auto found = mLists.find(name); found != mLists.end())
            for (const std::string& uuid : found->second)
                if (std::find(uuids.begin(), uuids.end(), uuid) == uuids.end())
                    uuids.push_back(uuid);
    // Tests the names and not the result: a request for an unknown list gets an empty answer, not
    // every design.
    if (names.empty())
        uuids = mDesignOrder;

    const bool byUser = hasParam(request, "user");
    const int user = static_cast<int>(number(param(request, "user")));
    const bool favourites = param(request, "favorite") == "1";
    // The "user" field has to name the signed-in account itself, so leaving it out is refused as
    // well.
    if (favourites && (!context.user || user != context.user))
        return error(401, "Favourites are their owner's");
    const bool ownDesigns = byUser && user == context.user && param(request, "public") != "1";
    const std::string search = lower(param(request, "search"));

    std::vector<std::string> items;
    for (const std::string& uuid : uuids) {
        const auto found = mDesigns.find(uuid);
        // Named lists keep the uuid of a deleted design, and may hold one that was not added yet.
        if (found == mDesigns.end())
            continue;
        const Design& design = found->second;
        // With favourites the user is the one who marked the design, whoever made it; otherwise
        // the user is the designer, and without a "user" field this filter lets each design
        // through.
        if (favourites ? !design.favouredBy.count(user) : byUser && design.ownerId != user)
            continue;
        if (!design.isPublic && !ownDesigns && !favourites)
            continue;
        // Finds the search text at any place in the name, without regard to case. Descriptions are
        // not searched.
        if (!search.empty() && lower(design.name).find(search) == std::string::npos)
            continue;
        items.push_back(listItemJSON(design));
    }
    if (const int64_t size = number(param(request, "paginate_by")); size > 0) {
        // Pages count from 1, and a page below 1 is read as the first. With 5 items and 2 a page,
        // page 3 starts at 4 and ends at min(6, 5) = 5, so it has one item.
        const int64_t first = (std::max<int64_t>(1, number(param(request, "page", "1"))) - 1) * size;
        const int64_t count = static_cast<int64_t>(items.size());
        // Both ends are capped at the count, so a page past the end is an empty range instead of
        // one beyond the vector.
        items = std::vector<std::string>(items.begin() + std::min(first, count),
                                         items.begin() + std::min(first + size, count));
    }
    return json("{\"body\":" + list(items) + "}");
}

Reply TestZuvorodaServer::designerList(const Request& request) const
{
    const std::string ids = param(request, "list");
    if (ids.empty() || ids.front() != '[' || ids.back() != ']')
        return error(400, "The list is a JSON array of user ids");
    std::string out = "{";
    std::set<int> seen;
    // Picks out runs of digits and skips everything between them, so [7, 12] and ["7","12"] read
    // the same. This is enough for ids and is not a JSON parser.
    for (size_t at = 1; at < ids.size();) {
        if (!std::isdigit(static_cast<unsigned char>(ids[at]))) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < ids.size() && std::isdigit(static_cast<unsigned char>(ids[end])))
            ++end;
        const int id = static_cast<int>(number(ids.substr(at, end - at)));
        // Has to happen before the checks below, because `continue` would otherwise meet the same
        // digits again without end.
        at = end;
        const auto account = mAccounts.find(id);
        // An unknown id is turned away before it reaches `seen`, so the set counts just the
        // records written. For [7,99,7,12] without an account 99, the records are 7 and 12.
        if (account == mAccounts.end() || !seen.insert(id).second)
            continue;
        // The set already holds the current id, so size 1 means the first record, which takes no
        // comma before it.
        out += (seen.size() > 1 ? ",\"" : "\"") + std::to_string(id) +
               "\":{\"name\":" + quote(account->second.displayName) + ",\"picture\":" + quote(account->second.picture) +
               ",\"description\":" + quote(account->second.description) + "}";
    }
    return json(out + "}");
}

Reply TestZuvorodaServer::information(const std::string& uuid, const Context& context) const
{
    const Design* design = visibleDesign(uuid, context);
    return design ? json(informationJSON(*design)) : error(404, designNotFound);
}

// Answers with a formatted price, or with a 400 for whatever keeps the print from being priced: an
// unknown material, a bad scale, unit, quantity or currency, or a size beyond the limits.
Reply TestZuvorodaServer::priceReply(const Request& request, const Context& context) const
{
    const Design* design = visibleDesign(param(request, "design"), context);
    if (!design)
        return error(404, designNotFound);
    // The edit session is optional, but one that is sent has to be live and belong to this design.
    // Its modifications do not change the price.
    if (hasParam(request, "editinfo")) {
        const auto session = mEditSessions.find(param(request, "editinfo"));
        if (session == mEditSessions.end() || session->second.expired || session->second.designUuid != design->uuid)
            return error(404, designNotFound);
    }
    const Material* chosen = material(static_cast<int>(number(param(request, "design_product"))));
    const std::string currency = param(request, "currency", "USD");
    const double scale = decimal(param(request, "scale"));
    const double dollars = chosen ? price(*design, *chosen, scale, param(request, "unit"),
                                          static_cast<int>(number(param(request, "quantity"))))
                                  : -1;
    // A price that could not be worked out and a currency that is not in the table both end as an
    // empty text, so one check covers them.
    const std::string amount = dollars < 0 ? std::string() : priceText(dollars, currency);
    if (amount.empty())
        return error(400, "This print cannot be priced");
    return json("{\"body\":{\"price\":{\"total_cost\":" + quote(amount) + "}}}");
}

Reply TestZuvorodaServer::toggleFavourite(const std::string& uuid, const Context& context)
{
    if (!context.user)
        return error(401, "Sign in first");
    if (!visibleDesign(uuid, context))
        return error(404, designNotFound);
    std::set<int>& favouredBy = mDesigns.at(uuid).favouredBy;
    // erase() returns how many entries it removed. For a favourite it is 1, so `now` is false and
    // the mark is gone; otherwise it is 0, `now` is true and the account is added below.
    const bool now = !favouredBy.erase(context.user);
    if (now)
        favouredBy.insert(context.user);
    return json(std::string("{\"favorite\":") + boolean(now) + "}");
}

Reply TestZuvorodaServer::vote(const std::string& uuid, int mark, const Context& context)
{
    if (!context.user)
        return error(401, "Sign in first");
    if (!visibleDesign(uuid, context))
        return error(404, designNotFound);
    Design& design = mDesigns.at(uuid);
    // Votes are stored by account, so voting again replaces the earlier mark: 3 and then 5 from
    // one account counts as a single 5.
    design.votes[context.user] = mark;
    // Worked out after the new vote is in, so there is at least one vote to divide by.
    double marks = 0;
    for (const auto& [account, given] : design.votes)
        marks += given;
    return json("{\"rating\":" + num(marks / static_cast<double>(design.votes.size())) +
                ",\"message\":\"Thank you for rating this design.\"}");
}

Reply TestZuvorodaServer::erase(const std::string& uuid, const Context& context)
{
    if (!context.user)
        return error(401, "Sign in first");
    const auto found = mDesigns.find(uuid);
    if (found == mDesigns.end())
        return error(404, designNotFound);
    // Looks at the owner directly instead of at visibility, so another account gets 403 and not
    // 404. An anonymous upload has owner 0, which matches no signed-in account.
    if (found->second.ownerId != context.user)
        return error(403, "Only its designer deletes a design");
    mDesigns.erase(found);
    // The map and the order have to lose the design together. Named lists, cart lines and edit
    // sessions keep the uuid, and their readers check that the design still exists.
    mDesignOrder.erase(std::remove(mDesignOrder.begin(), mDesignOrder.end(), uuid), mDesignOrder.end());
    return json("{}");
}

Reply TestZuvorodaServer::addToCart(const std::string& uuid, const Request& request, const Context& context)
{
    const Design* design = visibleDesign(uuid, context);
    if (!design)
        return error(404, designNotFound);
    CartLine line;
    line.editSession = param(request, "uuid");
    // The edit session is optional. When given it has to be live and belong to the design, the
    // same rule as in priceReply(), and the line remembers it for the test.
    if (!line.editSession.empty()) {
        const auto session = mEditSessions.find(line.editSession);
        if (session == mEditSessions.end() || session->second.expired || session->second.designUuid != uuid)
            return error(404, designNotFound);
    }
    line.quantity = static_cast<int>(number(param(request, "quantity")));
    const Material* chosen = defaultMaterial();
    if (line.quantity < 1 || !chosen)
        return error(400, "Give a quantity of at least 1");
    line.id = static_cast<int>(++mNextId);
    line.session = context.session;
    line.designUuid = uuid;
    line.product = chosen->product;
    // Turns the designer's scale into centimetres: 2 in "in" becomes 5.08. The line's unit is not
    // set here, so its default has to mean centimetres for price() and the cart's dimensions to
    // come out right.
    line.scale = design->designerScale * centimetres(design->designerUnit);
    mCart.push_back(line);
    return json("{\"cartitem\":" + std::to_string(line.id) + "}");
}

// The page the cart's web view shows for a design: its price for the
// options of the address, and a button that adds it to the cart.
Reply TestZuvorodaServer::orderPage(const std::string& uuid, const Request& request, const Context& context)
{
    const Design* design = visibleDesign(uuid, context);
    const Material* chosen = material(static_cast<int>(number(param(request, "material"))));
    const double scale = decimal(param(request, "scale"));
    const std::string unit = param(request, "unit", "cm");
    // Prices one piece, which is also the quantity the POST branch adds. A design the visitor may
    // not see takes the -1 path too.
    const double dollars = design && chosen ? price(*design, *chosen, scale, unit, 1) : -1;
    const std::string amount = dollars < 0 ? std::string() : priceText(dollars, param(request, "currency", "USD"));
    // Past this point both `design` and `chosen` are known to be non-null, since a missing one
    // leaves the amount empty. The code below depends on that.
    if (amount.empty())
        return page("<p>This design cannot be ordered so.</p>", 400);
    if (request.method == "POST") {
        CartLine line;
        line.id = static_cast<int>(++mNextId);
        line.session = context.session;
        line.designUuid = uuid;
        line.quantity = 1;
        line.product = chosen->product;
        // Here the scale stays in the unit of the request and the unit is stored beside it, unlike
        // in addToCart(), which converts to centimetres.
        line.scale = scale;
        line.unit = unit;
        mCart.push_back(line);
        return page("<p>Added to your cart.</p><a id='cart' href='/en/shop/mobile/cart/'>Cart</a>");
    }
    // The form posts back to the same path with the same query, so the POST finds the material,
    // scale, unit and currency that the shown price was made from.
    return page("<h1>" + design->name + "</h1><p id='price'>" + amount + "</p><form method='post' action='" +
                orderPath(uuid) + "?" + request.query + "'><input type='submit' value='Add to cart'></form>");
}

// Opens a new session with each call, so one design can have several at once. Nothing is copied
// from the design; the session refers to it by uuid, and the design stays unchanged by edits.
Reply TestZuvorodaServer::openEditSession(const std::string& uuid, const Context& context)
{
    if (!visibleDesign(uuid, context))
        return error(404, designNotFound);
    EditSession session;
    session.id = newUuid();
    session.designUuid = uuid;
    mEditSessions[session.id] = session;
    return json("{\"body\":{\"uuid\":" + quote(session.id) + "}}");
}

// Records a modification in the order of arrival without applying it: the mesh the session serves
// stays that of its design. The age is echoed so that the client can match the answer to its
// request.
Reply TestZuvorodaServer::modifyOperation(const Request& request)
{
    const auto found = mEditSessions.find(param(request, "uuid"));
    if (found == mEditSessions.end() || found->second.expired)
        return text(designNotFound);
    Modification modification;
    modification.age = static_cast<int>(number(param(request, "age")));
    modification.seq = static_cast<int>(number(param(request, "seq")));
    modification.values = request.params;
    // What remains after these three are the values of the operation itself, which is what a test
    // wants to compare.
    for (const char* key : {"uuid", "age", "seq"})
        modification.values.erase(key);
    found->second.modifications.push_back(modification);
    return json("{\"age\":" + std::to_string(modification.age) + "}");
}

// Makes a new design out of the session's design and its modifications. The session stays open and
// can be saved again, each time as another design.
Reply TestZuvorodaServer::saveOperations(const Request& request, const Context& context)
{
    const auto found = mEditSessions.find(param(request, "uuid"));
    // The design may have been deleted while the session was open, so it is checked before at()
    // below.
    if (found == mEditSessions.end() || found->second.expired || !mDesigns.count(found->second.designUuid))
        return text(designNotFound);
    Design saved = mDesigns.at(found->second.designUuid);
    // Makes addDesign() give the copy a uuid of its own; with the old one it would replace the
    // original.
    saved.uuid.clear();
    saved.ownerId = context.user;
    saved.ownerSession = context.user ? std::string() : context.session;
    saved.isPublic = param(request, "share") == "1";
    // Favourites, votes and the finished mark belong to the original. The mesh, box and other
    // settings are carried over by the copy.
    saved.favouredBy.clear();
    saved.votes.clear();
    saved.finished = false;
    saved.savedFromSession = found->second.id;
    saved.modifications = found->second.modifications;
    // The scale is taken over only together with a unit the service knows; otherwise the copy
    // keeps the original's pair of scale and unit.
    if (hasParam(request, "scale") && centimetres(param(request, "unit")) > 0) {
        saved.designerScale = decimal(param(request, "scale"));
        saved.designerUnit = param(request, "unit");
    }
    const std::string uuid = addDesign(saved);
    return json("{\"uuid\":" + quote(uuid) + ",\"order_url\":" + quote(orderPath(uuid)) + "}");
}

// A design's model answer: its SVM bytes with its warnings, or its failure.
Reply TestZuvorodaServer::meshReply(const Design* design) const
{
    Reply reply;
    // Takes a null design, so callers can pass on a failed lookup. This check comes first: a
    // design without a mesh gives 404 even when a failure is set.
    if (!design || design->mesh.empty()) {
        reply = error(404, designNotFound);
        reply.headers.emplace_back("X-Zuvoroda-Message", "error_model_not_found");
        return reply;
    }
    if (design->meshStatus >= 400) {
        reply = error(design->meshStatus, design->meshMessage);
        // The message is sent twice, in the JSON body and in a header, so a client that expects
        // binary data does not have to parse the body of a failure.
        reply.headers.emplace_back("X-Zuvoroda-Message", design->meshMessage);
    } else
        reply = bytes(design->mesh, "application/octet-stream");
    // Sent with a failure as well as with a mesh.
    if (!design->meshWarnings.empty())
        reply.headers.emplace_back("X-Zuvoroda-Warnings", design->meshWarnings);
    return reply;
}

// The model of a design, or of the design an edit session edits (a saved
// copy names its session as its model).
Reply TestZuvorodaServer::model(const Request& request, const Context& context) const
{
    const std::string uuid = param(request, "uuid");
    // An id that is a live session stands for the design it edits, still subject to what the
    // visitor may see. Any other id, an expired session's included, is looked up as a design and
    // ends in the 404 when there is none.
    if (const auto session = mEditSessions.find(uuid); session != mEditSessions.end() && !session->second.expired)
        return meshReply(visibleDesign(session->second.designUuid, context));
    return meshReply(visibleDesign(uuid, context));
}

Reply TestZuvorodaServer::refreshedMesh(const Request& request) const
{
    const auto session = mEditSessions.find(param(request, "uuid"));
    if (session == mEditSessions.end() || session->second.expired)
        return meshReply(nullptr);
    // Found by lookup because the design may have been deleted since the session was opened; null
    // then gives the "model not found" answer.
    const auto design = mDesigns.find(session->second.designUuid);
    return meshReply(design == mDesigns.end() ? nullptr : &design->second);
}

Reply TestZuvorodaServer::render(const Request& request, const Context& context) const
{
    const std::string uuid = param(request, "uuid");
    const auto session = mEditSessions.find(uuid);
    const bool known = (session != mEditSessions.end() && !session->second.expired) || visibleDesign(uuid, context);
    if (!known)
        return error(404, designNotFound);
    const int64_t width = number(param(request, "width")), height = number(param(request, "height"));
    // Checked while the values are still 64 bits wide, so a huge number is refused instead of
    // being cut down by the casts to int below.
    if (width < 1 || height < 1 || width > 2048 || height > 2048)
        return error(400, "A render is 1 to 2048 pixels wide and high");
    return bytes(solidPNG(static_cast<int>(width), static_cast<int>(height), 0xf0f0f0ff), "image/png");
}

// The pointers lead into mCart, so adding or erasing a line makes them unusable. Callers use them
// at once, under the lock of the request.
std::vector<TestZuvorodaServer::CartLine*> TestZuvorodaServer::cartOf(const std::string& session)
{
    std::vector<CartLine*> lines;
    for (CartLine& line : mCart)
        if (line.session == session)
            lines.push_back(&line);
    return lines;
}

// In the currency of the signed-in account's settings (dollars otherwise).
std::string TestZuvorodaServer::cartJSON(const Context& context) const
{
    const auto account = mAccounts.find(context.user);
    const int setting = account == mAccounts.end() ? 0 : account->second.currency;
    // Account setting 1 is EUR and 2 is GBP; anything else, including the negative "not set" and a
    // visitor without an account, is USD.
    const std::string currency = setting == 1 ? "EUR" : setting == 2 ? "GBP" : "USD";
    std::vector<std::string> lines;
    double total = 0;
    for (const CartLine& line : mCart) {
        const auto design = mDesigns.find(line.designUuid);
        const Material* chosen = material(line.product);
        // A line whose design was deleted or whose material left the stock is not shown and does
        // not count in the total.
        if (line.session != context.session || design == mDesigns.end() || !chosen)
            continue;
        // price() gives -1 for a print that does not fit. The floor at 0 shows such a line as
        // "$0.00" and keeps it from lowering the total.
        const double dollars = std::max(0.0, price(design->second, *chosen, line.scale, line.unit, line.quantity));
        total += dollars;
        char dimensions[96];
        const double* box = design->second.box;
        // The box is shown in the line's own unit: 4 x 3 x 2 at scale 1.5 in cm reads "6.00cm x
        // 4.50cm x 3.00cm". snprintf cuts a longer text to the buffer.
        std::snprintf(dimensions, sizeof dimensions, "%.2f%s x %.2f%s x %.2f%s", box[0] * line.scale, line.unit.c_str(),
                      box[1] * line.scale, line.unit.c_str(), box[2] * line.scale, line.unit.c_str());
        lines.push_back("{\"thumbnail\":" + quote(thumbnailPath(line.designUuid)) +
                        ",\"name\":" + quote(design->second.name) + ",\"description\":" + quote(chosen->name) +
                        ",\"dimensions\":" + quote(dimensions) + ",\"cartitem\":" + std::to_string(line.id) +
                        ",\"quantity\":" + std::to_string(line.quantity) +
                        ",\"price\":" + quote(priceText(dollars, currency)) + "}");
    }
    // The total is rounded from the sum of the unrounded prices, so it can differ by a cent from
    // the sum of the prices shown.
    return "{\"cart\":" + list(lines) + ",\"shipping_delay\":\"Ships within 10 working days\",\"total\":" +
           quote("<b>" + priceText(total, currency) + "</b>") + "}";
}

// The client's own read asks for JSON; the web view loads the page.
Reply TestZuvorodaServer::cart(const Request& request, const Context& context) const
{
    // Only the presence of a non-empty header counts, not its value.
    if (!header(request, "X-Requested-With").empty())
        return json(cartJSON(context));
    std::string rows;
    for (const CartLine& line : mCart) {
        const auto design = mDesigns.find(line.designUuid);
        if (line.session == context.session && design != mDesigns.end())
            rows += "<li>" + design->second.name + " x " + std::to_string(line.quantity) + "</li>";
    }
    // No link without lines, which matches newCheckout() refusing an empty cart.
    const std::string checkout =
        rows.empty() ? std::string() : std::string("<h2><a id='checkout' href='") + webCheckout + "'>Checkout</a></h2>";
    return page("<h1>Cart</h1><ul>" + rows + "</ul>" + checkout);
}

Reply TestZuvorodaServer::changeQuantity(const Request& request, const Context& context, bool remove)
{
    const int item = static_cast<int>(number(param(request, "cartitem")));
    const int quantity = static_cast<int>(number(param(request, "quantity")));
    // Looks through the visitor's own lines, so the number of another session's line gives 404.
    for (CartLine* line : cartOf(context.session)) {
        if (line->id != item)
            continue;
        if (!remove && quantity < 0)
            return error(400, "A quantity is not negative");
        if (remove || quantity == 0)
            mCart.erase(mCart.begin() + (line - mCart.data()));
        else
            line->quantity = quantity;
        return json("{}");
    }
    return error(404, "No such line in the cart");
}

// Starts a checkout for both ways of paying, the client's own and the web page's. An empty token
// means an empty cart, and then nothing is recorded.
std::string TestZuvorodaServer::newCheckout(const Context& context)
{
    Checkout checkout;
    // The lines are copied, so the checkout shows a test what was in the cart when it began,
    // whatever happens to the cart later.
    for (const CartLine* line : cartOf(context.session))
        checkout.lines.push_back(*line);
    if (checkout.lines.empty())
        return {};
    checkout.token = "EC-" + std::to_string(++mNextId);
    checkout.session = context.session;
    mCheckouts.push_back(checkout);
    return checkout.token;
}

Reply TestZuvorodaServer::startCheckout(const Context& context)
{
    const std::string token = newCheckout(context);
    if (token.empty())
        return error(400, "The cart is empty");
    // The return and cancel addresses are full ones, as the client follows them from the payment
    // provider's page. They lead back to paymentEnd().
    return json("{\"token\":" + quote(token) + ",\"return_url\":" + quote(origin() + paymentReturn) +
                ",\"cancel_url\":" + quote(origin() + paymentCancel) + "}");
}

// The cart page's own way to the payment provider.
Reply TestZuvorodaServer::startWebCheckout(const Context& context)
{
    const std::string token = newCheckout(context);
    if (token.empty())
        return page("<p>The cart is empty.</p>", 400);
    Reply reply = page("<p>To the payment page.</p>");
    reply.status = 302;
    // The command and token are what paymentPage() checks before it shows the payment links.
    reply.headers.emplace_back("Location", origin() + "/cgi-bin/webscr?cmd=_express-checkout-mobile&token=" + token);
    return reply;
}

Reply TestZuvorodaServer::paymentPage(const Request& request) const
{
    const std::string token = param(request, "token");
    // Finds a checkout that is still open. A token that was already paid or cancelled is treated
    // like an unknown one.
    const auto checkout = std::find_if(mCheckouts.begin(), mCheckouts.end(),
                                       [&](const Checkout& c) { return c.token == token && !c.paid && !c.cancelled; });
    if (param(request, "cmd") != "_express-checkout-mobile" || checkout == mCheckouts.end())
        return page("<p>This payment session is not valid.</p>", 400);
    // The "&amp;" is HTML for the "&" between two query values; a browser follows the link with a
    // plain "&". Opening this page changes nothing, the two links do.
    return page("<h1>Pay for your order</h1><a id='pay' href='" + origin() + paymentReturn + "?token=" + token +
                "&amp;PayerID=TESTPAYER'>Pay now</a> <a id='cancel' href='" + origin() + paymentCancel +
                "?token=" + token + "'>Cancel</a>");
}

Reply TestZuvorodaServer::paymentEnd(const Request& request, bool paid)
{
    const std::string token = param(request, "token");
    for (Checkout& checkout : mCheckouts) {
        // A checkout ends once: following either link a second time finds nothing open and gets
        // the 400 below.
        if (checkout.token != token || checkout.paid || checkout.cancelled)
            continue;
        if (!paid) {
            checkout.cancelled = true;
            return page("<p>Payment cancelled.</p>");
        }
        checkout.paid = true;
        // Empties the whole cart of the session that began the checkout, including lines added
        // since. The session comes from the checkout and not from the request, so it works when
        // the payment page was opened without the client's cookie.
        mCart.erase(std::remove_if(mCart.begin(), mCart.end(),
                                   [&](const CartLine& line) { return line.session == checkout.session; }),
                    mCart.end());
        return page("<p>Thank you for your order.</p>");
    }
    return page("<p>This payment session is not valid.</p>", 400);
}

// Looks the address up among those from addPlace(). A missing address field and an unknown address
// differ in their status text, while both come with HTTP status 200 and no results.
Reply TestZuvorodaServer::geocode(const Request& request) const
{
    const auto found = mPlaces.find(param(request, "address"));
    if (found == mPlaces.end())
        return json(std::string("{\"status\":") +
                    (hasParam(request, "address") ? "\"ZERO_RESULTS\"" : "\"INVALID_REQUEST\"") + ",\"results\":[]}");
    const Place& place = found->second;
    const auto corner = [](double lat, double lng) { return "{\"lat\":" + num(lat) + ",\"lng\":" + num(lng) + "}"; };
    return json("{\"status\":\"OK\",\"results\":[{\"formatted_address\":" + quote(place.formattedAddress) +
                ",\"geometry\":{\"location\":" + corner(place.lat, place.lng) +
                ",\"viewport\":{\"northeast\":" + corner(place.northEastLat, place.northEastLng) +
                ",\"southwest\":" + corner(place.southWestLat, place.southWestLng) + "}}}]}");
}

Reply TestZuvorodaServer::shorten(const Request& request)
{
    // The body is searched for this exact text instead of being parsed, so a space after the colon
    // is not recognised.
    const std::string key = "\"longUrl\":\"";
    const size_t start = request.body.find(key);
    // The type has to match in full: "application/json; charset=utf-8" is refused.
    if (header(request, "Content-Type") != "application/json" || start == std::string::npos)
        return error(400, "Expected a JSON longUrl");
    const size_t from = start + key.size();
    // Takes everything up to the next quote, so escapes in the address are kept as they were sent.
    const std::string longUrl = request.body.substr(from, request.body.find('"', from) - from);
    mShortened.push_back(longUrl);
    // The number at the end is the address's place in shortened(), counted from 1. The short
    // address itself has no route of the model's, so a test that wants to follow it has to script
    // it.
    return json("{\"id\":" + quote(origin() + "/s/" + std::to_string(mShortened.size())) +
                ",\"longUrl\":" + quote(longUrl) + "}");
}

// The long addresses in the order they came; sending one twice lists it twice and gives two short
// addresses.
std::vector<std::string> TestZuvorodaServer::shortened() const
{
    std::lock_guard lock(mMutex);
    return mShortened;
}

}  // namespace webtest
