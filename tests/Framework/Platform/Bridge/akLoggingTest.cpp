/*
 * Checks that the screen logging category reports the start and the end of an animation, and that
 * following it leaves Qt's default animation driver in charge. The log is installed and emptied
 * before the following starts; an event filter on the application then notes which driver classes
 * receive timer events while two short animations run one after the other.
 */
#include "Framework/Platform/Bridge/akLogging.h"

#include "Framework/Platform/Bridge/akAppLog.h"
#include "akBridgeTestSupport.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The class of every animation driver that ticks.
class TickingDrivers : public QObject {
public:
    std::set<std::string> seen;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && qobject_cast<QAnimationDriver*>(receiver))
            seen.insert(receiver->metaObject()->className());
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }
};

QStringList screenMessages()
{
    QStringList told;
    for (const akAppLogLine& line : akAppLog::lines())
        if (line.facility == QLatin1String("plasmor.screen"))
            told << line.message;
    return told;
}

// The tests that drive the program wait on these messages for a screen at
// rest; the program they drive must animate as a user's does.
TEST(akLogging, TheScreenCategoryTellsOfAnimationsThatRunOnQtsOwnDriver)
{
    QLoggingCategory::setFilterRules(QStringLiteral("plasmor.screen.debug=true"));
    akAppLog::install();
    akAppLog::clear();
    akFollowScreenLogging();
    TickingDrivers drivers;
    QCoreApplication::instance()->installEventFilter(&drivers);
    for (int run = 0; run < 2; ++run) {
        QVariantAnimation animation;
        animation.setStartValue(0.0);
        animation.setEndValue(1.0);
        animation.setDuration(50);
        animation.start();
        // Each run adds two messages, so run 0 waits for 2 and run 1 for 4. The animation stays in
        // scope until its end has been told.
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return screenMessages().size() == 2 * (run + 1); }))
            << "run " << run << ": " << screenMessages().join(", ").toStdString();
    }
    // The filter and the rules hold for the whole process, so both are undone before the results
    // are checked.
    QCoreApplication::instance()->removeEventFilter(&drivers);
    QLoggingCategory::setFilterRules({});
    EXPECT_EQ(screenMessages(), QStringList({"animations running", "animations ended", "animations running",
                                             "animations ended"}));
    EXPECT_EQ(drivers.seen, std::set<std::string>({"QDefaultAnimationDriver"}));
}

}  // namespace
