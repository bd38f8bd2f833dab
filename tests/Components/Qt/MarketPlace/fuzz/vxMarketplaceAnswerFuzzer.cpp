// libFuzzer entry over the community service's answer bodies: any bytes,
// decoded and parsed as the client does, then read by every answer reader,
// must give values or nothing, never a crash, a leak or a hang.
//
// Input: the body. The test build replays tests/data/MarketplaceAnswers/corpus.

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QVariant answer =
        vxMarketplace::answerFromBody(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)vxMarketplace::assetsFromResults(answer);
    (void)vxMarketplace::assetFromResults(answer);
    (void)vxMarketplace::totalAssetCountFromResults(answer);
    (void)vxMarketplace::totalPageCountFromResults(answer);
    (void)vxMarketplace::currentAssetPage(answer);
    (void)vxMarketplace::categoriesFromResults(answer);
    (void)vxMarketplace::filesFromResults(answer);
    (void)vxMarketplace::uploadServerFromResults(answer);
    (void)vxMarketplace::downloadServerFromResults(answer);
    return 0;
}
