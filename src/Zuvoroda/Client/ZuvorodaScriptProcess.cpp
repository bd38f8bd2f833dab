#include "Zuvoroda/Client/ZuvorodaScriptProcess.h"

#include "Components/Qt/Utilities/uiPlainText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The runner stops itself at the limit; the backstop, for a runner that
// never got to start its clock, allows for its start on a busy machine.
constexpr std::chrono::seconds kStartAllowance{5};

const char* const kRunnerName = "zuvorodaScriptRunner";

}  // namespace

QByteArray ZuvorodaScriptProcess::input(const QStringList& scripts)
{
    return QJsonDocument(QJsonArray::fromStringList(scripts)).toJson(QJsonDocument::Compact);
}

ZuvorodaScriptProcess::ZuvorodaScriptProcess(const QByteArray& input, std::chrono::milliseconds timeLimit,
                                             qint64 memoryLimit, Finished finished)
    : mTimeLimit(timeLimit), mFinished(std::move(finished))
{
    // The runner has nothing to say beyond its answer. The answer's room is
    // set aside at once, so that it is never copied to grow: its pages come
    // as the answer fills them.
    mAnswer.reserve(maxAnswer);
    mProcess->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(mProcess.get(), &QProcess::readyReadStandardOutput, [this] { read(); });
    QObject::connect(mProcess.get(), &QProcess::finished, [this] { conclude(); });
    QObject::connect(mProcess.get(), &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("Error: the script runner cannot start"));
    });
    mBackstop.setSingleShot(true);
    QObject::connect(&mBackstop, &QTimer::timeout, [this] { fail(zuvorodaStoppedError(mTimeLimit)); });
    mBackstop.start(backstop());
    mProcess->start(runnerPath(), {QString::number(timeLimit.count()), QString::number(memoryLimit)});
    if (mEnded)
        return;
    // Large input is handed to the pipe as it is, not copied.
    mProcess->write(input);
    mProcess->closeWriteChannel();
}

ZuvorodaScriptProcess::~ZuvorodaScriptProcess()
{
    mEnded = true;
    if (mProcess->state() == QProcess::NotRunning)
        return;
    // A killed runner ends at once, but the system takes a while to take a
    // large one down: its exit is not waited for here, and the process
    // object goes after it, or after its start failed: a runner still
    // starting may never have run.
    QProcess* process = mProcess.release();
    process->disconnect();
    QObject::connect(process, &QProcess::stateChanged, process, [process](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            process->deleteLater();
    });
    process->kill();
}

ZuvorodaScriptAnswer ZuvorodaScriptProcess::run(const QStringList& scripts, std::chrono::milliseconds timeLimit,
                                                qint64 memoryLimit)
{
    std::optional<ZuvorodaScriptAnswer> answer;
    ZuvorodaScriptProcess process(input(scripts), timeLimit, memoryLimit,
                                  [&answer](ZuvorodaScriptAnswer given) { answer = std::move(given); });
    // Waits on the runner only: no other event is handled meanwhile.
    if (!answer && !process.mProcess->waitForFinished(int(process.backstop().count())))
        process.fail(zuvorodaStoppedError(timeLimit));
    if (!answer)
        process.conclude();
    return std::move(*answer);
}

QString ZuvorodaScriptProcess::runnerPath()
{
    return QCoreApplication::applicationDirPath() + '/' + QLatin1String(kRunnerName);
}

void ZuvorodaScriptProcess::read()
{
    if (mEnded)
        return;
    // Taken as it arrives, and no more than an answer may be.
    const QByteArray piece = mProcess->readAllStandardOutput();
    if (mAnswer.size() + piece.size() > maxAnswer)
        fail(QStringLiteral("Error: the script's answer is larger than %1 MiB").arg(maxAnswer >> 20));
    else
        mAnswer += piece;
}

void ZuvorodaScriptProcess::conclude()
{
    read();
    if (mEnded)
        return;
    const bool exited = mProcess->state() == QProcess::NotRunning &&
                        mProcess->exitStatus() == QProcess::NormalExit && mProcess->exitCode() == 0;
    if (exited && mAnswer.startsWith("text\n")) {
        // Dropping the front moves no bytes: the answer is not copied.
        mAnswer.remove(0, 5);
        end({std::exchange(mAnswer, {}), QString()});
    } else if (exited && mAnswer.startsWith("error\n")) {
        // Only what an alert shows is made text: one code unit needs at most
        // four bytes.
        fail(uiAlertText(QString::fromUtf8(mAnswer.sliced(6, std::min<qsizetype>(mAnswer.size() - 6,
                                                                                  4 * (uiAlertTextLength + 1))))));
    } else {
        fail(QStringLiteral("Error: the script failed or ran out of memory"));
    }
}

void ZuvorodaScriptProcess::end(ZuvorodaScriptAnswer answer)
{
    if (mEnded)
        return;
    mEnded = true;
    mBackstop.stop();
    mAnswer.clear();
    if (mProcess->state() != QProcess::NotRunning)
        mProcess->kill();
    mFinished(std::move(answer));
}

std::chrono::milliseconds ZuvorodaScriptProcess::backstop() const
{
    return mTimeLimit + kStartAllowance;
}
