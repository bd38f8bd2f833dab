/*
 * Keeps the user's answer on usage data in the settings and derives from it the enabled bit that
 * is checked before an event is sent. The stored toggle is the lasting answer; runConsentStep
 * rebuilds the bit from it at each launch, while the button and setChoice write both, so that an
 * answer takes effect at once.
 */
#include "Apps/Plasmor/Qt/analytics/AnalyticsConsent.h"

#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"

#include <QSettings>

namespace {

const QString consentToggleKey = QStringLiteral("ToggleAnalyticsOn");

}  // namespace

void AnalyticsConsent::runConsentStep(QSettings& defaults, QWidget* parent)
{
    const unsigned launches = uiUserDefaultsAdditions::launchCount(defaults);
    if (launches != 0 && !uiUserDefaultsAdditions::analyticsDialogShown(defaults)) {
        showBlockAlertView(parent, QStringLiteral("Plasmor Analytics"),
                           QStringLiteral("In order to improve this app, we receive non-personal, aggregated product "
                                          "usage data.  You can turn this off in app settings."),
                           QStringLiteral("Ok"), [&defaults] {
                               defaults.setValue(consentToggleKey, true);
                               uiUserDefaultsAdditions::setAnalyticsDialogShown(defaults, true);
                               uiUserDefaultsAdditions::setAnalyticsEnabled(defaults, true);
                               // Saved here as well, since the sync at the end of the step does
                               // not wait for the button.
                               defaults.sync();
                           });
    }
    uiUserDefaultsAdditions::setAnalyticsEnabled(defaults, choice(defaults));
    // `launches` is the count before this launch: the first reads 0 and stores 1, which lets the
    // next one ask.
    uiUserDefaultsAdditions::setLaunchCount(defaults, launches + 1);
    defaults.sync();
}

void AnalyticsConsent::setChoice(QSettings& defaults, bool on)
{
    defaults.setValue(consentToggleKey, on);
    uiUserDefaultsAdditions::setAnalyticsDialogShown(defaults, true);
    uiUserDefaultsAdditions::setAnalyticsEnabled(defaults, on);
    defaults.sync();
}

bool AnalyticsConsent::choice(const QSettings& defaults)
{
    return defaults.value(consentToggleKey, false).toBool();
}
