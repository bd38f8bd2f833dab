// libFuzzer entry over a Lua resource file: any bytes, run after the
// packaged prelude (the source tree's resources/Resources) in the reader's
// sandbox, must end in a library or a reported failure, never a crash, a
// leak, a hang or an outsized allocation.
//
// Input: the file's bytes. The test build replays tests/data/LuaResources/corpus.

#include "../akRESTestSupport.h"
#include "Framework/Resources/Lua/akRESLuaFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string inputPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/akRESLuaFuzzer." + std::to_string(getpid()) + ".lua";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string root = PLASMOR_SOURCE_DIR "/resources";
    static const std::string path = inputPath();
    if (!std::filesystem::exists(root + "/Resources/Resources.lua")) {
        std::fprintf(stderr, "no prelude in %s\n", root.c_str());
        std::abort();
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // Tighter than the application's, so that an input which runs until a
    // cap stops it costs the fuzzer and the corpus replay little.
    akRES::LuaLimits limits;
    limits.seconds = 0.25;
    limits.steps = 1'000'000;

    restest::FakeImageIO io(root);
    akRES::Loader loader(&io);
    restest::InstalledLoader installed(loader);
    loader.mergeLibrary(akRES::parseLuaFile(vxOS::Filename(restest::wide(path)), limits));
    std::remove(path.c_str());
    return 0;
}
