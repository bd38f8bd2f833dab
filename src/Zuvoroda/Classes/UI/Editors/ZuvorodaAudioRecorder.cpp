/*
 * Records a clip by passing the input's bytes to a WAV writer. `record` opens the file, arms a
 * single-shot timer and starts the source, whose bytes arrive through `feed`. `stop`, the timer
 * and a full writer all end in `finish`, which closes the file and tells the callback. Whether the
 * writer is open is the only recording state.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaAudioRecorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

ZuvorodaAudioRecorder::ZuvorodaAudioRecorder(std::function<void(bool)> finished) : mFinished(std::move(finished))
{
    mLimit.setSingleShot(true);
    connect(&mLimit, &QTimer::timeout, this, [this] { finish(); });
}

ZuvorodaAudioRecorder::~ZuvorodaAudioRecorder()
{
    // The callback is not told of a clip cut short by destruction.
    if (mSource)
        mSource->stop();
}

bool ZuvorodaAudioRecorder::isInputAvailable()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool ZuvorodaAudioRecorder::record(const QString& path)
{
    // A clip still running is finished and reported before its path is replaced.
    stop();
    mPath = path;
    if (!mWriter.open(path))
        return false;
    mLimit.start(ZuvorodaWavWriter::maximumSeconds * 1000);
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    // Without an input the clip still runs, fed only through `feed`, until a stop or the limit.
    if (device.isNull())
        return true;
    QAudioFormat format;
    format.setSampleRate(ZuvorodaWavWriter::sampleRate);
    format.setChannelCount(ZuvorodaWavWriter::channels);
    format.setSampleFormat(QAudioFormat::Int16);
    mSource = std::make_unique<QAudioSource>(device, format);
    mInput = mSource->start();
    if (mInput)
        connect(mInput, &QIODevice::readyRead, this, [this] { feed(mInput->readAll()); });
    return true;
}

void ZuvorodaAudioRecorder::feed(const QByteArray& bytes)
{
    // Bytes arriving after the end are dropped.
    if (!isRecording())
        return;
    mWriter.appendBytes(bytes);
    if (mWriter.isFull())
        finish();
}

void ZuvorodaAudioRecorder::stop()
{
    if (isRecording())
        finish();
}

void ZuvorodaAudioRecorder::finish()
{
    mLimit.stop();
    if (mSource) {
        // The source goes once this call has returned: it may be the one
        // whose bytes ended the clip.
        mSource->stop();
        mSource.release()->deleteLater();
        mInput = nullptr;
    }
    const bool whole = mWriter.close();
    if (mFinished)
        mFinished(whole);
}
