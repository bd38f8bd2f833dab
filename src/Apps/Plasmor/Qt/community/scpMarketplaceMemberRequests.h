// The requests about the signed-in member's community: followers, following,
// activity, following a member, and the device's push registration.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

/// Each completion (may be empty) runs with the whole reply, or with no reply
/// and the error: on a later pass, except where a request says it answers
/// at once.

/// The members who follow the signed-in member.
class scpMarketplaceGetFollowers : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceGetFollowers> getFollowers(Completion completion)
    {
        return std::make_shared<scpMarketplaceGetFollowers>(std::move(completion));
    }
    explicit scpMarketplaceGetFollowers(Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion))
    {
    }
    void start()
    {
        begin([](vxMarketplace& client) { client.getMemberFollowers(); });
    }

private:
    void sculptDidGetFollowers(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void sculptGetFollowersFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
};

/// The members whom the signed-in member follows.
class scpMarketplaceGetFollowing : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceGetFollowing> getFollowing(Completion completion)
    {
        return std::make_shared<scpMarketplaceGetFollowing>(std::move(completion));
    }
    explicit scpMarketplaceGetFollowing(Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion))
    {
    }
    void start()
    {
        begin([](vxMarketplace& client) { client.getMemberFollowing(); });
    }

private:
    void sculptDidGetFollowing(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void sculptGetFollowingFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
};

/// The signed-in member's activity notifications.
class scpMarketplaceGetActivityStream : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceGetActivityStream> getActivityWithCompletion(Completion completion)
    {
        return std::make_shared<scpMarketplaceGetActivityStream>(std::move(completion));
    }
    explicit scpMarketplaceGetActivityStream(Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion))
    {
    }
    /// At most `limit` entries.
    void startWithLimit(int limit)
    {
        begin([limit](vxMarketplace& client) { client.getMemberActivityStreamWithLimit(limit); });
    }

private:
    void sculptDidGetActivityStream(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void sculptDidGetActivityStreamFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
};

/// Starts or stops following a member.
class scpMarketplaceFollowUnfollowMember : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceFollowUnfollowMember> followMember(qint64 memberId, Completion completion)
    {
        return std::make_shared<scpMarketplaceFollowUnfollowMember>(memberId, true, std::move(completion));
    }
    static std::shared_ptr<scpMarketplaceFollowUnfollowMember> unfollowMember(qint64 memberId, Completion completion)
    {
        return std::make_shared<scpMarketplaceFollowUnfollowMember>(memberId, false, std::move(completion));
    }
    scpMarketplaceFollowUnfollowMember(qint64 memberId, bool follow, Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion)), mMemberId(memberId), mFollow(follow)
    {
    }
    void start()
    {
        begin([this](vxMarketplace& client) { client.followMember(mMemberId, mFollow); });
    }

private:
    void didFollowMember(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void followMemberFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
    void didUnfollowMember(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void unfollowMemberFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    qint64 mMemberId;
    bool mFollow;
};

/// Registers the device's push token; with no token it completes before
/// `start` returns, with neither reply nor error, and leaves the client
/// alone.
class scpMarketplaceRegisterDeviceForPush : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceRegisterDeviceForPush> registerDeviceForPushWithToken(const QString& token,
                                                                                               Completion completion)
    {
        return std::make_shared<scpMarketplaceRegisterDeviceForPush>(token, std::move(completion));
    }
    scpMarketplaceRegisterDeviceForPush(QString token, Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion)), mToken(std::move(token))
    {
    }
    void start();

private:
    void registerDeviceForPush(vxMarketplace&, const QVariant& reply) override { succeed(reply); }
    void registerDeviceForPushFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    QString mToken;
};
