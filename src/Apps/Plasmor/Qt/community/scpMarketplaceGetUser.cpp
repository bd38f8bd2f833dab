/*
 * Puts the stored session into the client, asks for the member, and reports the end twice: through
 * the completion and through a notification.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetUser.h"

#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

const char* const scpDidLogInOutOfMarketplaceNotification = "DidLogInOutOfMarketplace";

void scpMarketplaceGetUser::start()
{
    begin([](vxMarketplace& client) {
        if (const QString session = scpCommunitySession::stored(); !session.isEmpty())
            client.setSessionID(session);
        client.getUser();
    });
}

void scpMarketplaceGetUser::didGetUser(vxMarketplace&, const QVariant& answer)
{
    succeed(answer);
    // Posted before the completion runs, because succeed with Posted delivery only queues it.
    akNotificationCenter::defaultCenter().post(QLatin1String(scpDidLogInOutOfMarketplaceNotification), this);
}

void scpMarketplaceGetUser::getUserFailed(vxMarketplace&, const vxMarketplaceError& error)
{
    fail(error);
    // Reached only from the client's callback; a Busy refusal goes straight to fail.
    akNotificationCenter::defaultCenter().post(QLatin1String(scpDidLogInOutOfMarketplaceNotification), this);
}
