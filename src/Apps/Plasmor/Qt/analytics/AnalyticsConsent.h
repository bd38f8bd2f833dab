// AnalyticsConsent, the question whether usage data may be sent.
#pragma once

class QSettings;
class QWidget;

/// Run once per launch, when the workspace is up. The first launch asks
/// nothing; every later one asks over `parent` until the user has answered
/// with the button, which turns analytics on for good ("ToggleAnalyticsOn").
/// Without waiting for the answer, the enabled bit follows
/// "ToggleAnalyticsOn", so events sent before the answer are dropped; then
/// the launch is counted. The question closed any other way (the
/// application quitting, the window system) is no answer: nothing is
/// recorded and the next launch asks again. `defaults` outlives `parent`.
class AnalyticsConsent {
public:
    static void runConsentStep(QSettings& defaults, QWidget* parent);

    /// The user's own choice, from the settings: it answers the question,
    /// which is not asked again, and holds from now on and at every start.
    static void setChoice(QSettings& defaults, bool on);
    static bool choice(const QSettings& defaults);
};
