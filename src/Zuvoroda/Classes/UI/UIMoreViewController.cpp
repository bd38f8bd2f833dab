/*
 * Runs two screens from one class, the "More" menu and the "Settings" form, told apart by the
 * table's tag, which the table callbacks test through isMenu(). The menu pushes a second instance
 * for the settings and hands its delegate on to it. Settings are stored in Constants as soon as a
 * control reports a finished change, and a changed name also starts a request through
 * updateName(). A login notification brings the controls of an open settings screen up to date in
 * refreshUser().
 */
#include "Zuvoroda/Classes/UI/UIMoreViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Framework/Platform/Bridge/akAppLog.h"
#include "Framework/Platform/Mail/akMail.h"
#include "Zuvoroda/Classes/UI/EULAViewController.h"
#include "Zuvoroda/Classes/UI/UIMoreViewControllerDelegate.h"
#include "Zuvoroda/Classes/UI/ZuvorodaHomeViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaStaticCells.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {

// The values are the section numbers the table passes in, so their order is the order on screen,
// and the last entry serves as the count.
enum MenuSection { rateSection, settingsSection, contactSection, termsSection, menuSections };
// The tester section must stay the last real one: numberOfSectionsInTableView returns its number,
// 2, as the count for a user who is no tester, which shows sections 0 and 1 and leaves it out.
enum SettingsSection { accountSection, changeAccountSection, testerSection, settingsSections };
enum AccountRow { firstNameRow, lastNameRow, currencyRow, unitRow, serverRow, accountRows };
// This enum has no count of its own: numberOfRowsInSection gives the contact section a plain 2,
// which must follow when a row is added.
enum ContactRow { phoneRow, mailRow };

/// Where the mailed log is written: a folder of this user's own, since the
/// mail program reads the file after the screen has gone.
QString logFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/log");
    // An existing folder counts as success. If the folder cannot be made, opening the file in
    // sendLog fails and the user gets the mail error.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/log.txt");
}

/// Whether the line may leave the device: sessions, tokens, cookies and
/// passwords stay.
bool mayMail(const QString& line, const QString& password)
{
    // The words match inside longer ones and in either case, so a line with "sessionId" or
    // "Passwd" is dropped whole. Being static, the pattern is built once and not for each line.
    static const QRegularExpression secret(QStringLiteral("session|token|cookie|passw|secret|csrf|authoriz"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The test for an empty password is needed because every string contains the empty one:
    // without it, no line would pass when no password is stored.
    return !line.contains(secret) && (password.isEmpty() || !line.contains(password));
}

}  // namespace

UIMoreViewController::UIMoreViewController(int tableTag, QWidget* parent)
    : uiTableViewController(uiTableViewStyle::Grouped, parent)
{
    // The tag has to be set before anything else here, since the title, the observer and the
    // table's callbacks all depend on isMenu().
    uiSetTag(tableView(), tableTag);
    setWindowTitle(isMenu() ? tr("More") : tr("Settings"));
    // The menu shows nothing about the user, so only the settings screen listens for a login.
    if (!isMenu())
        mDidLogin = akNotificationCenter::defaultCenter().addObserver(
            QLatin1String(ZuvorodaHomeViewController::didLoginNotification),
            [this](const akNotification&) { refreshUser(); });
    tableView()->reloadData();
    // This relies on the reload above having made the currency cell. Where no currency was ever
    // stored, -1 takes back the selection that settingsCell made from getCurrencySettings().
    if (mCurrencyControl && !Constants::hasCurrencySettings())
        mCurrencyControl->setSelectedSegmentIndex(-1);
}

UIMoreViewController::~UIMoreViewController()
{
    // The observer's function holds `this`, so it must be removed before the screen is gone.
    if (mDidLogin)
        akNotificationCenter::defaultCenter().removeObserver(mDidLogin);
}

UIMoreViewController* UIMoreViewController::zuvorodaUIMoreViewController()
{
    return new UIMoreViewController(menuTag);
}

bool UIMoreViewController::isMenu() const
{
    return uiTag(tableView()) == menuTag;
}

void UIMoreViewController::setDelegate(UIMoreViewControllerDelegate* delegate)
{
    mDelegate = delegate;
    // Whether the menu has a rate row depends on the delegate, which is not yet known when the
    // constructor loads the table. The settings use the delegate only on a tap and need no reload.
    if (isMenu())
        tableView()->reloadData();
}

int UIMoreViewController::numberOfSectionsInTableView(uiTableView&)
{
    if (isMenu())
        return menuSections;
    return Zuvoroda::singleton().tester() ? settingsSections : testerSection;
}

int UIMoreViewController::numberOfRowsInSection(uiTableView&, int section)
{
    if (isMenu()) {
        // Without rating the section stays, with no rows, so that the numbers of the sections
        // after it do not shift.
        if (section == rateSection)
            return mDelegate && mDelegate->ratesApplication() ? 1 : 0;
        return section == contactSection ? 2 : 1;
    }
    return section == accountSection ? accountRows : 1;
}

std::optional<QString> UIMoreViewController::titleForHeaderInSection(uiTableView&, int section)
{
    if (isMenu())
        return section == contactSection ? std::optional(tr("Contact us")) : std::nullopt;
    if (section == accountSection)
        return Constants::getEmail();
    return section == testerSection ? std::optional(tr("Tester")) : std::nullopt;
}

uiTableViewCell* UIMoreViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    return isMenu() ? menuCell(table, path) : settingsCell(table, path);
}

uiTableViewCell* UIMoreViewController::menuCell(uiTableView& table, const uiIndexPath& path)
{
    const auto disclosure = uiTableViewCellAccessoryType::DisclosureIndicator;
    switch (path.section) {
    case rateSection:
        return zuvorodaLabelCell(table, QStringLiteral("rate"), tr("Rate this application"));
    case settingsSection:
        return zuvorodaLabelCell(table, QStringLiteral("settings"), tr("Settings"), disclosure);
    case contactSection:
        return path.row == phoneRow ? zuvorodaLabelCell(table, QStringLiteral("phone"), tr("Call us"))
                                    : zuvorodaLabelCell(table, QStringLiteral("mail"), tr("Mail us"));
    default:
        return zuvorodaLabelCell(table, QStringLiteral("terms"), tr("Terms of use"), disclosure);
    }
}

uiTableViewCell* UIMoreViewController::settingsCell(uiTableView& table, const uiIndexPath& path)
{
    if (path.section == changeAccountSection)
        return zuvorodaLabelCell(table, QStringLiteral("changeAccount"), tr("Change account"));
    if (path.section == testerSection)
        return zuvorodaLabelCell(table, QStringLiteral("sendLog"), tr("Send log"));
    // Each control is made with its cell and shows its setting from the start.
    const auto field = [this](QPointer<QLineEdit>& kept, const QString& text,
                              void (UIMoreViewController::*action)(QLineEdit&)) {
        // The returned function runs after `field` has returned, so it copies `text` and `action`;
        // `kept` refers to a member of this screen and remains valid.
        return [this, &kept, text, action](QWidget* parent) {
            auto* edit = new QLineEdit(text, parent);
            kept = edit;
            // QLineEdit sends editingFinished on Return and on losing the focus, not for each key,
            // so a name is stored and sent when the edit is complete.
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, action] { (this->*action)(*edit); });
            return edit;
        };
    };
    switch (path.row) {
    case firstNameRow:
        return zuvorodaControlCell(table, QStringLiteral("firstName"), tr("First name"),
                           field(mFirstNameField, Constants::getFirstName().value_or(QString()),
                                 &UIMoreViewController::firstNameAction));
    case lastNameRow:
        return zuvorodaControlCell(
            table, QStringLiteral("lastName"), tr("Last name"),
            field(mLastNameField, Constants::getLastName().value_or(QString()), &UIMoreViewController::lastNameAction));
    case currencyRow:
        return zuvorodaControlCell(table, QStringLiteral("currency"), tr("Currency"), [this](QWidget* parent) {
            mCurrencyControl =
                zuvorodaSegments(parent, {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")});
            // The segment's index is the stored value, 0 for USD, 1 for EUR and 2 for GBP, so
            // reordering the segments would change the meaning of settings already stored.
            mCurrencyControl->setSelectedSegmentIndex(Constants::getCurrencySettings());
            mCurrencyControl->valueChanged = [this](SegmentedControl& control) { currencyChanged(control); };
            return mCurrencyControl.data();
        });
    case unitRow:
        return zuvorodaControlCell(table, QStringLiteral("unit"), tr("Units"), [this](QWidget* parent) {
            mUnitSystemControl = zuvorodaSegments(parent, {tr("Inches"), tr("Metric")});
            // Here too the index is what gets stored: 0 for inches, 1 for metric.
            mUnitSystemControl->setSelectedSegmentIndex(Constants::getUnitSettings());
            mUnitSystemControl->valueChanged = [this](SegmentedControl& control) { unitSystemChanged(control); };
            return mUnitSystemControl.data();
        });
    default:
        return zuvorodaControlCell(table, QStringLiteral("server"), tr("Server"),
                           field(mServerField, Zuvoroda::singleton().server(), &UIMoreViewController::serverAction));
    }
}

bool UIMoreViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    if (isMenu()) {
        if (path.section == rateSection && mDelegate && mDelegate->ratesApplication())
            mDelegate->rateApplication();
        else if (path.section == settingsSection)
            performSegueWithIdentifier(QStringLiteral("showSettings"), this);
        else if (path.section == contactSection && path.row == phoneRow)
            phone();
        else if (path.section == contactSection && path.row == mailRow)
            composeMail();
        else if (path.section == termsSection)
            performSegueWithIdentifier(QStringLiteral("showEULA"), this);
    } else if (path.section == changeAccountSection && path.row == 0 && mDelegate) {
        // Changing the account is left wholly to the delegate; without one, the tap does nothing.
        mDelegate->changeAccount();
    } else if (path.section == testerSection && path.row == 0) {
        sendLog();
    }
    return true;
}

void UIMoreViewController::performSegueWithIdentifier(const QString& identifier, QObject*)
{
    // Outside a navigation stack there is nowhere to push a screen, and the request is dropped.
    uiNavigationController* stack = navigationController();
    if (!stack)
        return;
    if (identifier == QLatin1String("showSettings")) {
        auto* settings = new UIMoreViewController(settingsTag);
        // The new screen starts without a delegate and needs this one for its "Change account"
        // row.
        settings->setDelegate(mDelegate);
        stack->pushViewController(settings, true);
    } else if (identifier == QLatin1String("showEULA")) {
        stack->pushViewController(new EULAViewController, true);
    }
}

void UIMoreViewController::phone()
{
    // This platform dials no number: the numbers are only shown.
    showBlockAlertView(this, tr("Contact us by phone"),
                       tr("Call us: \nToll free from the US: %1\notherwise: %2")
                           .arg(QLatin1String(usPhoneNumber), QLatin1String(otherPhoneNumber)),
                       tr("OK"));
}

void UIMoreViewController::showMailError()
{
    showBlockAlertView(this, tr("Error"), tr("Unable to send mail."), tr("OK"));
}

void UIMoreViewController::composeMail()
{
    if (!akMail::canSendMail()) {
        showMailError();
        return;
    }
    akMailMessage message;
    message.subject = QStringLiteral("[App] Question about your app");
    message.recipients = {QLatin1String(contactAddress)};
    akMail::compose(message, this, [this](bool handedOn) {
        if (!handedOn)
            showMailError();
    });
}

void UIMoreViewController::sendLog()
{
    // Tested before the log is gathered, so no file is written when no mail can be sent.
    if (!akMail::canSendMail()) {
        showMailError();
        return;
    }
    QFile file(logFilePath());
    // Truncating replaces the log of an earlier mail, as the path is the same each time. A failed
    // open and a write result of -1 both end in the mail error, with no message composed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(getLog().toUtf8()) < 0) {
        showMailError();
        return;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.close();
    akMailMessage message;
    message.subject = QStringLiteral("Ravadaru Vez");
    message.attachments = {file.fileName()};
    akMail::compose(message, this, [this](bool handedOn) {
        if (!handedOn)
            showMailError();
    });
}

QString UIMoreViewController::getLog()
{
    // Read once for all lines; a missing password becomes an empty one, which mayMail does not
    // search for.
    const QString password = Constants::getPassword().value_or(QString());
    QString log;
    for (const akAppLogLine& line : akAppLog::lines()) {
        // The message is filled in last, so a "%1" inside it stays as it is. The filter below then
        // sees the complete line, as it would be mailed.
        const QString text =
            QStringLiteral("%1 %2[%3] %4\n").arg(line.time).arg(line.facility).arg(line.pid).arg(line.message);
        if (mayMail(text, password))
            log += text;
    }
    return log;
}

void UIMoreViewController::currencyChanged(SegmentedControl& control)
{
    Constants::setCurrencySettings(control.selectedSegmentIndex());
}

void UIMoreViewController::unitSystemChanged(SegmentedControl& control)
{
    Constants::setUnitSettings(control.selectedSegmentIndex());
}

namespace {

void endEditing(QLineEdit& field)
{
    // Losing the focus would finish the editing a second time.
    const QSignalBlocker quiet(field);
    field.clearFocus();
}

}  // namespace

// The name must be stored before updateName(), which reads both names from Constants and not from
// the fields.
void UIMoreViewController::firstNameAction(QLineEdit& field)
{
    Constants::setFirstName(field.text());
    endEditing(field);
    updateName();
}

void UIMoreViewController::lastNameAction(QLineEdit& field)
{
    Constants::setLastName(field.text());
    endEditing(field);
    updateName();
}

void UIMoreViewController::serverAction(QLineEdit& field)
{
    // The row takes its text from the singleton when its cell is made, so the new server has to be
    // set there as well as in Constants.
    Zuvoroda::singleton().setServer(field.text());
    Constants::setServer(field.text());
    endEditing(field);
}

// Sends both names whichever one changed, leaving out an empty one: with "Ann" and no last name
// the query is "?ios=1&firstname=Ann". Percent encoding keeps an "&" or a space in a name from
// breaking up the query.
void UIMoreViewController::updateName()
{
    QString path = QLatin1String(contactPath) + QStringLiteral("?ios=1");
    if (const QString first = Constants::getFirstName().value_or(QString()); !first.isEmpty())
        path += QStringLiteral("&firstname=") + uiHTTPRequest::percentEncoded(first);
    if (const QString last = Constants::getLastName().value_or(QString()); !last.isEmpty())
        path += QStringLiteral("&lastname=") + uiHTTPRequest::percentEncoded(last);
    VevodavoDUZODuzirid request(path);
    request.startSynchronous();
}

void UIMoreViewController::refreshUser()
{
    // The controls exist only once their cells are made, hence the tests. setText() does not send
    // editingFinished, so filling in a name here does not store it again or start a request.
    if (mFirstNameField)
        mFirstNameField->setText(Constants::getFirstName().value_or(QString()));
    if (mLastNameField)
        mLastNameField->setText(Constants::getLastName().value_or(QString()));
    if (mCurrencyControl)
        mCurrencyControl->setSelectedSegmentIndex(Constants::getCurrencySettings());
    if (mUnitSystemControl)
        mUnitSystemControl->setSelectedSegmentIndex(Constants::getUnitSettings());
    // The login can also change the email in the section title and whether the tester section is
    // shown, which the table asks for again on a reload.
    tableView()->reloadData();
}
