#include "Zuvoroda/Classes/UI/Editors/EditorsTestSupport.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Classes/UI/Editors/AudioRecord.h"
#include "Zuvoroda/Client/Zuvoroda.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>

namespace editorstest {

void EditorsTest::SetUp()
{
    ClientTest::SetUp();
    Zuvoroda::singleton().setServer(QString::fromStdString(service.host()));
    QDir(AudioRecord::audioDocumentDirectory()).removeRecursively();
    QDir(AudioRecord::cacheDirectory()).removeRecursively();
    window = std::make_unique<QWidget>();
    window->resize(768, 1024);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void EditorsTest::TearDown()
{
    takeAlerts();
    window.reset();
    ClientTest::TearDown();
}

void EditorsTest::showOnStack(QWidget* screen)
{
    stack = new uiNavigationController(screen);
    stack->present(window.get(), false);
    QTest::qWait(0);
}

std::vector<webtest::Request> EditorsTest::requestsOf(const std::string& method, const std::string& path)
{
    std::vector<webtest::Request> found;
    for (const webtest::Request& request : service.web().requests())
        if (request.method == method && request.path == path)
            found.push_back(request);
    return found;
}

bool EditorsTest::waitForAlert(const QString& title, const QString& message)
{
    return QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() &&
                                                                    box->windowTitle() == title &&
                                                                    (message.isEmpty() || box->text() == message))
                    return true;
            return false;
        },
        10000);
}

void EditorsTest::savePicture(const QString& name) const
{
    const QByteArray folder = qgetenv("PLASMOR_PICTURES");
    if (!folder.isEmpty())
        window->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

}  // namespace editorstest
