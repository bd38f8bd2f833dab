/*
 * Chooses limits by request kind and scans an answer's bytes against them without building
 * anything. forKind starts from a fixed budget and caps its bytes at the caller's ceiling; admits
 * then uses only the values and depth, so the byte limit has to be checked separately.
 */
#include "Components/Qt/MarketPlace/vxMarketplaceAnswerBudget.h"

#include <algorithm>

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

const vxMarketplaceAnswerBudget record{256 * KiB, 16384};
const vxMarketplaceAnswerBudget page{2 * MiB, 65536};
const vxMarketplaceAnswerBudget members{4 * MiB, 131072};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where a bare value (a number, true, false, null or anything else the
// parser will refuse) ends.
bool endsBareValue(char c)
{
    return isBlank(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' || c == '"';
}

}  // namespace

vxMarketplaceAnswerBudget vxMarketplaceAnswerBudget::forKind(vxMarketplaceRequestKind kind, qint64 ceiling)
{
    using Kind = vxMarketplaceRequestKind;
    // Kinds not named in the switch keep this smallest JSON budget.
    vxMarketplaceAnswerBudget budget = record;
    switch (kind) {
    case Kind::GetAsset:
    case Kind::GetAssets:
    case Kind::GetMemberAssets:
    case Kind::GetMemberFavorites:
    case Kind::GetCategories:
    case Kind::KeltoGetPhotoList:
    case Kind::KeltoGetPhotoScenes:
    case Kind::GetActivityStream:
        budget = page;
        break;
    case Kind::GetMemberFollowing:
    case Kind::GetMemberFollowers:
        budget = members;
        break;
    case Kind::DownloadFile:
        budget = {ceiling, 0};
        break;
    case Kind::PlanUploadFiles:
        budget = {64 * KiB, 0};
        break;
    default:
        break;
    }
    // Only the bytes shrink: with a ceiling of 1 MiB, a page keeps its 65,536 values.
    budget.bytes = std::min(budget.bytes, ceiling);
    return budget;
}

vxMarketplaceAnswerBudget vxMarketplaceAnswerBudget::largest()
{
    return members;
}

bool vxMarketplaceAnswerBudget::admits(const QByteArray& body) const
{
    const qsizetype size = body.size();
    qint64 count = 0;
    int level = 0;
    for (qsizetype at = 0; at < size;) {
        const char c = body[at];
        if (isBlank(c) || c == ',' || c == ':') {
            ++at;
            continue;
        }
        if (c == ']' || c == '}') {
            // Held at zero, so surplus closing brackets cannot buy extra depth for later opening
            // ones.
            level = std::max(0, level - 1);
            ++at;
            continue;
        }
        // Keys count too: {"a":1} makes three, the map, the key and the number. With values at 0,
        // the first value is refused.
        if (++count > values)
            return false;
        if (c == '[' || c == '{') {
            if (++level > depth)
                return false;
            ++at;
        } else if (c == '"') {
            // To the closing quote, past escaped characters.
            for (++at; at < size && body[at] != '"'; ++at)
                if (body[at] == '\\')
                    ++at;
            // An unclosed text may leave the index past the end, which the outer loop's test takes
            // as finished.
            ++at;
        } else {
            while (at < size && !endsBareValue(body[at]))
                ++at;
        }
    }
    return true;
}
