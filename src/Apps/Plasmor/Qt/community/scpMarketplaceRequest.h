// scpMarketplaceRequest, the shape every community request object shares.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

/// A request object makes itself the community client's delegate, calls one
/// client operation, turns that kind's success or failure callback into one
/// call of its completion and stops being the client's delegate. The client
/// keeps its delegate alive, so a caller may let go of a started request.
///
/// A start while the client is busy with another request leaves that request
/// its delegate (its owner still hears how it ends) and ends this one on a
/// later pass of the main loop with the error vxMarketplaceError::Busy, which
/// screens take as a quiet refusal.
///
/// Made only through the classes' factories (shared ownership). Main thread
/// only.
class scpMarketplaceRequest : public vxMarketplaceDelegate, public std::enable_shared_from_this<scpMarketplaceRequest> {
public:
    /// No value on success.
    using Error = std::optional<vxMarketplaceError>;

protected:
    enum class Delivery {
        /// Inside the client's callback, while the client still counts the
        /// request as running: the completion can start no other request.
        AtOnce,
        /// On a later pass of the main loop, when the client is idle again.
        Posted,
    };
    explicit scpMarketplaceRequest(Delivery delivery) : mDelivery(delivery) {}

    /// Calls `operation` on the shared client with this request as its
    /// delegate, unless the client is busy (see above).
    void begin(const std::function<void(vxMarketplace&)>& operation);
    /// Runs `completion` (may be empty) as the delivery says, and stops being
    /// the client's delegate if it still is.
    void complete(std::function<void()> completion);
    /// Completes with the error and no values; the busy refusal comes here.
    virtual void fail(const vxMarketplaceError& error) = 0;

private:
    Delivery mDelivery;
};

/// A request whose completion gets the whole reply, handed on unread, or the
/// error. Its completion may be empty.
class scpMarketplaceReplyRequest : public scpMarketplaceRequest {
public:
    using Completion = std::function<void(const QVariant& reply, const Error& error)>;

protected:
    scpMarketplaceReplyRequest(Delivery delivery, Completion completion)
        : scpMarketplaceRequest(delivery), mCompletion(std::move(completion))
    {
    }
    void succeed(const QVariant& reply);
    void fail(const vxMarketplaceError& error) override;
    const Completion& completion() const { return mCompletion; }

private:
    Completion mCompletion;
};

/// A request whose completion only learns whether it failed.
class scpMarketplaceOutcomeRequest : public scpMarketplaceRequest {
public:
    using Completion = std::function<void(const Error& error)>;

protected:
    scpMarketplaceOutcomeRequest(Delivery delivery, Completion completion)
        : scpMarketplaceRequest(delivery), mCompletion(std::move(completion))
    {
    }
    void succeed();
    void fail(const vxMarketplaceError& error) override;

private:
    Completion mCompletion;
};
