#include "Apps/Plasmor/Qt/analytics/AnalyticsConsent.h"

#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One launch after another on the same user defaults, each over a workspace
// of its own.
class AnalyticsConsentTest : public testing::Test {
protected:
    /// The question the launch asks; null when it asks none.
    QMessageBox* launch()
    {
        workspace = std::make_unique<QWidget>();
        AnalyticsConsent::runConsentStep(defaults, workspace.get());
        return workspace->findChild<QMessageBox*>();
    }
    /// What the next launch finds on disk.
    QSettings stored() const { return QSettings(defaults.fileName(), QSettings::IniFormat); }

    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<QWidget> workspace;
};

TEST_F(AnalyticsConsentTest, AskedFromTheSecondLaunchUntilAnsweredThenTheUsersChoiceRules)
{
    EXPECT_EQ(launch(), nullptr) << "the first launch asks nothing";
    EXPECT_FALSE(uiUserDefaultsAdditions::analyticsEnabled(defaults));
    EXPECT_EQ(uiUserDefaultsAdditions::launchCount(stored()), 1u);

    QMessageBox* question = launch();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Plasmor Analytics"));
    EXPECT_EQ(question->text(), QStringLiteral("In order to improve this app, we receive non-personal, aggregated "
                                               "product usage data.  You can turn this off in app settings."));
    ASSERT_EQ(question->buttons().size(), 1);
    EXPECT_EQ(question->buttons()[0]->text(), QStringLiteral("Ok"));
    EXPECT_FALSE(uiUserDefaultsAdditions::analyticsEnabled(defaults)) << "nothing goes before the answer";
    EXPECT_EQ(uiUserDefaultsAdditions::launchCount(stored()), 2u) << "counted without waiting";

    QTest::mouseClick(question->buttons()[0], Qt::LeftButton);
    const QSettings answered = stored();
    EXPECT_TRUE(answered.value(QStringLiteral("ToggleAnalyticsOn")).toBool());
    EXPECT_EQ(uiUserDefaultsAdditions::analyticsStatus(answered), 3u) << "answered and enabled, synchronised";

    EXPECT_EQ(launch(), nullptr) << "asked once";
    EXPECT_TRUE(uiUserDefaultsAdditions::analyticsEnabled(defaults));

    // The user switched analytics off in the settings.
    defaults.setValue(QStringLiteral("ToggleAnalyticsOn"), false);
    EXPECT_EQ(launch(), nullptr);
    EXPECT_EQ(uiUserDefaultsAdditions::analyticsStatus(stored()), 1u) << "off from this start on";
    EXPECT_EQ(uiUserDefaultsAdditions::launchCount(stored()), 4u);
}

TEST_F(AnalyticsConsentTest, AChoiceMadeBeforeTheFirstLaunchHoldsFromIt)
{
    defaults.setValue(QStringLiteral("ToggleAnalyticsOn"), true);
    EXPECT_EQ(launch(), nullptr);
    EXPECT_TRUE(uiUserDefaultsAdditions::analyticsEnabled(defaults));
}

// The application quitting, or the window system, closes the question: the
// user has not answered, so nothing goes and the next launch asks again.
TEST_F(AnalyticsConsentTest, AQuestionClosedWithoutItsButtonIsNoConsent)
{
    launch();
    QMessageBox* question = launch();
    ASSERT_NE(question, nullptr);
    question->close();
    QApplication::processEvents();
    EXPECT_FALSE(stored().contains(QStringLiteral("ToggleAnalyticsOn")));
    EXPECT_EQ(uiUserDefaultsAdditions::analyticsStatus(stored()), 0u);

    ASSERT_NE(launch(), nullptr) << "asked again";
    workspace.reset();
    EXPECT_EQ(uiUserDefaultsAdditions::analyticsStatus(stored()), 0u) << "nor when the workspace goes with it";
}

}  // namespace
