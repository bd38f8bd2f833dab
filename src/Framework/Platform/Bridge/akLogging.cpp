#include "Framework/Platform/Bridge/akLogging.h"

#include "Framework/Support/akSupportDebug.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>

Q_LOGGING_CATEGORY(akLogApp, "plasmor.app", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogGL, "plasmor.gl", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogEngine, "plasmor.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(akLogScreen, "plasmor.screen", QtInfoMsg)

namespace {

// Tells when the thread's animations begin to run and when the last has
// ended, from Qt's own driver of them, which stays as users have it: the
// driver is found as its first tick arrives and followed from then on.
class AnimationWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            if (auto* driver = qobject_cast<QAnimationDriver*>(receiver))
                follow(*driver);
        return false;
    }

private:
    void follow(const QAnimationDriver& driver)
    {
        QCoreApplication::instance()->removeEventFilter(this);
        qCDebug(akLogScreen, "animations running");
        connect(&driver, &QAnimationDriver::started, this, [] { qCDebug(akLogScreen, "animations running"); });
        connect(&driver, &QAnimationDriver::stopped, this, [] { qCDebug(akLogScreen, "animations ended"); });
    }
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
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new AnimationWatch(application));
}
