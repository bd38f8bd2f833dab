/*
 * Keeps the analytics flags and the launch count as plain numbers in the settings object the
 * caller passes in. The flag getters mask one shared status number, and the flag setters read it,
 * change their bit and write the whole number back. Both stored numbers are read through
 * analyticsNumber, so a damaged entry acts like a missing one.
 */
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"

#include <QSettings>

#include <limits>

namespace {

constexpr unsigned analyticsDialogShownBit = 1;
constexpr unsigned analyticsEnabledBit = 2;
const QString analyticsStatusKey = QStringLiteral("analyticsStatus");
const QString analyticsLaunchCountKey = QStringLiteral("launchCount");

// Reads through the wider signed type so that the range can be tested before narrowing: -1 or
// 4294967296 gives 0 instead of wrapping round.
unsigned analyticsNumber(const QSettings& defaults, const QString& key)
{
    bool ok = false;
    const qlonglong number = defaults.value(key).toLongLong(&ok);
    return ok && number >= 0 && number <= std::numeric_limits<unsigned>::max() ? unsigned(number) : 0;
}

void analyticsSetBit(QSettings& defaults, unsigned bit, bool on)
{
    const unsigned status = uiUserDefaultsAdditions::analyticsStatus(defaults);
    // With status 1, switching on bit 2 writes 3; switching off bit 1 then writes 2.
    uiUserDefaultsAdditions::setAnalyticsStatus(defaults, on ? status | bit : status & ~bit);
}

}  // namespace

unsigned uiUserDefaultsAdditions::analyticsStatus(const QSettings& defaults)
{
    return analyticsNumber(defaults, analyticsStatusKey);
}

void uiUserDefaultsAdditions::setAnalyticsStatus(QSettings& defaults, unsigned status)
{
    defaults.setValue(analyticsStatusKey, status);
}

bool uiUserDefaultsAdditions::analyticsDialogShown(const QSettings& defaults)
{
    return analyticsStatus(defaults) & analyticsDialogShownBit;
}

void uiUserDefaultsAdditions::setAnalyticsDialogShown(QSettings& defaults, bool shown)
{
    analyticsSetBit(defaults, analyticsDialogShownBit, shown);
}

bool uiUserDefaultsAdditions::analyticsEnabled(const QSettings& defaults)
{
    return analyticsStatus(defaults) & analyticsEnabledBit;
}

void uiUserDefaultsAdditions::setAnalyticsEnabled(QSettings& defaults, bool enabled)
{
    analyticsSetBit(defaults, analyticsEnabledBit, enabled);
}

unsigned uiUserDefaultsAdditions::launchCount(const QSettings& defaults)
{
    return analyticsNumber(defaults, analyticsLaunchCountKey);
}

void uiUserDefaultsAdditions::setLaunchCount(QSettings& defaults, unsigned count)
{
    defaults.setValue(analyticsLaunchCountKey, count);
}
