/*
 * Checks how a geocoding reply becomes a map region, and how a search behaves against a local test
 * service. The first tests feed reply texts straight to the parser, with no network. The later
 * ones point the geocoder's host at the service, register places or script replies there, and then
 * inspect both the result and the request that arrived. A reply that cannot be used, a failed
 * request and a time-out all look alike to the caller: an empty result.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGeocoder.h"

#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Both arguments are pasted in as raw JSON, so a case can also pass a malformed value. The default
// location differs from the centre of the viewports below, which shows whether the two get mixed
// up.
QByteArray reply(const char* viewport, const char* location = R"({"lat":11.5,"lng":22})")
{
    return QByteArray(R"({"status":"OK","results":[{"formatted_address":"Somewhere 1","geometry":{"location":)") +
           location + R"(,"viewport":)" + viewport + "}}]}";
}

TEST(ZuvorodaGeocoder, TheRegionIsCentredInTheViewportAndSpansHalfOfIt)
{
    struct Case {
        const char* viewport;
        ZuvorodaMapRegion region;
    };
    // In the first case the centre is (12 + 10) / 2 = 11 and (26 + 20) / 2 = 23; the corners lie 2
    // and 6 degrees apart, so the deltas are 1 and 3. A viewport of a single point is valid and
    // gives deltas of 0.
    const Case cases[] = {
        {R"({"northeast":{"lat":12,"lng":26},"southwest":{"lat":10,"lng":20}})", {11, 23, 1, 3}},
        {R"({"northeast":{"lat":-10,"lng":-20},"southwest":{"lat":-12,"lng":-26}})", {-11, -23, 1, 3}},
        // Corners given the wrong way round still span a positive region.
        {R"({"northeast":{"lat":10,"lng":20},"southwest":{"lat":12,"lng":26}})", {11, 23, 1, 3}},
        {R"({"northeast":{"lat":5,"lng":5},"southwest":{"lat":5,"lng":5}})", {5, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewport);
        const auto found = ZuvorodaGeocoder::parseReply(reply(c.viewport));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->region, c.region);
        EXPECT_EQ(found->latitude, 11.5);
        EXPECT_EQ(found->longitude, 22);
        EXPECT_EQ(found->formattedAddress, "Somewhere 1");
    }
    // Read in single precision, as the service's numbers always were.
    const auto precise = ZuvorodaGeocoder::parseReply(
        reply(R"({"northeast":{"lat":0.1,"lng":0.1},"southwest":{"lat":0.1,"lng":0.1}})",
              R"({"lat":48.858370123,"lng":2.294481})"));
    ASSERT_TRUE(precise);
    // The comparison is exact: a value kept in double precision would differ from the rounded
    // float and fail.
    EXPECT_EQ(precise->latitude, double(48.858370123f));
    EXPECT_EQ(precise->region.latitude, double(0.1f));
}

TEST(ZuvorodaGeocoder, RepliesWithoutAUsableFirstResultFindNothing)
{
    // A sound viewport, so that the replies using it can only be refused for their location or
    // their length.
    const QByteArray goodViewport = R"({"northeast":{"lat":12,"lng":26},"southwest":{"lat":10,"lng":20}})";
    // The last reply is valid JSON, since trailing blanks are allowed; only the length limit can
    // refuse it. The one before it nests thousands of brackets that are never closed.
    const QByteArray cases[] = {
        R"({"status":"ZERO_RESULTS","results":[]})",
        R"({"status":"OVER_QUERY_LIMIT","results":[{"geometry":{}}]})",
        R"({"status":"OK","results":[]})",
        R"({"status":"OK","results":{}})",
        R"({"status":"OK"})",
        R"({"status":"OK","results":[null]})",
        R"({"status":"OK","results":[{"geometry":null}]})",
        reply(R"({"northeast":{"lat":"12","lng":26},"southwest":{"lat":10,"lng":20}})"),
        reply(R"({"northeast":{"lat":12,"lng":26}})"),
        reply(goodViewport, R"({"lat":null,"lng":2})"),
        reply(goodViewport, "[1,2]"),
        "[]",
        "null",
        "not json",
        "",
        R"({"status":"OK","results":[{"geometry":)" + QByteArray(5000, '[') + "}]}",
        reply(goodViewport) + QByteArray(ZuvorodaGeocoder::maximumReplyLength, ' '),
    };
    for (const QByteArray& c : cases) {
        // Two of the replies are thousands of characters long, so the trace shows just their
        // beginning.
        SCOPED_TRACE(c.left(120).toStdString());
        EXPECT_FALSE(ZuvorodaGeocoder::parseReply(c));
    }
}

using ZuvorodaGeocoderSearch = editorstest::EditorsTest;

TEST_F(ZuvorodaGeocoderSearch, TheAddressTravelsPercentEncodedOverHttpsToTheHostOfTheSetting)
{
    EXPECT_EQ(ZuvorodaGeocoder::host(), ZuvorodaGeocoder::defaultHost);
    ZuvorodaGeocoder::setHost(QString::fromStdString(service.host()));
    // Left unencoded, the & and the # would split or cut the query, and the service would not see
    // the whole address.
    const std::string address = "1 Rue & Fils #5, 75001 Paris?x=y";
    service.addPlace(address, {"1 Rue & Fils, Paris", 48.86, 2.34, 48.85, 2.33, 48.87, 2.35});

    EXPECT_EQ(ZuvorodaGeocoder::searchAddress(QString::fromStdString(address)).scheme(), "https");
    const auto found = ZuvorodaGeocoder::addressLocation(QString::fromStdString(address));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->formattedAddress, "1 Rue & Fils, Paris");
    // The corners 48.85 and 48.87 give the centre 48.86, and 2.33 to 2.35 gives half a span of
    // 0.01. Single precision is why the comparison needs a tolerance.
    EXPECT_NEAR(found->region.latitude, 48.86, 1e-5);
    EXPECT_NEAR(found->region.longitudeDelta, 0.01, 1e-5);
    const auto requests = requestsOf("GET", "/maps/api/geocode/json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params.at("address"), address);
    EXPECT_EQ(requests[0].params.at("sensor"), "true");

    EXPECT_FALSE(ZuvorodaGeocoder::addressLocation("Nowhere"));
}

TEST_F(ZuvorodaGeocoderSearch, AFailingOrSilentServiceFindsNothingAndTheSearchEndsAtTheTimeOut)
{
    ZuvorodaGeocoder::setHost(QString::fromStdString(service.host()));
    service.addPlace("Here", {"Here", 1, 2, 0, 1, 2, 3});
    // The final 1 limits the scripted reply to one request; later searches get the registered
    // place again.
    service.script("GET", "/maps/api/geocode/json", {500, {}, "{}"}, 1);
    EXPECT_FALSE(ZuvorodaGeocoder::addressLocation("Here"));
    webtest::Reply late;
    late.delayMs = 1000;
    // The body is a good reply, so only the 100 ms limit against the 1000 ms delay can make this
    // search fail.
    late.body = reply(R"({"northeast":{"lat":2,"lng":3},"southwest":{"lat":0,"lng":1}})").toStdString();
    service.script("GET", "/maps/api/geocode/json", late, 1);
    EXPECT_FALSE(ZuvorodaGeocoder::addressLocation("Here", 100));
    EXPECT_TRUE(ZuvorodaGeocoder::addressLocation("Here"));
}

}  // namespace
