/*
 * Checks the queries the client makes about designs: paged lists, prices, extended information and
 * designers. Each test builds a lookup or a design, starts the request against a test service, and
 * waits for a completion block, an error block or a delegate event. Scripted replies supply
 * errors, malformed bodies and bodies past the size limits, and the tests then check which outcome
 * is reported and what state is left behind. Addresses are compared field by field in their
 * encoded form.
 */
#include "Zuvoroda/Designs/DesignLookups.h"

#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestZuvorodaServer.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"
#include "Zuvoroda/Designs/Designer.h"
#include "vxAllocationWatch.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using webtest::Reply;

namespace {

// `count` copies of `element`, joined by commas.
std::string joined(qsizetype count, const std::string& element)
{
    // joined(3, "{}") gives "{},{},{}", and a count of 0 gives an empty string.
    std::string text;
    for (qsizetype i = 0; i < count; ++i)
        text += (i ? "," : "") + element;
    return text;
}

const char* const listPath = "/en/gallery/x_design_list/";
const char* const pricePath = "/en/api/design/price/";

QString query(const QUrl& url)
{
    // Takes everything after the first question mark, still percent-encoded as it would be sent.
    // An address without a query gives an empty string.
    return url.toString(QUrl::FullyEncoded).section(QLatin1Char('?'), 1);
}

}  // namespace

// The print service with a few public designs, and the client pointed at it.
class LookupTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
        // The order matters: uuids[0] is Ring and uuids[1] is Vase, and the paging test expects
        // the list in this order.
        for (const char* name : {"Ring", "Vase", "Cup"}) {
            webtest::TestZuvorodaServer::Design served;
            served.name = name;
            uuids.push_back(service.addDesign(served));
        }
    }

    std::vector<webtest::Request> requestsOf(const std::string& path)
    {
        std::vector<webtest::Request> found;
        // Compares the whole path, so requests for longer paths below it are not counted.
        for (const auto& request : service.web().requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }

    /// A design of the service with its extended information read in.
    vx::Reference<Design> extendedDesign(int index)
    {
        vx::Reference<Design> design(new Design(QString::fromStdString(uuids.at(index))));
        design->delegate = &told;
        design->fetchExtendedInformationWithBbox(std::nullopt);
        // An EXPECT, since this function returns a value and a gtest ASSERT would not compile in
        // it.
        EXPECT_TRUE(webtest::waitFor([&] { return told.events.contains("extended"); }));
        // Leaves the event list empty, so the caller's checks see only what its own requests
        // report. The delegate stays set, and the callers clear it when they finish.
        told.events.clear();
        return design;
    }

    webtest::TestZuvorodaServer service;
    std::vector<std::string> uuids;
    designtest::Told told;
};

TEST_F(LookupTest, TheListAddressCarriesEachSetFieldEncodedInUTF8)
{
    // The client's own user is 7. The lookup for user 9 carries public=1, while the one for user 7
    // with favorites set carries favorite=1 and no public.
    Zuvoroda::singleton().setUser_id(7);
    struct Case {
        std::function<void(DesignLookup&)> set;
        const char* query;
    };
    const std::vector<Case> cases = {
        {[](DesignLookup&) {}, ""},
        {[](DesignLookup& l) {
             // The comma that joins two names stays as it is, while an ampersand inside a name
             // becomes %26. Unescaped, it would end the field and start another.
             l.designLists = QStringList{"new", "top"};
         },
         "design_list=new,top"},
        {[](DesignLookup& l) { l.designLists = QStringList{"a&b"}; }, "design_list=a%26b"},
        {[](DesignLookup& l) { l.templateLists = QStringList{"t"}; }, "template_list=t"},
        {[](DesignLookup& l) {
             l.user_fav = "x=y";
             l.order_by = "-date";
         },
         "user_fav=x%3Dy&order_by=-date"},
        {[](DesignLookup& l) { l.user = 9; }, "user=9&public=1"},
        {[](DesignLookup& l) {
             l.user = 7;
             l.favorites = true;
         },
         "user=7&favorite=1"},
        {[](DesignLookup& l) { l.searchTerm = QString::fromUtf8("Küche & co"); }, "search=K%C3%BCche%20%26%20co"},
        {[](DesignLookup& l) {
             // The page number appears only together with a page size. In the search case above,
             // the umlaut is two bytes in UTF-8 and so becomes %C3%BC, and spaces become %20.
             l.designLists = QStringList{"new"};
             l.searchTerm = "ring";
             l.paginateBy = 20;
         },
         "design_list=new&search=ring&paginate_by=20&page=1"},
    };
    for (const auto& c : cases) {
        // A new lookup for each case, so that no field or page number carries over.
        DesignLookup lookup;
        c.set(lookup);
        const QUrl url = lookup.nextAddress();
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.path(), listPath);
        EXPECT_EQ(query(url).toStdString(), c.query);
    }
}

TEST_F(LookupTest, PagesFollowOneAnotherAndAFailedPageIsNotAskedAgain)
{
    DesignLookup lookup;
    // Three designs at two to a page: Ring and Vase on page 1, Cup on page 2, and nothing on page
    // 3.
    lookup.paginateBy = 2;
    QList<QStringList> pages;
    int failures = 0;
    lookup.completionBlock = [&](const QList<vx::Reference<Design>>& designs) {
        QStringList names;
        for (const auto& design : designs)
            names << design->name.value_or(QString());
        pages << names;
    };
    lookup.errorBlock = [&] { ++failures; };

    lookup.start();
    // Set as soon as start returns, before any reply has been handled.
    EXPECT_TRUE(lookup.in_progress);
    ASSERT_TRUE(webtest::waitFor([&] { return pages.size() == 1; }));
    EXPECT_EQ(pages[0], (QStringList{"Ring", "Vase"}));
    EXPECT_TRUE(lookup.more);
    EXPECT_FALSE(lookup.in_progress);

    service.script("GET", listPath, Reply{500, {}, "down"}, 1);
    lookup.start();
    ASSERT_TRUE(webtest::waitFor([&] { return failures == 1; }));
    // A failure does not end the list: the lookup can be started again.
    EXPECT_TRUE(lookup.more);
    EXPECT_FALSE(lookup.in_progress);
    EXPECT_FALSE(lookup.running());

    // The retry asks for the page after the failed one: the list has ended.
    lookup.start();
    ASSERT_TRUE(webtest::waitFor([&] { return pages.size() == 2; }));
    // Page 2, which held Cup, was the one that failed, so its design is never delivered. Page 3
    // lies past the end, and its empty answer is what clears more.
    EXPECT_TRUE(pages[1].isEmpty());
    EXPECT_FALSE(lookup.more);
    const auto asked = requestsOf(listPath);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].params.at("page"), "1");
    EXPECT_EQ(asked[1].params.at("page"), "2");
    EXPECT_EQ(asked[2].params.at("page"), "3");
}

TEST_F(LookupTest, HostileListRepliesEndTheQuery)
{
    struct Case {
        Reply reply;
        bool failed;
    };
    // An error status is a failure. A 200 reply whose body cannot be used, including the deeply
    // nested one that is never closed, counts as an empty page and ends the list.
    const std::vector<Case> cases = {
        {Reply{404, {}, "gone"}, true},
        {Reply{503, {}, "busy"}, true},
        {Reply{200, {}, "<html>not json</html>"}, false},
        {Reply{200, {}, R"({"body":{"a":1}})"}, false},
        {Reply{200, {}, R"({"body":[)" + std::string(200000, '[')}, false},
    };
    for (const auto& c : cases) {
        service.script("GET", listPath, c.reply, 1);
        DesignLookup lookup;
        lookup.paginateBy = 5;
        int pages = 0, failures = 0;
        lookup.completionBlock = [&](const QList<vx::Reference<Design>>& designs) {
            EXPECT_TRUE(designs.isEmpty());
            ++pages;
        };
        lookup.errorBlock = [&] { ++failures; };
        lookup.start();
        // Either outcome ends the wait, and the sum also shows that only one of the two blocks
        // ran.
        ASSERT_TRUE(webtest::waitFor([&] { return pages + failures == 1; }));
        // Only the start of the body goes into the message, since one of the bodies is 200000
        // brackets long.
        EXPECT_EQ(failures, c.failed ? 1 : 0) << c.reply.body.substr(0, 30);
        EXPECT_EQ(lookup.more, c.failed);
        EXPECT_FALSE(lookup.running());
    }
}

// A list answer costs what it serves: a page of the most designs one answer
// may describe is taken, one past it is a failed page, and an answer of a
// million tiny elements is refused without a design made for each.
TEST_F(LookupTest, ListRepliesPastTheirBudgetAreFailedPages)
{
    // reply(2, "{}") gives {"body":[{},{}]}.
    const auto reply = [&](qsizetype count, const std::string& item) {
        return R"({"body":[)" + joined(count, item) + "]}";
    };
    // One design that uses up the whole allowance of operations. It is accepted alone, but two of
    // them are refused although each keeps within the limit for itself, so the operations are
    // counted over the whole answer.
    const std::string mostOperations = R"({"oplist":[)" + joined(Design::MaxOperations, "{}") + "]}";
    struct Case {
        const char* name;
        std::string body;
        qsizetype designs;  // -1: a failed page
    };
    // The last case is sized by bytes: n zeros with n - 1 commas and 11 characters around them
    // make 2n + 10 bytes, so with n at half of answerLimit the body is just past the limit.
    const std::vector<Case> cases = {
        {"the most designs", reply(Design::MaxListDesigns, "{}"), Design::MaxListDesigns},
        {"a design too many", reply(Design::MaxListDesigns + 1, "{}"), -1},
        {"half a million elements", reply(1 << 19, "0"), -1},
        {"the most operations", reply(1, mostOperations), 1},
        {"operations past the most in all", reply(2, mostOperations), -1},
        {"more pictures than a design shows",
         reply(1, R"({"picture":[)" + joined(Design::MaxPictures + 1, R"("p")") + "]}"), -1},
        {"more bytes than a list takes", reply(DesignLookup::answerLimit / 2, "0"), -1},
    };
    for (const auto& c : cases) {
        service.script("GET", listPath, Reply{200, {}, c.body}, 1);
        DesignLookup lookup;
        // -2 means no answer yet, which keeps it apart from -1 for a failed page and from 0 for an
        // empty one.
        qsizetype taken = -2;
        lookup.completionBlock = [&](const QList<vx::Reference<Design>>& designs) { taken = designs.size(); };
        lookup.errorBlock = [&] { taken = -1; };
        lookup.start();
        // Started after the body has been built, so building it does not count towards the peak.
        const bool watching = vxTest::AllocationWatch::start();
        ASSERT_TRUE(webtest::waitFor([&] { return taken != -2; })) << c.name;
        EXPECT_EQ(taken, c.designs) << c.name;
        // The bound of 64 MiB is checked only where the watch could be started.
        if (watching) {
            EXPECT_LT(vxTest::AllocationWatch::peak(), 64ll << 20) << c.name;
        }
    }
}

TEST_F(LookupTest, ACancelledOrDroppedQueryTellsNothing)
{
    int told = 0;
    // The delay falls on the next list request, so the lookup in the inner scope is destroyed
    // while its answer is outstanding.
    service.delayNext("GET", listPath, 300);
    {
        DesignLookup dropped;
        dropped.completionBlock = [&](const auto&) { ++told; };
        dropped.start();
    }
    DesignLookup cancelled;
    cancelled.completionBlock = [&](const auto&) { ++told; };
    cancelled.errorBlock = [&] { ++told; };
    cancelled.start();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.running());
    // A third lookup keeps the event loop running until its own answer, giving the others turns in
    // which they could wrongly report.
    DesignLookup after;
    bool done = false;
    after.completionBlock = [&](const auto&) { done = true; };
    after.start();
    ASSERT_TRUE(webtest::waitFor([&] { return done; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

TEST_F(LookupTest, ThePriceAddressFollowsThePrintingOptions)
{
    auto design = extendedDesign(0);
    // A reference to the design's own options, so each change below shows in the next address.
    auto& options = *design->printingOptions;
    options.quantity = 3;
    options.scale = 1.5;
    // Unit setting 1 appears in the address as cm.
    Constants::setUnitSettings(1);
    const QString base =
        "https://" + Zuvoroda::singleton().server() + pricePath + "?design=" + QString::fromStdString(uuids[0]);
    // The scale is written with six decimals: 1.5 becomes 1.500000.
    const QString fixed = QStringLiteral("&quantity=3&cls=DesignOrderForm&scale=1.500000&design_product=%1&unit=cm"
                                         "&productname=p")
                              .arg(options.orderMaterial->identifier);
    EXPECT_EQ(PriceLookup::address(*design)->toString(QUrl::FullyEncoded), base + fixed);

    // The first address had no currency field. With this setting EUR is appended, followed by the
    // size as constraintsize.
    Constants::setCurrencySettings(1);
    options.sizeId = 4;
    EXPECT_EQ(PriceLookup::address(*design)->toString(QUrl::FullyEncoded),
              base + fixed + "&currency=EUR&constraintsize=4");

    // Without a price address in the options there is nothing to ask, and the lookup has no
    // address to give.
    options.priceURL.reset();
    EXPECT_FALSE(PriceLookup::address(*design));
    design->delegate = nullptr;
}

TEST_F(LookupTest, ThePriceReachesTheDelegateAndHostileRepliesFailQuietly)
{
    auto design = extendedDesign(0);
    // The service works out the quote for the same material, scale and unit, so the price is not
    // written into the test.
    const std::string expected =
        service.priceQuote(uuids[0], design->printingOptions->orderMaterial->identifier,
                           *design->printingOptions->scale, Constants::currentUnit().toStdString(), "USD", 1);
    // With an empty quote the comparison below would prove little.
    ASSERT_FALSE(expected.empty());
    design->fetchPriceInformation();
    ASSERT_TRUE(webtest::waitFor([&] { return !told.events.isEmpty(); }));
    EXPECT_EQ(told.events, QStringList{"price: " + QString::fromStdString(expected)});
    EXPECT_FALSE(design->priceLookupReq);

    // A refusal, a body that is not JSON, a cost given as a number and an array at the top level.
    for (const Reply& reply : {Reply{400, {}, "This print cannot be priced"}, Reply{200, {}, "not json"},
                               Reply{200, {}, R"({"body":{"price":{"total_cost":12}}})"}, Reply{200, {}, "[]"}}) {
        service.script("GET", pricePath, reply, 1);
        const auto before = requestsOf(pricePath).size();
        design->fetchPriceInformation();
        // A failed price tells the delegate nothing, so the wait is for the request to be
        // released.
        ASSERT_TRUE(webtest::waitFor([&] { return !design->priceLookupReq; }));
        // Shows that a request really went out; had none been started, the wait above would have
        // ended at once.
        EXPECT_EQ(requestsOf(pricePath).size(), before + 1);
    }
    // Still just the price from the first lookup: none of the four replies added an event.
    EXPECT_EQ(told.events.size(), 1);
    design->delegate = nullptr;
}

TEST_F(LookupTest, AReplacedPriceLookupsLateFailureLeavesTheNewOneAlone)
{
    auto design = extendedDesign(0);
    service.script("GET", pricePath, Reply{500, {}, "late", 300}, 1);
    design->fetchPriceInformation();
    // The first request must have reached the service before the second is made, so that the late
    // 500 goes to the first and not to its replacement.
    ASSERT_TRUE(webtest::waitFor([&] { return requestsOf(pricePath).size() == 1; }));
    design->fetchPriceInformation();
    ASSERT_TRUE(webtest::waitFor([&] { return !told.events.isEmpty(); }));
    EXPECT_TRUE(told.events[0].startsWith("price: $"));
    EXPECT_EQ(told.events.size(), 1);
    design->delegate = nullptr;
}

TEST_F(LookupTest, ExtendedInformationIsFetchedOnceAndAFailureKeepsTheRecord)
{
    vx::Reference<Design> design(new Design(QString::fromStdString(uuids[1])));
    design->delegate = &told;
    design->name = "Kept";
    // Fails once, so the second attempt below gets the service's real answer.
    service.script("GET", "/en/api/design/information/" + uuids[1], Reply{500, {}, "down"}, 1);
    design->fetchExtendedInformationWithBbox(std::nullopt);
    ASSERT_TRUE(webtest::waitFor([&] { return !told.events.isEmpty(); }));
    EXPECT_EQ(told.events, QStringList{"failExtended"});
    EXPECT_EQ(design->name, "Kept");
    // The request is released on failure too, and the design can ask again.
    EXPECT_FALSE(design->extendReq);

    design->fetchExtendedInformationWithBbox(DesignExtend::Box{1, 2, 3});
    ASSERT_TRUE(webtest::waitFor([&] { return told.events.size() == 2; }));
    EXPECT_EQ(told.events.last(), "extended");
    // The name set by hand gives way to the one the service has for this design.
    EXPECT_EQ(design->name, "Vase");
    EXPECT_TRUE(design->extended);

    const auto asked = requestsOf("/en/api/design/information/" + uuids[1]).size();
    design->fetchExtendedInformationWithBbox(std::nullopt);
    // The third event is there without a wait and the request count has not moved: a design
    // already extended answers from what it holds.
    EXPECT_EQ(told.events.size(), 3);
    EXPECT_EQ(requestsOf("/en/api/design/information/" + uuids[1]).size(), asked);
    design->delegate = nullptr;
}

// The information of one design is refused past what one answer may
// describe, as a failed lookup: the design keeps what it had.
TEST_F(LookupTest, InformationPastItsBudgetFailsTheLookup)
{
    const std::string path = "/en/api/design/information/" + uuids[0];
    // Each body goes one element past one limit, and each carries a name. If the answer were read
    // in part before being refused, the name would show it.
    for (const std::string& body :
         {R"({"name":"Many","oplist":[)" + joined(Design::MaxOperations + 1, "{}") + "]}",
          R"({"name":"Many","materials":[)" + joined(Design::MaxMaterials + 1, "{}") + "]}",
          R"({"name":"Many","pictures":[)" + joined(Design::MaxPictures + 1, R"("p")") + "]}"}) {
        service.script("GET", path, Reply{200, {}, body}, 1);
        vx::Reference<Design> design(new Design(QString::fromStdString(uuids[0])));
        design->delegate = &told;
        told.events.clear();
        design->fetchExtendedInformationWithBbox(std::nullopt);
        ASSERT_TRUE(webtest::waitFor([&] { return !told.events.isEmpty(); }));
        EXPECT_EQ(told.events, QStringList{"failExtended"}) << body.substr(0, 24);
        EXPECT_FALSE(design->name);
        design->delegate = nullptr;
    }
}

TEST_F(LookupTest, DesignersArePostedAsAJSONListAndReadBack)
{
    // The reply is an object keyed by user id, from which the designers' user_id values are read.
    service.script("POST", "/en/gallery/x_designer_list/",
                   Reply{200, {}, R"({"12":{"name":"Ann","description":"d"},"57":{"name":"Bo"}})"});
    DesignerLookup lookup;
    QStringList names;
    lookup.completionBlock = [&](const QList<vx::Reference<Designer>>& designers) {
        for (const auto& designer : designers)
            names << QString::number(designer->user_id) + " " + designer->name.value_or(QString());
    };
    // The id 57 is posted twice as given, while the reply and so the result hold that designer
    // once. With true as second argument the block has run by the time start returns, so no wait
    // follows.
    lookup.start({12, 57, 57}, true);
    EXPECT_EQ(names, (QStringList{"12 Ann", "57 Bo"}));
    const auto asked = requestsOf("/en/gallery/x_designer_list/");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].params.at("list"), "[12,57,57]");

    service.script("POST", "/en/gallery/x_designer_list/", Reply{500, {}, "down"});
    names.clear();
    lookup.start({1}, true);
    // The failed reply, likewise handled before start returns, delivers no designers.
    EXPECT_TRUE(names.isEmpty());
}
