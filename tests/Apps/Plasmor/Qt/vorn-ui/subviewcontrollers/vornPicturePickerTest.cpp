#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornPicturePicker.h"

#include "Framework/Platform/Window/akTestUserFolders.h"

#include <QApplication>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// Runs `answer` on the file dialog that the modal call coming next opens.
/// When none comes, the test fails, and every dialog shown is rejected so
/// that the call returns rather than waiting for ever.
void answerFileDialog(QObject* context, const std::function<void(QFileDialog&)>& answer)
{
    QTimer::singleShot(0, context, [answer] {
        const auto fileDialog = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); };
        if (QTest::qWaitFor([&] { return fileDialog() != nullptr; })) {
            answer(*fileDialog());
            return;
        }
        ADD_FAILURE() << "no file dialog came";
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
    });
}

// The file dialogs of pictures open in the user's pictures folder, made on a
// fresh home, and the window the screen shows in, a graphics view as the
// application's, has the keyboard again once the dialog has gone.
TEST(vornPicturePicker, TheDialogOpensInThePicturesFolderAndGivesTheKeyboardBack)
{
    for (const char* saveAs : {"Vexling.png", ""}) {
        SCOPED_TRACE(*saveAs ? "save" : "open");
        akTestUserFolders home;
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        ASSERT_TRUE(pictures.startsWith(home.path())) << pictures.toStdString();
        ASSERT_FALSE(QFileInfo::exists(pictures));
        QGraphicsView window(new QGraphicsScene);
        window.scene()->setParent(&window);
        auto* screen = new QWidget(nullptr, Qt::BypassGraphicsProxyWidget);
        screen->resize(400, 300);
        window.scene()->addWidget(screen);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        QString opened;
        answerFileDialog(&window, [&](QFileDialog& dialog) {
            opened = dialog.directory().absolutePath();
            if (*saveAs) {
                EXPECT_EQ(dialog.selectedFiles().value(0), QDir(pictures).filePath(saveAs));
            }
            dialog.reject();
        });
        EXPECT_EQ(vornAskForPictureFile(screen, "Photos", "Pictures (*.png)", QLatin1String(saveAs)), QString());
        EXPECT_EQ(opened, pictures);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "the keyboard back with the window";
    }
}

// Return answers the removal's question with "Cancel": the picture stays.
TEST(vornPicturePicker, ReturnKeepsThePicture)
{
    QWidget parent;
    parent.show();
    int removed = 0;
    vornConfirmPictureRemoval(&parent, "My Images", [&removed] { ++removed; });
    QPointer<QMessageBox> alert = parent.findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    EXPECT_EQ(alert->text(), "Remove image from My Images folder?");
    QTest::keyClick(alert, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(!alert || !alert->isVisible());
}

}  // namespace
