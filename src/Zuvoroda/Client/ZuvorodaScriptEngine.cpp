#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"

#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"

#include <QCoreApplication>
#include <QThread>

ZuvorodaScriptEngine& ZuvorodaScriptEngine::shared()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Deleted with the application object; its workers end before its engine.
    static ZuvorodaScriptEngine* page = nullptr;
    if (!page) {
        page = new ZuvorodaScriptEngine;
        qAddPostRoutine([] {
            delete page;
            page = nullptr;
        });
    }
    return *page;
}

ZuvorodaScriptEngine::ZuvorodaScriptEngine() : mSandbox(ZuvorodaScriptSandbox::defaultTimeLimit)
{
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("load prologue"));
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("bidule"));
    const QString prologue = zuvorodaPrologue();
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("exec prologue"));
    // Our own text, so it runs without the limit; its value is the list the
    // page's workers queue their requests in.
    QJSValue requests = mSandbox.engine().evaluate(prologue);
    mWorkers = std::make_unique<ZuvorodaScriptWorkers>(mSandbox, prologue, std::move(requests));
}

ZuvorodaScriptEngine::~ZuvorodaScriptEngine() = default;

QString ZuvorodaScriptEngine::evaluate(const QString& script)
{
    return run(script).text;
}

ZuvorodaScriptOutcome ZuvorodaScriptEngine::run(const QString& script)
{
    ZuvorodaScriptOutcome outcome = mSandbox.run(script);
    mWorkers->takeRequests();
    return outcome;
}

ZuvorodaScriptOutcome ZuvorodaScriptEngine::runOnMesh(const QString& meshJSON, const QString& contextJSON,
                                                      const QString& script)
{
    ZuvorodaScriptOutcome outcome = mSandbox.runOnMesh(meshJSON, contextJSON, script);
    mWorkers->takeRequests();
    return outcome;
}
