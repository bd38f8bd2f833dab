/*
 * Runs requests through the one shared client. begin takes the delegate slot and calls the
 * operation; the callback leads to succeed or fail, which bind their values into a callable
 * without arguments, and complete delivers it and gives the slot up.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

#include <QTimer>

void scpMarketplaceRequest::begin(const std::function<void(vxMarketplace&)>& operation)
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.processingRequest()) {
        // Taking the delegate over would leave the running request's owner
        // waiting for good.
        QTimer::singleShot(0, [self = shared_from_this()] { self->fail({vxMarketplaceError::Busy}); });
        return;
    }
    client.setDelegate(shared_from_this());
    operation(client);
}

void scpMarketplaceRequest::complete(std::function<void()> completion)
{
    if (completion) {
        // The queued lambda holds the request until the completion has run, as the delegate
        // reference may go just below.
        if (mDelivery == Delivery::AtOnce)
            completion();
        else
            QTimer::singleShot(0, [self = shared_from_this(), completion = std::move(completion)] { completion(); });
    }
    vxMarketplace& client = vxMarketplace::sharedInstance();
    // After a Busy refusal the slot still belongs to the running request, which must keep it.
    if (client.delegate().get() == this)
        client.setDelegate(nullptr);
}

void scpMarketplaceReplyRequest::succeed(const QVariant& reply)
{
    // Completion and reply are copied, since the lambda may run after this call has returned.
    if (mCompletion)
        complete([completion = mCompletion, reply] { completion(reply, std::nullopt); });
    else
        complete({});
}

void scpMarketplaceReplyRequest::fail(const vxMarketplaceError& error)
{
    if (mCompletion)
        complete([completion = mCompletion, error] { completion(QVariant(), error); });
    else
        complete({});
}

void scpMarketplaceOutcomeRequest::succeed()
{
    if (mCompletion)
        complete([completion = mCompletion] { completion(std::nullopt); });
    else
        complete({});
}

void scpMarketplaceOutcomeRequest::fail(const vxMarketplaceError& error)
{
    if (mCompletion)
        complete([completion = mCompletion, error] { completion(error); });
    else
        complete({});
}
