// ZuvorodaAudioRecorder, a voice clip recorded from the default audio input
// into a WAV file of our own writing, ending by itself at the time limit.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaWavWriter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAudioSource;
class QIODevice;

class ZuvorodaAudioRecorder : public QObject {
public:
    /// `finished` is told, once per recording, whether its file is whole:
    /// after `stop` and after the time limit alike.
    explicit ZuvorodaAudioRecorder(std::function<void(bool)> finished);
    ~ZuvorodaAudioRecorder() override;

    /// This machine offers an audio input.
    static bool isInputAvailable();

    /// Starts a clip in that file, from the default input when there is one;
    /// false when the file cannot be written.
    bool record(const QString& path);
    bool isRecording() const { return mWriter.isOpen(); }
    const QString& path() const { return mPath; }
    /// Takes the input's bytes: 16-bit samples in the machine's order. The
    /// clip ends once it holds the limit.
    void feed(const QByteArray& bytes);
    void stop();

private:
    void finish();

    std::function<void(bool)> mFinished;
    ZuvorodaWavWriter mWriter;
    QString mPath;
    QTimer mLimit;
    std::unique_ptr<QAudioSource> mSource;
    QIODevice* mInput = nullptr;
};
