// The requests that act on one community asset: deleting the member's own,
// liking or unliking, flagging, commenting, and asking where to download it
// from.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

/// Deletes one of the member's assets; the completion runs on a later pass.
class scpMarketplaceDeleteAsset : public scpMarketplaceOutcomeRequest {
public:
    static std::shared_ptr<scpMarketplaceDeleteAsset> deleteAssetById(qint64 assetId, Completion completion)
    {
        return std::make_shared<scpMarketplaceDeleteAsset>(assetId, std::move(completion));
    }
    scpMarketplaceDeleteAsset(qint64 assetId, Completion completion)
        : scpMarketplaceOutcomeRequest(Delivery::Posted, std::move(completion)), mAssetId(assetId)
    {
    }
    void start()
    {
        begin([this](vxMarketplace& client) { client.sculptDeleteAsset(mAssetId); });
    }

private:
    void marketplaceSculptDidDeleteAsset(vxMarketplace&) override { succeed(); }
    void sculptDeleteAssetFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    qint64 mAssetId;
};

/// Marks the asset as a favourite of the member, or removes the mark; the
/// completion runs inside the client's callback.
class scpMarketplaceLikeUnlike : public scpMarketplaceOutcomeRequest {
public:
    static std::shared_ptr<scpMarketplaceLikeUnlike> likeAsset(qint64 assetId, Completion completion)
    {
        return std::make_shared<scpMarketplaceLikeUnlike>(assetId, true, std::move(completion));
    }
    static std::shared_ptr<scpMarketplaceLikeUnlike> unlikeAsset(qint64 assetId, Completion completion)
    {
        return std::make_shared<scpMarketplaceLikeUnlike>(assetId, false, std::move(completion));
    }
    scpMarketplaceLikeUnlike(qint64 assetId, bool like, Completion completion)
        : scpMarketplaceOutcomeRequest(Delivery::AtOnce, std::move(completion)), mAssetId(assetId), mLike(like)
    {
    }
    void start()
    {
        begin([this](vxMarketplace& client) {
            if (mLike)
                client.likeAsset(mAssetId);
            else
                client.unlikeAsset(mAssetId);
        });
    }

private:
    void marketplaceDidLikeAsset(vxMarketplace&) override { succeed(); }
    void likeAssetFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
    void marketplaceDidUnlikeAsset(vxMarketplace&) override { succeed(); }
    void unlikeAssetFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    qint64 mAssetId;
    bool mLike;
};

/// Reports the asset as inappropriate; the completion runs on a later pass.
class scpMarketplaceFlagAsset : public scpMarketplaceOutcomeRequest {
public:
    static std::shared_ptr<scpMarketplaceFlagAsset> flagAsset(qint64 assetId, Completion completion)
    {
        return std::make_shared<scpMarketplaceFlagAsset>(assetId, std::move(completion));
    }
    scpMarketplaceFlagAsset(qint64 assetId, Completion completion)
        : scpMarketplaceOutcomeRequest(Delivery::Posted, std::move(completion)), mAssetId(assetId)
    {
    }
    void start()
    {
        begin([this](vxMarketplace& client) { client.flagAsset(mAssetId); });
    }

private:
    void marketplaceDidFlagAsset(vxMarketplace&) override { succeed(); }
    void flagAssetFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    qint64 mAssetId;
};

/// Adds a comment to the asset the client asked about last (the card fetches
/// the asset and its comments first); the completion runs on a later pass
/// with the whole reply.
class scpMarketplacePutAssetComment : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplacePutAssetComment> putAssetComment(const QString& comment, Completion completion)
    {
        return std::make_shared<scpMarketplacePutAssetComment>(comment, std::move(completion));
    }
    scpMarketplacePutAssetComment(QString comment, Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion)), mComment(std::move(comment))
    {
    }
    void start()
    {
        begin([this](vxMarketplace& client) { client.putAssetComment(mComment); });
    }

private:
    void didPutAssetComment(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void putAssetCommentFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    QString mComment;
};

/// Asks, under a guest session, which server a download goes to; the
/// completion runs on a later pass with the whole reply (its host is under
/// "DOWNLOAD").
class scpMarketplaceGetDownloadServer : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceGetDownloadServer> getDownloadServer(Completion completion)
    {
        return std::make_shared<scpMarketplaceGetDownloadServer>(std::move(completion));
    }
    explicit scpMarketplaceGetDownloadServer(Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion))
    {
    }
    void start()
    {
        begin([](vxMarketplace& client) { client.getDownloadServer(); });
    }

private:
    void didGetDownloadServer(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void getDownloadServerFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
};
