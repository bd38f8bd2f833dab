// scpCommunitySession, the member's community session kept between starts.
#pragma once

#include <QString>

class vxMarketplace;

/// The session is the member's secret: it lives in the keyring under
/// `secretName`, never in the settings. Main thread only.
namespace scpCommunitySession {

constexpr char secretName[] = "sessionID";

/// The kept session; empty when none is kept.
QString stored();
/// False when it could not be kept.
bool keep(const QString& session);
/// Signs the member out locally, as when the service no longer accepts the
/// session: the client's session, member name and id are cleared and the
/// kept session goes.
void forget(vxMarketplace& client);

}  // namespace scpCommunitySession
