/*
 * Fills a small dialog from the delegate's user defaults and passes each toggle on at once, so
 * closing it has nothing left to apply. One dialog at a time is shared through present().
 */
#include "Apps/Plasmor/Qt/scpSettingsDialog.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsConsent.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QVBoxLayout>

scpSettingsDialog::scpSettingsDialog(scpAppDelegate& app, QWidget* parent)
    : QDialog(parent), mVersion(new QLabel(this)),
      mSlideshows(new QCheckBox(QStringLiteral("Show the slideshows again"), this)),
      mAnalytics(new QCheckBox(QStringLiteral("Plasmor Analytics"), this))
{
    setWindowTitle(QStringLiteral("Settings"));
    QSettings& defaults = app.userDefaults();
    mVersion->setText(defaults.value(QStringLiteral("aboutTitle")).toString());
    // Plain text, so that a title with markup in it shows as written.
    mVersion->setTextFormat(Qt::PlainText);
    mVersion->setVisible(!mVersion->text().isEmpty());
    mSlideshows->setChecked(defaults.value(QStringLiteral("ShowSlideshowSetting")).toBool());
    mAnalytics->setChecked(AnalyticsConsent::choice(defaults));
    // Connected only after the boxes have their stored values, so that filling them in isn't taken
    // for the user's choice. Both lambdas hold `app` by reference: the delegate must outlive the
    // dialog.
    connect(mSlideshows, &QCheckBox::toggled, this, [&app](bool show) { app.setShowSlideshows(show); });
    connect(mAnalytics, &QCheckBox::toggled, this,
            [&app](bool on) { AnalyticsConsent::setChoice(app.userDefaults(), on); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mVersion);
    layout->addWidget(mSlideshows);
    layout->addWidget(mAnalytics);
    layout->addWidget(buttons);
    // Wide enough that a window manager's title bar names it whole.
    setMinimumWidth(280);
}

scpSettingsDialog* scpSettingsDialog::present(QWidget* parent)
{
    // Clears itself when the dialog is deleted, by closing or with its parent, so the next call
    // builds a new one.
    static QPointer<scpSettingsDialog> shown;
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return nullptr;
    if (!shown) {
        shown = new scpSettingsDialog(*app, parent);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        // Returns at once, unlike exec(), so the caller carries on while the dialog shows.
        shown->open();
    }
    shown->raise();
    shown->activateWindow();
    return shown;
}
