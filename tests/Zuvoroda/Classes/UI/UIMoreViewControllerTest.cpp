/*
 * Runs the "more" menu and the settings page it opens, both the same class, inside a navigation
 * stack, and checks what they show, store, send and mail. Rows are chosen by calling the table's
 * selection method with a section and row, and text edits are completed by emitting the field's
 * signal. The results are read from the counting delegate, the stored Constants, the client
 * singleton, the test server's requests or a substitute mail program. Values the settings page
 * should show when it opens are stored before openSettings() is called.
 */
#include "Zuvoroda/Classes/UI/UIMoreViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Framework/Platform/Bridge/akAppLog.h"
#include "Framework/Platform/Mail/akMailStandIn.h"
#include "Zuvoroda/Classes/UI/EULAViewController.h"
#include "Zuvoroda/Classes/UI/StorefrontTestSupport.h"
#include "Zuvoroda/Classes/UI/UIMoreViewControllerDelegate.h"
#include "Zuvoroda/Classes/UI/ZuvorodaHomeViewController.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Counts the calls it gets and answers ratesApplication() from a flag, so that a test can make the
// rating row come and go.
class CountingDelegate : public UIMoreViewControllerDelegate {
public:
    void changeAccount() override { ++changes; }
    bool ratesApplication() const override { return rating; }
    void rateApplication() override { ++rates; }
    int changes = 0, rates = 0;
    bool rating = true;
};

class UIMoreViewControllerTest : public storefronttest::StorefrontTest {
protected:
    // The base comes first because it makes the window that the stack is built on and sized after.
    // The menu is the bottom screen, so a stack of two means menu plus one opened screen.
    void SetUp() override
    {
        StorefrontTest::SetUp();
        menu = UIMoreViewController::zuvorodaUIMoreViewController();
        menu->setDelegate(&delegate);
        stack = new uiNavigationController(menu, window.get());
        stack->resize(window->size());
        stack->show();
    }

    /// The settings page as the menu opens it.
    UIMoreViewController* openSettings()
    {
        // Section 1, row 0 is the "Settings" row. The cast gives null when another kind of screen
        // ends up on top, so callers assert the result before using it.
        select(*menu, {1, 0});
        return dynamic_cast<UIMoreViewController*>(stack->topViewController());
    }
    static void select(UIMoreViewController& screen, const uiIndexPath& path)
    {
        screen.didSelectRowAtIndexPath(*screen.tableView(), path);
    }
    static void finishEditing(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(field);
        // QLineEdit emits editingFinished on Return or loss of focus, not on setText(), so the
        // signal is emitted by hand to make the page take the text.
        field->setText(text);
        emit field->editingFinished();
    }
    static std::optional<QString> header(UIMoreViewController& screen, int section)
    {
        return screen.titleForHeaderInSection(*screen.tableView(), section);
    }

    // The menu is handed this member's address. TearDown runs before the fixture's members are
    // destroyed, so the delegate is still there while the window goes.
    CountingDelegate delegate;
    UIMoreViewController* menu = nullptr;
    uiNavigationController* stack = nullptr;
};

TEST_F(UIMoreViewControllerTest, theMenusRowsRateOpenSettingsContactAndTerms)
{
    uiTableView& table = *menu->tableView();
    EXPECT_TRUE(menu->isMenu());
    // The sections are 0 for rating, 1 for settings, 2 for the two ways of contact (phone, then
    // mail) and 3 for the terms. The index paths used in the tests below rely on this order.
    ASSERT_EQ(table.numberOfSections(), 4);
    EXPECT_EQ(table.numberOfRowsInSection(2), 2);
    EXPECT_EQ(header(*menu, 2), "Contact us");
    EXPECT_FALSE(header(*menu, 0).has_value());
    savePicture(menu, "more-menu");

    // A tap on the first row rates, through the delegate; a delegate that
    // does not rate gets no such row.
    QTest::mouseClick(table.cellForRowAtIndexPath({0, 0}), Qt::LeftButton);
    EXPECT_EQ(delegate.rates, 1);
    CountingDelegate notRating;
    notRating.rating = false;
    menu->setDelegate(&notRating);
    // The section stays and only its row goes, so "Settings" is still found at section 1, row 0.
    // No delegate at all has the same effect as one that does not rate.
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 0})->textLabel()->text(), "Settings");
    menu->setDelegate(nullptr);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    // The fixture's delegate is put back because the settings page is expected to take over
    // whatever delegate the menu has, and notRating ends with this test.
    menu->setDelegate(&delegate);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);

    select(*menu, {3, 0});
    EXPECT_TRUE(dynamic_cast<EULAViewController*>(stack->topViewController()));
    // The terms are popped before the settings open. Otherwise the stack would hold three screens
    // at the end instead of the expected two.
    stack->popViewControllerAnimated(false);

    UIMoreViewController* settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->isMenu());
    EXPECT_EQ(settings->delegate(), &delegate) << "the settings answer to the menu's delegate";
    // In the settings, section 1, row 0 asks the delegate to change the account. The stack still
    // holds menu and settings afterwards: the row itself pushes no screen.
    select(*settings, {1, 0});
    EXPECT_EQ(delegate.changes, 1);
    EXPECT_EQ(stack->viewControllers().size(), 2);
}

TEST_F(UIMoreViewControllerTest, thePhoneRowOnlyShowsTheNumbers)
{
    select(*menu, {2, 0});
    const auto alerts = shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Contact us by phone");
    EXPECT_EQ(alerts[0].message, QStringLiteral("Call us: \nToll free from the US: %1\notherwise: %2")
                                     .arg(UIMoreViewController::usPhoneNumber, UIMoreViewController::otherPhoneNumber));
}

TEST_F(UIMoreViewControllerTest, theMailRowAddressesTheServiceOrSaysItCannotMail)
{
    {
        mailtest::MailStandIn standIn;
        select(*menu, {2, 1});
        // The mail program's call is waited for, up to a minute, since it need not have been
        // recorded when the selection returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return standIn.calls().size() == 1; }, 60000));
        EXPECT_EQ(standIn.calls().front(),
                  QStringList({"--utf8", "--subject", "[App] Question about your app",
                               QStringLiteral("mailto:") + UIMoreViewController::contactAddress}));
    }
    mailtest::NoMailProgram none;
    select(*menu, {2, 1});
    ASSERT_EQ(shownAlerts().size(), 1u);
    EXPECT_EQ(shownAlerts()[0].title, "Error");
    EXPECT_EQ(shownAlerts()[0].message, "Unable to send mail.");
}

TEST_F(UIMoreViewControllerTest, theTesterSectionShowsAfterATestersLogin)
{
    // The stored address becomes the header of section 0, so it is set before the page opens.
    Constants::setEmail(QStringLiteral("ada@example.org"));
    UIMoreViewController* settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->tableView()->numberOfSections(), 2);
    EXPECT_EQ(header(*settings, 0), "ada@example.org");
    EXPECT_EQ(settings->currencyControl()->selectedSegmentIndex(), -1) << "no currency stored";

    Zuvoroda::singleton().setTester(true);
    // The tester flag is set before the notice goes out, and the open page must then grow from two
    // sections to three without being reopened. The same notice moves the currency control from
    // -1, no selection, to segment 0.
    akNotificationCenter::defaultCenter().post(QLatin1String(ZuvorodaHomeViewController::didLoginNotification));
    EXPECT_EQ(settings->tableView()->numberOfSections(), 3);
    EXPECT_EQ(header(*settings, 2), "Tester");
    EXPECT_EQ(settings->currencyControl()->selectedSegmentIndex(), 0) << "the first segment after a login";
    // A picture taken during the slide would show the page partly out of place, so its position
    // has to be (0, 0) first.
    ASSERT_TRUE(QTest::qWaitFor([settings] { return settings->pos() == QPoint(0, 0); }, 60000)) << "slid in";
    savePicture(settings, "more-settings");
}

TEST_F(UIMoreViewControllerTest, theControlsShowAndStoreTheSettings)
{
    Constants::setFirstName(QStringLiteral("Ada"));
    Constants::setCurrencySettings(2);
    Constants::setUnitSettings(1);
    UIMoreViewController* settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->firstNameField()->text(), "Ada");
    EXPECT_EQ(settings->lastNameField()->text(), "");
    EXPECT_EQ(settings->currencyControl()->selectedSegmentIndex(), 2);
    EXPECT_EQ(settings->unitSystemControl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(settings->serverField()->text(), QString::fromStdString(service.host()));

    settings->currencyControl()->setSelectedSegmentIndex(1);
    // The handler is called directly after the segment is set, so the test does not depend on
    // whether a selection made in code notifies the page.
    settings->currencyChanged(*settings->currencyControl());
    settings->unitSystemControl()->setSelectedSegmentIndex(0);
    settings->unitSystemChanged(*settings->unitSystemControl());
    EXPECT_EQ(Constants::getCurrencySettings(), 1);
    EXPECT_EQ(Constants::getUnitSettings(), 0);

    // Editing the server field changes both the singleton and the stored setting. The singleton's
    // address is kept here and put back at the end, because it outlives this test.
    const QString server = QString::fromStdString(service.host());
    finishEditing(settings->serverField(), QStringLiteral("print.example.org"));
    EXPECT_EQ(Zuvoroda::singleton().server(), "print.example.org");
    EXPECT_EQ(Constants::getServer(), "print.example.org");
    Zuvoroda::singleton().setServer(server);
}

TEST_F(UIMoreViewControllerTest, aNameIsSentPercentEscapedAndAnEmptyOneLeftOut)
{
    UIMoreViewController* settings = openSettings();
    ASSERT_TRUE(settings);
    // One edit and what the request after it must hold. A null query means that the key must be
    // missing altogether, not merely empty.
    struct Case {
        bool first;
        QString typed;
        const char* firstQuery;
        const char* lastQuery;
    };
    const Case cases[] = {
        {true, QStringLiteral("  José María "), "firstname=Jos%C3%A9%20Mar%C3%ADa", nullptr},
        {false, QStringLiteral("O'Brien & Co=1"), "firstname=Jos%C3%A9%20Mar%C3%ADa",
         "lastname=O%27Brien%20%26%20Co%3D1"},
        {true, QString(), nullptr, "lastname=O%27Brien%20%26%20Co%3D1"},
    };
    // The cases build on each other, as a request carries both names. Case one trims the outer
    // spaces and sends é as its UTF-8 bytes, %C3%A9, and the inner space as %20. Case two adds a
    // last name whose quote, ampersand and equals sign become %27, %26 and %3D. Case three empties
    // the first name, which drops its key while the last name stays.
    for (const Case& c : cases) {
        finishEditing(c.first ? settings->firstNameField() : settings->lastNameField(), c.typed);
        // Nothing waits between the edit and this look, so the request must have reached the
        // server by the time the field's signal returns.
        const auto sent = requestsOf("GET", UIMoreViewController::contactPath);
        ASSERT_FALSE(sent.empty());
        const std::string& query = sent.back().query;
        EXPECT_NE(query.find("ios=1"), std::string::npos) << query;
        for (const auto& [key, expected] : {std::pair{"firstname=", c.firstQuery}, {"lastname=", c.lastQuery}}) {
            if (expected)
                EXPECT_NE(query.find(expected), std::string::npos) << query;
            else
                EXPECT_EQ(query.find(key), std::string::npos) << query;
        }
    }
    // Three edits make three requests: none is sent twice, and opening the page sends none.
    EXPECT_EQ(requestsOf("GET", UIMoreViewController::contactPath).size(), 3u);
    EXPECT_EQ(Constants::getFirstName().value_or(QString()), "");
    EXPECT_EQ(Constants::getLastName(), "O'Brien & Co=1");
}

TEST_F(UIMoreViewControllerTest, theMailedLogHoldsTheApplicationsLinesWithoutSecrets)
{
    akAppLog::install();
    // Clearing drops lines logged earlier in the process, which would upset the exact count below.
    // Of the six lines written here four must vanish: those with the session id, the token, the
    // stored password and the cookie.
    akAppLog::clear();
    Constants::setPassword(QStringLiteral("hunter2-long"));
    qInfo("design 12 opened");
    qWarning("sessionid=abc123 kept");
    qInfo("upload token 9f8e7d");
    qInfo("login with hunter2-long");
    qInfo("Cookie: csrftoken=1");
    qInfo("render done");

    const QString log = UIMoreViewController::getLog();
    const QStringList lines = log.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << log.toStdString();
    EXPECT_TRUE(log.endsWith('\n'));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // A line reads as a run of digits, the logging category "default", the process id in brackets
    // and then the message.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ default\\[%1\\] design 12 opened$").arg(pid))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("render done"));

    // The row that mails the log is in section 2, which only a tester's settings have, so the flag
    // is set before the page opens.
    Zuvoroda::singleton().setTester(true);
    UIMoreViewController* settings = openSettings();
    ASSERT_TRUE(settings);
    mailtest::MailStandIn standIn;
    select(*settings, {2, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return standIn.calls().size() == 1; }, 60000));
    const QStringList call = standIn.calls().front();
    EXPECT_EQ(call.mid(0, 3), QStringList({"--utf8", "--subject", "Ravadaru Vez"}));
    ASSERT_EQ(call.size(), 5);
    EXPECT_EQ(call[3], "--attach");
    EXPECT_TRUE(call[4].endsWith("/log.txt"));
    QFile attached(call[4]);
    ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
    const QString mailed = QString::fromUtf8(attached.readAll());
    EXPECT_TRUE(mailed.contains("design 12 opened"));
    // "hunter2" is just the beginning of the stored password, so a password cut short in the file
    // would be noticed as well.
    for (const char* secret : {"abc123", "9f8e7d", "hunter2", "csrftoken"})
        EXPECT_FALSE(mailed.contains(secret)) << secret;
    // The masked bits must all be clear: neither the group nor other users may read the attached
    // file.
    EXPECT_EQ(attached.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

}  // namespace
