/*
 * Connects the keyring entry with the client's signed-in state. Reading or keeping a session
 * leaves the client untouched; only forget changes both.
 */
#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"

#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Framework/Platform/Keyring/akKeyring.h"

QString scpCommunitySession::stored()
{
    // A failed read looks the same as no session.
    return akKeyring::read(QLatin1String(secretName)).value_or(QString());
}

bool scpCommunitySession::keep(const QString& session)
{
    return akKeyring::write(QLatin1String(secretName), session);
}

void scpCommunitySession::forget(vxMarketplace& client)
{
    client.setSessionID(QString());
    client.setUser(QString());
    client.setUserID(QString());
    akKeyring::remove(QLatin1String(secretName));
}
