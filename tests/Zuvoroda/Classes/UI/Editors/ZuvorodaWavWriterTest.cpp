/*
 * Feeds 16-bit samples to the WAV writer and judges the finished file from outside, through
 * Python's wave module, so the header is checked by a reader that shares no code with the writer.
 * The first two tests open, append and close in that order, and read the file once close() has
 * succeeded. The extreme values at both ends of the samples make a lost first or last sample, or
 * swapped bytes, show in the printed line. Running them needs /usr/bin/python3.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaWavWriter.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

/// What Python's own wave module reads from the file: channels, sample
/// width, rate, frames, and the first and last samples.
QString readWithPython(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, wave, struct\n"
                                 "w = wave.open(sys.argv[1])\n"
                                 "n = w.getnframes()\n"
                                 "data = w.readframes(n)\n"
                                 "s = struct.unpack('<%dh' % n, data)\n"
                                 "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), n, s[0], s[-1], "
                                 "w.getcomptype())\n"),
                  path});
    python.waitForFinished();
    // Error output is appended, so a Python traceback ends up in the failing comparison.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(python.readAllStandardError());
}

std::vector<std::int16_t> tone(int count)
{
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = std::int16_t(12000 * std::sin(i * 0.3));
    // front() and back() need at least one sample, so count must be 1 or more.
    samples.front() = -32768;
    samples.back() = 32767;
    return samples;
}

TEST(ZuvorodaWavWriter, FedSamplesMakeAMonoEightKilohertzSixteenBitFileThatPythonReads)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("clip.wav");
    ZuvorodaWavWriter writer;
    ASSERT_TRUE(writer.open(path));
    const std::vector<std::int16_t> samples = tone(12345);
    // In pieces, as an input delivers them, one as bytes.
    EXPECT_EQ(writer.append(samples.data(), 5000), 5000);
    QByteArray rest(reinterpret_cast<const char*>(samples.data() + 5000), 2 * 7345);
    // The extra byte makes 14691 bytes, which hold 7345 whole samples and one half; the half must
    // be neither counted nor written.
    EXPECT_EQ(writer.appendBytes(rest + '\x7f'), 7345);
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(QFileInfo(path).size(), ZuvorodaWavWriter::headerLength + 2 * 12345);
    EXPECT_EQ(readWithPython(path), QStringLiteral("1 2 8000 12345 -32768 32767 NONE"));
}

TEST(ZuvorodaWavWriter, StopsTakingSamplesAtTenSecondsAndStartsAfreshOnReopening)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("long.wav");
    ZuvorodaWavWriter writer;
    ASSERT_TRUE(writer.open(path));
    const std::vector<std::int16_t> samples = tone(50000);
    EXPECT_EQ(writer.append(samples.data(), 50000), 50000);
    EXPECT_FALSE(writer.isFull());
    // Ten seconds at 8000 samples a second are 80000; after the first 50000 there is room for
    // 30000.
    EXPECT_EQ(writer.append(samples.data(), 50000), 30000);
    EXPECT_TRUE(writer.isFull());
    EXPECT_EQ(writer.append(samples.data(), 1), 0);
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(readWithPython(path).startsWith(QStringLiteral("1 2 8000 80000 ")));

    // Reopening the same path must reset the count as well as the file, or the full writer would
    // refuse these samples.
    ASSERT_TRUE(writer.open(path));
    writer.append(samples.data(), 10);
    ASSERT_TRUE(writer.close());
    EXPECT_TRUE(readWithPython(path).startsWith(QStringLiteral("1 2 8000 10 ")));
}

TEST(ZuvorodaWavWriter, AFileThatCannotBeWrittenIsRefused)
{
    ZuvorodaWavWriter writer;
    EXPECT_FALSE(writer.open(QStringLiteral("/nonexistent-folder/clip.wav")));
    const std::int16_t sample = 1;
    EXPECT_EQ(writer.append(&sample, 1), 0);
}

}  // namespace
