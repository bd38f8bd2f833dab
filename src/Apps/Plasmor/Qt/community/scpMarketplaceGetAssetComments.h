// scpMarketplaceGetAssetComments, one page of an asset's comments as a tree.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

#include <QList>
#include <QString>
#include <QVariant>

/// One comment and the replies to it, in the order of the page.
struct scpCommentNode {
    QList<std::shared_ptr<scpCommentNode>> children;
    /// Compared as text.
    QString commentId;
    QString authorId;
    QString authorImage;
    QString authorName;
    QString body;
    /// As the service sent it; only ever shown as text.
    QVariant timeStamp;

    QString description() const;
};

using scpCommentNodes = QList<std::shared_ptr<scpCommentNode>>;

/// Asks for page `page` (from 1) of 20 comments, newest first. The
/// completion runs inside the client's callback with the page's comments as
/// a tree: a reply goes last under the first comment before it in the page
/// (depth first) whose id its "INREPLYTO" names; every other record of
/// "COMMENTINFO" is a root, in the page's order, so a reply whose parent is
/// not earlier in the page is a root too (entries that are no records are
/// skipped). Replies nest at most `deepestReply` levels below their root: a
/// reply to a comment that deep goes last under that comment's parent. With
/// it the answer's "TOTAL_PAGE_COUNT" (0 when absent); on failure no nodes,
/// 0 and the error.
class scpMarketplaceGetAssetComments : public scpMarketplaceRequest {
public:
    using Completion = std::function<void(const scpCommentNodes& roots, qint64 pageCount, const Error& error)>;

    /// Deeper than discussions go, where the indentation has long pushed
    /// the text out of its row; a page that chains every comment under the
    /// one before it makes no deeper tree, which freeing would walk down
    /// recursively.
    static constexpr int deepestReply = 16;

    static std::shared_ptr<scpMarketplaceGetAssetComments> getAssetCommentsWithAssetId(qint64 assetId, int page,
                                                                                       Completion completion)
    {
        return std::make_shared<scpMarketplaceGetAssetComments>(assetId, page, std::move(completion));
    }

    /// `completion` must be set.
    scpMarketplaceGetAssetComments(qint64 assetId, int page, Completion completion);

    const QVariantMap& options() const { return mOptions; }
    /// With a fresh guest session, or with the member's.
    void startAsGuest(bool asGuest);

    /// The tree of one answer's "COMMENTINFO", in time proportional to its
    /// records.
    static scpCommentNodes commentTree(const QVariant& answer);

private:
    void didGetAssetComments(vxMarketplace&, const QVariant& answer) override;
    void getAssetCommentsFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
    void fail(const vxMarketplaceError& error) override;

    qint64 mAssetId;
    QVariantMap mOptions;
    Completion mCompletion;
};
