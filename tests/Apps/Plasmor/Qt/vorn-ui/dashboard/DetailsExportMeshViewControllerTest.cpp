#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpCell.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommunityCardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsExportMeshViewController.h"
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"
#include "Framework/Platform/Mail/akMailStandIn.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

class ExportPanelTest : public cardtest::CommunityCardTest {
protected:
    /// The export panel of a card over the open project.
    DetailsExportMeshViewController& panel()
    {
        if (!card) {
            VornDetailsViewController& made = newCard();
            made.setVornDetailsState(scpProjectCard::MeshExport);
        }
        return *dynamic_cast<DetailsExportMeshViewController*>(card->childVCForDetails());
    }
    /// The desktop's Downloads folder, which the test's own home holds.
    QString downloads() const
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        EXPECT_TRUE(folder.startsWith(home.path() + '/')) << folder.toStdString();
        return folder;
    }
    static QString writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
        return path;
    }
    /// A finished archive as the export leaves it: `name` in the temporary
    /// folder, holding `bytes`.
    static QString archiveInTemp(const QString& name, const QByteArray& bytes)
    {
        return writeFile(QDir::temp().filePath(name), bytes);
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    /// The rename prompt: an alert with a line for the new name.
    static QDialog* waitForPrompt()
    {
        QDialog* shown = nullptr;
        const auto found = [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* prompt = qobject_cast<QDialog*>(widget);
                    prompt && prompt->isVisible() && prompt->findChild<QLineEdit*>())
                    shown = prompt;
            return shown != nullptr;
        };
        return bridgetest::processEventsUntil(found) ? shown : nullptr;
    }
    static QString promptName(const QDialog& prompt) { return prompt.findChild<QLineEdit*>()->text(); }
    /// The prompt's texts above its line, one per label.
    static QStringList promptTexts(const QDialog& prompt)
    {
        QStringList texts;
        for (const QLabel* label : prompt.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    static void saveAs(QDialog& prompt, const QString& name)
    {
        prompt.findChild<QLineEdit*>()->setText(name);
        for (QPushButton* button : prompt.findChildren<QPushButton*>())
            if (button->text() == "Save")
                button->click();
    }
    static QAbstractButton* button(QMessageBox& alert, const QString& title)
    {
        for (QAbstractButton* button : alert.buttons())
            if (button->text().remove('&') == title)
                return button;
        return nullptr;
    }
    static void closeAlert(QMessageBox* alert)
    {
        alert->close();
        delete alert;
    }
    /// The word that the archive is in the Downloads folder, in a line that
    /// fits its box, answered.
    static void expectSavedAs(const QString& name)
    {
        QMessageBox* alert = waitForAlert();
        ASSERT_TRUE(alert) << "no word of where the archive went";
        EXPECT_EQ(alert->windowTitle(), "Save to Downloads");
        EXPECT_EQ(alert->text(), "The mesh is saved in ~/Downloads as \"" + name + "\".");
        const auto* label = alert->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_TRUE(label);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(alert->text()), label->contentsRect().width());
        answer(*alert);
    }
};

TEST_F(ExportPanelTest, TheArchiveIsNamedAfterThePathWithoutItsExtension)
{
    for (const char* path : {"/tmp/robot", "/tmp/robot.obj", "/tmp/robot.zip"})
        EXPECT_EQ(DetailsExportMeshViewController::archiveName(QLatin1String(path)), QStringLiteral("robot.zip"))
            << path;
    for (const char* name : {"", ".", "..", "a/b", "../robot", "/", "a\\b"})
        EXPECT_FALSE(DetailsExportMeshViewController::fileNameProblem(QLatin1String(name)).isEmpty()) << name;
    for (const char* name : {"robot", "robot.obj", "my robot.zip"})
        EXPECT_TRUE(DetailsExportMeshViewController::fileNameProblem(QLatin1String(name)).isEmpty()) << name;
}

// The first archive of a name moves in, the Downloads folder made on a
// fresh home; the second asks, "Rename" the default. "Overwrite" replaces;
// "Rename" offers the name without extension, a taken new name asks again,
// a name with a folder in it is refused in the prompt, and a free one moves
// in under that name. Each move says where the file is.
TEST_F(ExportPanelTest, SaveToDownloadsMovesAndAsksBeforeReplacing)
{
    const QString robot = QDir(downloads()).filePath("robot.zip");
    const QString other = QDir(downloads()).filePath("other.zip");
    const QString fresh = QDir(downloads()).filePath("202612180040530000.zip");
    ASSERT_FALSE(QFileInfo::exists(downloads()));
    DetailsExportMeshViewController& exporter = panel();

    const QString first = archiveInTemp("robot", "first");
    EXPECT_EQ(exporter.cancelButton()->text(), "Cancel");
    exporter.exportZipSavediTunes(first);
    EXPECT_EQ(contents(robot), "first");
    EXPECT_FALSE(QFile::exists(first));
    expectSavedAs("robot.zip");
    EXPECT_EQ(exporter.cancelButton()->text(), "Done") << "nothing is left to cancel";

    const QString second = archiveInTemp("robot.obj", "second");
    exporter.exportZipSavediTunes(second);
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Save to Downloads");
    EXPECT_EQ(alert->text(), "File named \"robot.zip\" already exists in your Downloads folder. Do you "
                             "want to rename new file or overwrite existing one?");
    ASSERT_TRUE(alert->defaultButton());
    EXPECT_EQ(alert->defaultButton()->text(), "Rename") << "Return keeps the file there";
    ASSERT_TRUE(button(*alert, "Overwrite"));
    button(*alert, "Overwrite")->click();
    EXPECT_EQ(contents(robot), "second");
    EXPECT_FALSE(QFile::exists(second));
    expectSavedAs("robot.zip");

    writeFile(other, "taken");
    const QString third = archiveInTemp("robot", "third");
    exporter.exportZipSavediTunes(third);
    ASSERT_TRUE(alert = waitForAlert());
    button(*alert, "Rename")->click();
    QDialog* prompt = waitForPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), "Save to Downloads");
    EXPECT_EQ(promptTexts(*prompt), QStringList({"Save to Downloads", "Enter new file name"}));
    EXPECT_EQ(promptName(*prompt), "robot");
    saveAs(*prompt, "other");
    ASSERT_TRUE(alert = waitForAlert());
    EXPECT_TRUE(alert->text().startsWith("File named \"other.zip\" already exists")) << alert->text().toStdString();
    button(*alert, "Rename")->click();
    ASSERT_TRUE(prompt = waitForPrompt());
    EXPECT_EQ(promptName(*prompt), "other");
    saveAs(*prompt, "../202612180040530000");
    ASSERT_TRUE(prompt = waitForPrompt());
    EXPECT_TRUE(promptTexts(*prompt).last().startsWith("Enter new file name\n"));
    EXPECT_TRUE(QFile::exists(QDir::temp().filePath("other"))) << "nothing moved";
    saveAs(*prompt, "202612180040530000");
    EXPECT_EQ(contents(fresh), "third");
    expectSavedAs("202612180040530000.zip");
    EXPECT_EQ(contents(other), "taken");
    EXPECT_EQ(contents(robot), "second");
}

// A Downloads folder that cannot be made, a removal or a move that fails
// leaves the archive in the temporary folder and says where it is.
TEST_F(ExportPanelTest, AFailedMoveKeepsTheArchiveAndSaysSo)
{
    DetailsExportMeshViewController& exporter = panel();
    const QString archive = archiveInTemp("robot", "zip bytes");
    writeFile(downloads(), "a file where the folder goes");
    exporter.exportZipSavediTunes(archive);
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains(QDir::toNativeSeparators(archive))) << alert->text().toStdString();
    EXPECT_EQ(contents(archive), "zip bytes");
    answer(*alert);
    ASSERT_TRUE(QFile::remove(downloads()));

    const QString robot = QDir(downloads()).filePath("robot.zip");
    const QString blocker = QDir::temp().filePath("blocked-name");
    // A folder of that name cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(QDir(robot).filePath("inside")));
    ASSERT_TRUE(QDir().mkpath(QDir(blocker).filePath("inside")));
    exporter.exportZipSavediTunes(archive);
    ASSERT_TRUE(alert = waitForAlert());
    button(*alert, "Overwrite")->click();
    ASSERT_TRUE(alert = waitForAlert());
    EXPECT_TRUE(alert->text().contains(QDir::toNativeSeparators(archive))) << alert->text().toStdString();
    EXPECT_EQ(contents(archive), "zip bytes");
    answer(*alert);

    // Renamed onto a name the temporary folder holds already.
    exporter.exportZipSavediTunes(archive);
    ASSERT_TRUE(alert = waitForAlert());
    button(*alert, "Rename")->click();
    QDialog* prompt = waitForPrompt();
    ASSERT_TRUE(prompt);
    saveAs(*prompt, "blocked-name");
    ASSERT_TRUE(alert = waitForAlert());
    EXPECT_TRUE(alert->text().contains(QDir::toNativeSeparators(archive))) << alert->text().toStdString();
    EXPECT_EQ(contents(archive), "zip bytes");
    EXPECT_TRUE(QDir(blocker).exists("inside"));
    answer(*alert);
}

// Without a mail program, or when it fails, the one alert; the archive stays.
TEST_F(ExportPanelTest, MailThatCannotBeSentSaysSo)
{
    DetailsExportMeshViewController& exporter = panel();
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "mail program fails" : "no mail program");
        std::unique_ptr<mailtest::NoMailProgram> none;
        std::unique_ptr<mailtest::MailStandIn> failing;
        if (installed)
            failing = std::make_unique<mailtest::MailStandIn>(1);
        else
            none = std::make_unique<mailtest::NoMailProgram>();
        const QString archive = archiveInTemp("robot.zip", "zip bytes");
        exporter.exportZipSavedEmail(archive);
        QMessageBox* alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->windowTitle() + "|" + alert->text(),
                  "Unable to Send Email|This device is not configured to send email");
        EXPECT_EQ(alert->buttons().first()->text().remove('&'), "Cancel");
        answer(*alert);
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return !alert->isVisible(); })) << "the alert still up";
        EXPECT_EQ(contents(archive), "zip bytes");
        QFile::remove(archive);
    }
}

// A row tap refuses a name that is no plain file name where it was typed,
// and starts nothing.
TEST_F(ExportPanelTest, AFolderOrEmptyNameIsRefusedInPlace)
{
    DetailsExportMeshViewController& exporter = panel();
    for (const char* name : {"", ".", "..", "../robot", "a/b"}) {
        exporter.exportFileName()->setText(QLatin1String(name));
        QTest::mouseClick(exporter.cellForRow(DetailsExportMeshViewController::SendToITunesRow), Qt::LeftButton);
        EXPECT_TRUE(exporter.nameMessage()->isVisible()) << name;
        EXPECT_FALSE(exporter.nameMessage()->text().isEmpty()) << name;
        EXPECT_FALSE(delegate->alertOverlay()) << name;
    }
    QTest::keyClicks(exporter.exportFileName(), "x");
    EXPECT_FALSE(exporter.nameMessage()->isVisible()) << "gone once the name is edited";
}

// The card itself never exports into a folder's own name: nothing is
// parked for a job that would fail.
TEST_F(ExportPanelTest, TheCardStartsNoExportForADotName)
{
    VornDetailsViewController& shown = newCard();
    shown.setVornDetailsState(scpProjectCard::MeshExport);
    for (const char* name : {".", ".."}) {
        shown.exportMeshWithFileName(QLatin1String(name), false);
        bool parked = false;
        QMessageBox* failed = nullptr;
        EXPECT_TRUE(bridgetest::processEventsUntil([&] {
            parked = parked || delegate->haveTemporaryFile();
            failed = waitForAlert();
            return failed && !delegate->alertOverlay();
        })) << name;
        EXPECT_FALSE(parked) << name;
        ASSERT_TRUE(failed) << name;
        EXPECT_EQ(failed->windowTitle(), "Export failed") << name;
        closeAlert(failed);
    }
}

// The help button opens the topic and starts no export; the return key
// only takes the keyboard away; cancel returns to the menu.
TEST_F(ExportPanelTest, HelpReturnAndCancelExportNothing)
{
    DetailsExportMeshViewController& exporter = panel();
    exporter.helpButton()->click();
    uiHelpFormSheet* sheet = nullptr;
    for (QObject* child : exporter.window()->children())
        if (auto* found = dynamic_cast<uiHelpFormSheet*>(child); found && found->isVisible())
            sheet = found;
    ASSERT_TRUE(sheet);
    auto* table = dynamic_cast<uiHelpViewController*>(sheet->topScreen());
    ASSERT_TRUE(table);
    ASSERT_GE(table->selectedRow(), 0);
    EXPECT_EQ(table->cell(table->selectedRow())->detailTextLabel()->text(),
              uiHelpViewController::expandedText(*HelpEntry::helpEntryWithIdentifier(QStringLiteral("ManageExport"))));
    delete sheet;
    EXPECT_FALSE(delegate->alertOverlay());

    // The test's window is never the active one: its focus child stands
    // for the keyboard.
    exporter.exportFileName()->setFocus();
    ASSERT_EQ(exporter.window()->focusWidget(), exporter.exportFileName());
    QTest::keyClick(exporter.exportFileName(), Qt::Key_Return);
    EXPECT_NE(exporter.window()->focusWidget(), exporter.exportFileName());
    EXPECT_FALSE(delegate->alertOverlay());

    card->setVornDetailsState(scpProjectCard::BrowserLocalProjectMenu);
    card->setVornDetailsState(scpProjectCard::MeshExport);
    panel().findChild<QAbstractButton*>("Cancel")->click();
    EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::BrowserLocalProjectMenu);
}

// One tap, one export of the open figure under the typed name; the mail
// program gets the archive under the name the member sees, a zip the
// outside tool reads.
TEST_F(ExportPanelTest, ARowTapMailsOneExportUnderTheTypedName)
{
    VX_REQUIRE_TOOL("unzip");
    mailtest::MailStandIn mail;
    workspace().startNewProject();
    DetailsExportMeshViewController& exporter = panel();
    exporter.exportFileName()->setText("robot.obj");
    QTest::mouseClick(exporter.cellForRow(DetailsExportMeshViewController::EmailFileRow), Qt::LeftButton);
    QStringList messages;
    ASSERT_TRUE(shelltest::followOverlays(
        *delegate, messages, [&] { return !mail.calls().isEmpty() && !delegate->alertOverlay(); }, 180000));
    EXPECT_EQ(messages, QStringList({"Preparing mesh for Email", "Export finished"}));
    ASSERT_EQ(mail.calls().size(), 1);
    const QStringList arguments = mail.calls().first();
    const qsizetype attach = arguments.indexOf("--attach");
    ASSERT_GE(attach, 0);
    ASSERT_LT(attach + 1, arguments.size());
    const QString attachment = arguments.at(attach + 1);
    EXPECT_EQ(QFileInfo(attachment).fileName(), "robot.zip");
    EXPECT_EQ(vxTest::runCommand("unzip -tq '" + attachment.toStdString() + "'").first, 0);
    QFile::remove(attachment);
    // The folder of its own, now empty.
    QDir().rmdir(QFileInfo(attachment).path());
}

}  // namespace
