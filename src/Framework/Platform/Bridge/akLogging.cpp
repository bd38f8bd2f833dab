#include "Framework/Platform/Bridge/akLogging.h"

#include "Framework/Support/akSupportDebug.h"

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QCoreApplication>

Q_LOGGING_CATEGORY(akLogApp, "plasmor.app", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogGL, "plasmor.gl", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogEngine, "plasmor.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogScreen, "plasmor.screen", QtInfoMsg)

namespace {

// Qt's own driver of the animations again, ticking as it does, which tells
// when it starts and stops.
class ScreenAnimationDriver : public QAnimationDriver {
public:
    explicit ScreenAnimationDriver(QObject* parent) : QAnimationDriver(parent)
    {
        connect(this, &QAnimationDriver::started, this, [this] {
            mTick.start(16, this);
            qCDebug(akLogScreen, "animations running");
        });
        connect(this, &QAnimationDriver::stopped, this, [this] {
            mTick.stop();
            qCDebug(akLogScreen, "animations ended");
        });
    }

protected:
    void timerEvent(QTimerEvent*) override { advance(); }

private:
    QBasicTimer mTick;
};

}  // namespace

void akFollowEngineLogging()
{
    if (akLogEngine().isDebugEnabled())
        akSupport::Debug::getInstance().setTracing(true);
}

void akFollowScreenLogging()
{
    static bool followed = false;
    if (followed || !akLogScreen().isDebugEnabled() || !QCoreApplication::instance())
        return;
    followed = true;
    (new ScreenAnimationDriver(QCoreApplication::instance()))->install();
}
