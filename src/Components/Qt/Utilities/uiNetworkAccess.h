// uiNetworkAccess, the application's HTTP client.
#pragma once

class QNetworkAccessManager;

/// The one HTTP client of the screens, made on first use: transfers time out
/// after 30 seconds, and answers are cached on disk in
/// $XDG_CACHE_HOME/Plasmor. Main thread only.
QNetworkAccessManager& uiNetworkAccess();
