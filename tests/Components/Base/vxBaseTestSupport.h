// Fixtures the tests of every layer share: scratch folders, whole files, and
// streams over bytes in memory.
#pragma once

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/String/vxStringIString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace vxTest {

/// The text as UTF-8, for comparing with literals.
inline std::string utf8(const vxString::IString& text)
{
    return text.asUTF8();
}

/// The bytes of a file; empty when it cannot be read.
inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A fresh folder under $TMPDIR (else /tmp), removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() : root(make()) {}
    ~ScratchFolder()
    {
        // A test may have taken the owner's rights away to see a write fail.
        std::error_code ignored;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of a name inside the folder.
    std::string at(const std::string& name) const { return root + "/" + name; }
    vxString::IString path(const std::string& name) const
    {
        return vxString::IString(at(name).c_str(), vxString::UTF8);
    }

    void writeText(const std::string& name, const std::string& text) const
    {
        std::ofstream(at(name), std::ios::binary) << text;
    }
    std::string readText(const std::string& name) const { return fileBytes(at(name)); }
    bool exists(const std::string& name) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(at(name)));
    }

    const std::string root;

private:
    static std::string make()
    {
        const char* tmp = std::getenv("TMPDIR");
        const std::string parent = tmp && *tmp ? tmp : "/tmp";
        std::string pattern = parent + "/vxTest.XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder in " + parent + ": " + std::strerror(errno));
        return pattern;
    }
};

/// A fixture giving each test its own scratch folder.
class ScratchDirectory : public testing::Test, public ScratchFolder {};

/// Reads from `bytes` and appends writes to it; the end of the bytes is an
/// error with nothing read, as for the engine's memory stream.
class StringStream : public vxOS::IOStream {
public:
    explicit StringStream(std::string initial = {}) : bytes(std::move(initial)) {}

    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        unsigned long n = std::min<unsigned long>(count, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        offset += n;
        if (got)
            *got = n;
        return n == 0 ? vxUtil::Error(3, "EOF") : vxUtil::Error();
    }

    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override
    {
        bytes.append(static_cast<const char*>(data), count);
        if (put)
            *put = count;
        return vxUtil::Error();
    }

    std::string bytes;
    size_t offset = 0;
};

/// The bytes a memory stream holds; close it first, so its last block is trimmed.
inline std::string bytesOf(const vxOS::MemoryIOStream& stream)
{
    std::string bytes;
    for (const auto& block : stream.getBlocks())
        bytes.append(block->getData(), block->getSize());
    return bytes;
}

/// A memory stream open for reading a copy of `bytes`, cut into blocks of `blockSize`.
class MemoryInput : public vxOS::MemoryIOStream {
public:
    explicit MemoryInput(const std::string& bytes, unsigned long blockSize = 4096) : MemoryIOStream(blockSize, nullptr)
    {
        setBlocks(bytes.data(), bytes.size());
        openForRead();
    }
};

}  // namespace vxTest
