// ZuvorodaWavWriter, a voice clip's WAVE file: linear PCM, 8000 Hz, one
// channel, 16-bit little-endian samples, at most 10 seconds.
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>

class ZuvorodaWavWriter {
public:
    static constexpr int sampleRate = 8000;
    static constexpr int channels = 1;
    static constexpr int bitsPerSample = 16;
    static constexpr int maximumSeconds = 10;
    static constexpr std::int64_t maximumSamples = std::int64_t(sampleRate) * maximumSeconds;
    static constexpr int headerLength = 44;

    /// Closes an open file.
    ~ZuvorodaWavWriter();

    /// Starts a new file there, replacing any; false when it cannot be
    /// written.
    bool open(const QString& path);
    bool isOpen() const { return mFile.isOpen(); }
    /// Takes the samples that fit under the limit; answers how many.
    std::int64_t append(const std::int16_t* samples, std::int64_t count);
    /// Takes native 16-bit samples as bytes; an odd last byte is dropped.
    std::int64_t appendBytes(const QByteArray& bytes);
    bool isFull() const { return mSamples >= maximumSamples; }
    std::int64_t sampleCount() const { return mSamples; }
    /// Writes the lengths into the header and closes; false when any write
    /// failed.
    bool close();

private:
    bool writeHeader();

    QFile mFile;
    std::int64_t mSamples = 0;
    bool mFailed = false;
};
