// VornCommentsManager, the comments of the asset on the project card, page by
// page, as one indented list.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssetComments.h"

#include <QList>

#include <functional>

class QObject;

/// Keeps every comment fetched since the last fetch of page 1, in display
/// order: each comment after its parent and after the whole discussions of
/// its earlier siblings, with its depth (0 for a root) at the same position
/// of `flattenedCommentLevels`. One per application; main thread only.
class VornCommentsManager {
public:
    static VornCommentsManager& instance();

    /// The page most recently fetched, whatever became of it; 0 before any.
    int currentpage() const { return mCurrentpage; }
    /// The asset's comment count, as the card read it.
    int totalComments() const { return mTotalComments; }
    void setTotalComments(int count) { mTotalComments = count; }
    const scpCommentNodes& flattenedComments() const { return mFlattenedComments; }
    const QList<int>& flattenedCommentLevels() const { return mFlattenedCommentLevels; }
    void clearFlattenedComments();

    /// Fetches page `page` (from 1) of the asset's comments, as a guest while
    /// nobody is signed in, and appends it; page 1 first empties the lists.
    /// A failed fetch appends nothing. Either way `currentpage` becomes
    /// `page` and `completion` (may be empty) runs. Waits while the
    /// community client is busy, so a fetch is never refused.
    void getAssetComments(qint64 assetId, int page, std::function<void()> completion);

    /// Runs `action` as soon as the community client has no exchange
    /// running (at once when it has none), unless `context` goes first.
    static void whenClientIsFree(QObject* context, std::function<void()> action);

private:
    VornCommentsManager() = default;
    void flattenCommentSubTrees(const scpCommentNodes& comments);

    int mCurrentpage = 0;
    int mTotalComments = 0;
    scpCommentNodes mFlattenedComments;
    QList<int> mFlattenedCommentLevels;
};
