#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Notes the process objects handed their deletion.
struct DeletedProcesses : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QProcess*>(watched))
            ++count;
        return false;
    }
};

}  // namespace

// A run dropped while its runner starts, whose runner then cannot start,
// leaves no process object behind, though no runner ever ran to take it.
TEST(ZuvorodaScriptProcess, ARunnerThatCannotStartAfterItsRunWentLeavesNothing)
{
    const zuvorodatest::ScriptRunnerAway away;
    DeletedProcesses deleted;
    QCoreApplication::instance()->installEventFilter(&deleted);
    bool told = false;
    auto run = std::make_unique<ZuvorodaScriptProcess>(ZuvorodaScriptProcess::input({"1"}), 1s,
                                                       ZuvorodaScriptProcess::defaultMemoryLimit,
                                                       [&told](ZuvorodaScriptAnswer) { told = true; });
    run.reset();
    EXPECT_TRUE(webtest::waitFor([&] { return deleted.count == 1; }));
    EXPECT_FALSE(told);
}
