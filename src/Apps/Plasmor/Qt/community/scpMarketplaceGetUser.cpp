#include "Apps/Plasmor/Qt/community/scpMarketplaceGetUser.h"

#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Framework/Platform/Keyring/akKeyring.h"

const char* const scpDidLogInOutOfMarketplaceNotification = "DidLogInOutOfMarketplace";

void scpMarketplaceGetUser::start()
{
    begin([](vxMarketplace& client) {
        if (const std::optional<QString> session = akKeyring::read(QStringLiteral("sessionID")))
            client.setSessionID(*session);
        client.getUser();
    });
}

void scpMarketplaceGetUser::didGetUser(vxMarketplace&, const QVariant& answer)
{
    succeed(answer);
    akNotificationCenter::defaultCenter().post(QLatin1String(scpDidLogInOutOfMarketplaceNotification), this);
}

void scpMarketplaceGetUser::getUserFailed(vxMarketplace&, const vxMarketplaceError& error)
{
    fail(error);
    akNotificationCenter::defaultCenter().post(QLatin1String(scpDidLogInOutOfMarketplaceNotification), this);
}
