// uiApplicationUtilities, the application's own folders and whether the
// network can be reached.
#pragma once

#include <QString>

class QSettings;

/// Main thread only.
namespace uiApplicationUtilities {

/// The settings key of the community service's host name, and its value when
/// the key is absent.
inline constexpr char communityDomainKey[] = "communityDomain";
inline constexpr char defaultCommunityDomain[] = "community.plasmor.app";

/// "Plasmor" in the user's data folder ($XDG_DATA_HOME, by default
/// ~/.local/share), made with its parents on first use and remembered for the
/// run; empty when there is no such folder or it cannot be made, and then the
/// next call tries again.
QString applicationDirectory();

/// "Downloads" in the application's folder, made if missing and remembered
/// likewise; empty on failure. A remembered folder removed meanwhile is made
/// again.
QString downloadDirectory();

/// False for an empty host name. Otherwise, where the system offers a
/// network-information backend that tells reachability, true unless it reports
/// the network disconnected (like the platform's own test, this does not
/// contact the host); without one, true when the host's name resolves (a
/// blocking look-up).
bool haveInternetConnection(const QString& host);

/// `haveInternetConnection` for the community service's host named in the
/// settings.
bool haveInternetConnection(const QSettings& settings);

}  // namespace uiApplicationUtilities
