// uiUserDefaultsAdditions: the analytics consent and the launch count kept in
// the user defaults.
#pragma once

class QSettings;

/// "analyticsStatus" holds two bits: 1, the consent question was answered;
/// 2, analytics is enabled. Writing one bit keeps the others. "launchCount"
/// counts the launches. A missing or unreadable number reads as 0. None of
/// these synchronises the defaults: the caller does.
class uiUserDefaultsAdditions {
public:
    static unsigned analyticsStatus(const QSettings& defaults);
    static void setAnalyticsStatus(QSettings& defaults, unsigned status);
    static bool analyticsDialogShown(const QSettings& defaults);
    static void setAnalyticsDialogShown(QSettings& defaults, bool shown);
    static bool analyticsEnabled(const QSettings& defaults);
    static void setAnalyticsEnabled(QSettings& defaults, bool enabled);
    static unsigned launchCount(const QSettings& defaults);
    static void setLaunchCount(QSettings& defaults, unsigned count);
};
