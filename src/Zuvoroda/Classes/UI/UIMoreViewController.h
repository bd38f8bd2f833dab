// UIMoreViewController, the storefront's two static tables: the More menu
// (rate, settings, contact, terms) and the settings page (address, names,
// currency, units, server, change of account, and the tester's log).
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class SegmentedControl;
class UIMoreViewControllerDelegate;

/// The scene is told apart by the table's tag: `menuTag` the menu, any other
/// the settings page. Every control shows the print client's settings when
/// the screen is made and, on the settings page, again after each login;
/// each control stores its setting when it sends its action. Main thread only.
class UIMoreViewController : public uiTableViewController {
public:
    static constexpr int menuTag = 1;
    static constexpr int settingsTag = 2;
    static constexpr char contactPath[] = "/en/profiles/create_contact/";
    /// The print service's numbers and address.
    static constexpr char usPhoneNumber[] = "1-800-555-0142";
    static constexpr char otherPhoneNumber[] = "+1 212 555 0188";
    static constexpr char contactAddress[] = "help@print.plasmor.app";

    explicit UIMoreViewController(int tableTag, QWidget* parent = nullptr);
    ~UIMoreViewController() override;
    /// The menu, the first scene of the two.
    static UIMoreViewController* zuvorodaUIMoreViewController();

    bool isMenu() const;
    /// Not owned; the delegate clears itself before it goes. The menu offers
    /// to rate only when the delegate rates.
    UIMoreViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(UIMoreViewControllerDelegate* delegate);

    /// "showSettings" and "showEULA" push their screen on this screen's stack.
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;

    void phone();
    void composeMail();
    void sendLog();
    /// The application's own log, one line per message ("time facility[pid]
    /// message"), without the lines that speak of sessions, tokens, cookies
    /// or passwords, or hold the stored password.
    static QString getLog();

    void currencyChanged(SegmentedControl& control);
    void unitSystemChanged(SegmentedControl& control);
    void firstNameAction(QLineEdit& field);
    void lastNameAction(QLineEdit& field);
    void serverAction(QLineEdit& field);
    /// Sends the stored names to the print service and waits for its answer,
    /// which is not read.
    void updateName();
    void refreshUser();

    // The settings page's controls; null on the menu.
    SegmentedControl* unitSystemControl() const { return mUnitSystemControl; }
    SegmentedControl* currencyControl() const { return mCurrencyControl; }
    QLineEdit* firstNameField() const { return mFirstNameField; }
    QLineEdit* lastNameField() const { return mLastNameField; }
    QLineEdit* serverField() const { return mServerField; }

    int numberOfSectionsInTableView(uiTableView& table) override;
    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<QString> titleForHeaderInSection(uiTableView& table, int section) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

private:
    uiTableViewCell* menuCell(uiTableView& table, const uiIndexPath& path);
    uiTableViewCell* settingsCell(uiTableView& table, const uiIndexPath& path);
    /// The alert of a device that cannot mail.
    void showMailError();

    UIMoreViewControllerDelegate* mDelegate = nullptr;
    QPointer<SegmentedControl> mUnitSystemControl, mCurrencyControl;
    QPointer<QLineEdit> mFirstNameField, mLastNameField, mServerField;
    akNotificationCenter::Token mDidLogin = 0;
};
