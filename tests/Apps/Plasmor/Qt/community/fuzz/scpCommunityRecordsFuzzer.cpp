// libFuzzer entry over the community's records: any answer body, parsed as
// the client does, read as a page of assets, a single asset's long form and
// a page of comments, must give records or nothing, never a crash, a leak
// or a hang.
//
// Input: the body. The test build replays tests/data/CommunityRecords/corpus.

#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssetComments.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QVariant answer =
        vxMarketplace::answerFromBody(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QVariant& entry : vxMarketplace::assetsFromResults(answer).toList()) {
        scpCloudAsset asset(entry.toMap());
        asset.extendAssetWithRichAssetInfo(vxMarketplace::assetFromResults(answer).toMap());
    }
    (void)scpMarketplaceGetAssetComments::commentTree(answer);
    return 0;
}
