// vxMarketplaceAnswerBudget, what one answer of the community service may
// cost, by request kind.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplaceRequestKind.h"

#include <QByteArray>
#include <QtGlobal>

/// The most an answer may bring and make: its bytes, the JSON values its
/// parsing may build (every number, text, list, map and key counts one)
/// and how deeply its lists and maps may nest. An answer past any of them
/// is refused before it is parsed: a few bytes per value become a hundred
/// or so once parsed and read, and each level of nesting a level of the
/// reader's recursion.
///
/// Each kind has the budget of what it serves, within the client's one
/// ceiling of bytes:
///   a record or an acknowledgement (the member, a session, the servers,
///     the results of changes and uploads): 256 KiB, 16,384 values;
///   a page of comments: 256 KiB, 16,384 values (20 comments are asked);
///   a page (assets, favourites, categories, one asset's long form,
///     photo lists, the activity): 2 MiB, 65,536 values;
///   the members one follows or who follow one (asked all at once):
///     4 MiB, 131,072 values;
///   a project file: the ceiling, read as bytes, never parsed;
///   the plan upload's answer: 64 KiB, read as text.
/// Lists and maps nest at most 32 deep in every kind.
struct vxMarketplaceAnswerBudget {
    static constexpr int deepestNesting = 32;

    qint64 bytes = 0;
    /// 0 for the kinds whose answers are not parsed as JSON.
    qint64 values = 0;
    int depth = deepestNesting;

    /// The budget of `kind`, its bytes at most `ceiling`.
    static vxMarketplaceAnswerBudget forKind(vxMarketplaceRequestKind kind, qint64 ceiling);
    /// The largest budget of a JSON answer, for readers that know no kind.
    static vxMarketplaceAnswerBudget largest();

    /// Whether `body`, as JSON, stays within the values and the depth. The
    /// count runs over the bytes alone, allocates nothing and stops at the
    /// first value or level past the budget; it does not judge the JSON,
    /// which the parser does after it.
    bool admits(const QByteArray& body) const;
};
