// scpMarketplaceGetUser, the signed-in member.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

/// Posted on the default notification centre, with the request as sender,
/// when a member request has ended, whether it succeeded or not.
extern const char* const scpDidLogInOutOfMarketplaceNotification;

/// The completion, on a later pass, gets the member's answer or the error;
/// after a success the client holds the member's name and id.
class scpMarketplaceGetUser : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceGetUser> getUserWithCompletion(Completion completion)
    {
        return std::make_shared<scpMarketplaceGetUser>(std::move(completion));
    }

    explicit scpMarketplaceGetUser(Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion))
    {
    }

    /// A member session kept in the keyring becomes the client's first;
    /// without one the client's own session goes.
    void start();

private:
    void didGetUser(vxMarketplace&, const QVariant& answer) override;
    void getUserFailed(vxMarketplace&, const vxMarketplaceError& error) override;
};
