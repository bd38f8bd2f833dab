/*
 * Runs scripts in two places: evaluate and run use the page's own engine, where state persists
 * between calls, while runOnMesh sends the prologue and the wrapped script to a separate process.
 * The constructor evaluates the prologue first, because the workers are built from its text and
 * its value.
 */
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"

#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/ZuvorodaLog.h"
#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"
#include "Zuvoroda/Client/ZuvorodaScriptWorkers.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

namespace {

// The text of the client's prologue; empty when it cannot be read.
QString prologueText()
{
    // When the file cannot be read, the page is still made, with an empty prologue.
    QFile file(Zuvoroda::resourcePath(QStringLiteral("prologue.js")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

ZuvorodaScriptEngine& ZuvorodaScriptEngine::shared()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Deleted with the application object; its workers end before its engine.
    static ZuvorodaScriptEngine* page = nullptr;
    if (!page) {
        // The post routine runs when the application object is destroyed; clearing the pointer
        // keeps a later call from using the deleted page.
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
    mPrologue = prologueText();
    ZuvorodaLog(__FILE__, __LINE__, QStringLiteral("exec prologue"));
    // Our own text, so it runs without the limit; its value reaches the
    // page's workers.
    const QJSValue hooks = mSandbox.engine().evaluate(mPrologue);
    mWorkers = std::make_unique<ZuvorodaScriptWorkers>(mSandbox, mPrologue, hooks);
}

// Defined here because the header only declares ZuvorodaScriptWorkers, and unique_ptr needs the
// whole type to delete it. mWorkers is declared last, so it is destroyed before the mSandbox it
// was given.
ZuvorodaScriptEngine::~ZuvorodaScriptEngine() = default;

QString ZuvorodaScriptEngine::evaluate(const QString& script)
{
    return run(script).text;
}

ZuvorodaScriptOutcome ZuvorodaScriptEngine::run(const QString& script)
{
    ZuvorodaScriptOutcome outcome = mSandbox.run(script);
    // Done after every run, whatever its outcome.
    mWorkers->takeRequests();
    return outcome;
}

ZuvorodaScriptAnswer ZuvorodaScriptEngine::runOnMesh(const QString& meshJSON, const QString& contextJSON,
                                                     const QString& script)
{
    // The prologue goes first because the runner evaluates the texts in turn in one engine; an
    // error in it becomes the answer. Of the page's sandbox only the time limit is used.
    return ZuvorodaScriptProcess::run(QStringList{mPrologue} + zuvorodaMeshWrappers(meshJSON, contextJSON, script),
                                      mSandbox.timeLimit(), mWorkers->memoryLimit());
}

std::unique_ptr<ZuvorodaScriptGeometry> ZuvorodaScriptEngine::takeMesh(std::uint64_t receipt)
{
    return mWorkers->takeMesh(receipt);
}

void ZuvorodaScriptEngine::setMemoryLimit(qint64 bytes)
{
    mWorkers->setMemoryLimit(bytes);
}
