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

vxMarketplaceAnswerBudget vxMarketplaceAnswerBudget::forKind(unsigned kind, qint64 ceiling)
{
    vxMarketplaceAnswerBudget budget = record;
    switch (kind) {
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 18:
    case 19:
    case 36:
        budget = page;
        break;
    case 34:
    case 35:
        budget = members;
        break;
    case 16:
        budget = {ceiling, 0};
        break;
    case 39:
        budget = {64 * KiB, 0};
        break;
    }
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
            level = std::max(0, level - 1);
            ++at;
            continue;
        }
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
            ++at;
        } else {
            while (at < size && !endsBareValue(body[at]))
                ++at;
        }
    }
    return true;
}
