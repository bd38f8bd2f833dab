/*
 * Streams 16-bit samples into a WAVE file whose length is known only at the end. Opening writes a
 * header for zero samples, which reserves its 44 bytes; appended samples follow it and are
 * counted; closing rewrites the header in place with the final lengths. A failed write sets a flag
 * that lasts until the next open and decides what closing returns.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaWavWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void put16(QByteArray& out, std::uint16_t value)
{
    const std::uint16_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& out, std::uint32_t value)
{
    const std::uint32_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

}  // namespace

ZuvorodaWavWriter::~ZuvorodaWavWriter()
{
    if (isOpen())
        close();
}

bool ZuvorodaWavWriter::open(const QString& path)
{
    if (isOpen())
        close();
    mFile.setFileName(path);
    mSamples = 0;
    mFailed = false;
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return writeHeader();
}

bool ZuvorodaWavWriter::writeHeader()
{
    // One channel of 16 bits makes 2 bytes per sample, so a full clip of 80000 samples gives
    // 160000 here and 160036 as the RIFF length, which leaves out its own first 8 bytes.
    const std::uint32_t dataLength = std::uint32_t(mSamples * channels * bitsPerSample / 8);
    QByteArray header;
    header.append("RIFF");
    put32(header, headerLength - 8 + dataLength);
    header.append("WAVEfmt ");
    put32(header, 16);
    put16(header, 1);  // linear PCM
    put16(header, channels);
    put32(header, sampleRate);
    put32(header, sampleRate * channels * bitsPerSample / 8);
    put16(header, channels * bitsPerSample / 8);
    put16(header, bitsPerSample);
    header.append("data");
    put32(header, dataLength);
    // Writing from position 0 replaces an earlier header of the same size and, after open(),
    // leaves the position at 44 for the first samples.
    if (!mFile.seek(0) || mFile.write(header) != header.size())
        mFailed = true;
    return !mFailed;
}

std::int64_t ZuvorodaWavWriter::append(const std::int16_t* samples, std::int64_t count)
{
    if (!isOpen() || count <= 0)
        return 0;
    // With 79990 samples held and 100 offered, 10 are taken and the rest are ignored.
    const std::int64_t taken = std::min(count, maximumSamples - mSamples);
    if (taken <= 0)
        return 0;
    QByteArray bytes(taken * 2, Qt::Uninitialized);
    for (std::int64_t i = 0; i < taken; ++i)
        qToLittleEndian<std::int16_t>(samples[i], bytes.data() + 2 * i);
    if (mFile.write(bytes) != bytes.size())
        mFailed = true;
    mSamples += taken;
    return taken;
}

std::int64_t ZuvorodaWavWriter::appendBytes(const QByteArray& bytes)
{
    // The copy gives append() properly aligned samples, which a byte array's data need not be.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return append(samples.data(), std::int64_t(samples.size()));
}

bool ZuvorodaWavWriter::close()
{
    if (!isOpen())
        return false;
    writeHeader();
    mFile.close();
    return !mFailed;
}
