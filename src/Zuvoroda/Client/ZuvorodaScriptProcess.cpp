#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace {

// The runner stops itself at the limit; the backstop, for a runner that
// never got to start its clock, allows for its start on a busy machine.
constexpr std::chrono::seconds kStartAllowance{5};

const char* const kRunnerName = "zuvorodaScriptRunner";

}  // namespace

ZuvorodaScriptProcess::ZuvorodaScriptProcess(const QStringList& scripts, std::chrono::milliseconds timeLimit,
                                             qint64 memoryLimit, Finished finished)
    : mTimeLimit(timeLimit), mMemoryLimit(memoryLimit), mFinished(std::move(finished))
{
    // The runner has nothing to say beyond its answer.
    mProcess.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(&mProcess, &QProcess::readyReadStandardOutput, [this] { read(); });
    QObject::connect(&mProcess, &QProcess::finished, [this] { conclude(); });
    QObject::connect(&mProcess, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end({QString(), QStringLiteral("Error: the script runner cannot start")});
    });
    mBackstop.setSingleShot(true);
    QObject::connect(&mBackstop, &QTimer::timeout, [this] { end({QString(), zuvorodaStoppedError(mTimeLimit)}); });
    mBackstop.start(backstop());
    mProcess.start(runnerPath(), {QString::number(timeLimit.count()), QString::number(memoryLimit)});
    if (mEnded)
        return;
    mProcess.write(QJsonDocument(QJsonArray::fromStringList(scripts)).toJson(QJsonDocument::Compact));
    mProcess.closeWriteChannel();
}

ZuvorodaScriptProcess::~ZuvorodaScriptProcess()
{
    mEnded = true;
    if (mProcess.state() == QProcess::NotRunning)
        return;
    // A killed runner ends at once; only its exit is waited for.
    mProcess.kill();
    mProcess.waitForFinished();
}

ZuvorodaScriptOutcome ZuvorodaScriptProcess::run(const QStringList& scripts, std::chrono::milliseconds timeLimit,
                                                 qint64 memoryLimit)
{
    std::optional<ZuvorodaScriptOutcome> outcome;
    ZuvorodaScriptProcess process(scripts, timeLimit, memoryLimit,
                                  [&outcome](const ZuvorodaScriptOutcome& o) { outcome = o; });
    // Waits on the runner only: no other event is handled meanwhile.
    if (!outcome && !process.mProcess.waitForFinished(int(process.backstop().count())))
        process.end({QString(), zuvorodaStoppedError(timeLimit)});
    if (!outcome)
        process.conclude();
    return *outcome;
}

QString ZuvorodaScriptProcess::runnerPath()
{
    return QCoreApplication::applicationDirPath() + '/' + QLatin1String(kRunnerName);
}

void ZuvorodaScriptProcess::read()
{
    if (mEnded)
        return;
    // Taken as it arrives, and no more than a runner could hold.
    mAnswer += mProcess.readAllStandardOutput();
    if (mAnswer.size() > mMemoryLimit)
        end({QString(), QStringLiteral("Error: the script's answer is too large")});
}

void ZuvorodaScriptProcess::conclude()
{
    read();
    if (mEnded)
        return;
    ZuvorodaScriptOutcome outcome;
    const bool exited = mProcess.state() == QProcess::NotRunning && mProcess.exitStatus() == QProcess::NormalExit &&
                        mProcess.exitCode() == 0;
    if (exited && mAnswer.startsWith("text\n"))
        outcome.text = QString::fromUtf8(mAnswer.sliced(5));
    else if (exited && mAnswer.startsWith("error\n"))
        outcome.error = QString::fromUtf8(mAnswer.sliced(6));
    else
        outcome.error = QStringLiteral("Error: the script failed or ran out of memory");
    end(outcome);
}

void ZuvorodaScriptProcess::end(const ZuvorodaScriptOutcome& outcome)
{
    if (mEnded)
        return;
    mEnded = true;
    mBackstop.stop();
    mAnswer.clear();
    if (mProcess.state() != QProcess::NotRunning)
        mProcess.kill();
    mFinished(outcome);
}

std::chrono::milliseconds ZuvorodaScriptProcess::backstop() const
{
    return mTimeLimit + kStartAllowance;
}
