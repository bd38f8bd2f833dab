// libFuzzer entry over a property file: any bytes, run as Properties.lua
// after the packaged prelude (the source tree's resources/Resources) in the
// sandbox of the Lua resource files, must end in a property set or a
// reported failure, never a crash, a leak, a hang or an outsized allocation.
//
// Input: the file's bytes. The test build replays tests/data/PropertyFiles/corpus.

#include "Framework/Resources/akRESTestSupport.h"
#include "Framework/UI/akUIPropertyReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A resource folder of its own: the packaged prelude and a UI folder for
// the input.
std::string propertyFuzzRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string root =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/akUIPropertyFileFuzzer." + std::to_string(getpid());
    std::filesystem::create_directories(root + "/UI");
    std::filesystem::create_directories(root + "/Resources");
    std::filesystem::copy_file(PLASMOR_SOURCE_DIR "/resources/Resources/Resources.lua",
                               root + "/Resources/Resources.lua",
                               std::filesystem::copy_options::overwrite_existing);
    return root;
}

struct PropertyFuzzFolder {
    PropertyFuzzFolder() : root(propertyFuzzRoot()) {}
    ~PropertyFuzzFolder() { std::filesystem::remove_all(root); }
    std::string root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const PropertyFuzzFolder folder;
    std::FILE* file = std::fopen((folder.root + "/UI/Properties.lua").c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    akRES::LuaLimits limits;
    limits.seconds = 0.25;
    limits.steps = 1'000'000;

    restest::FakeImageIO io(folder.root);
    akRES::Loader loader(&io);
    restest::InstalledLoader installed(loader);
    akUI::readProperties(L"Properties.lua", limits);
    return 0;
}
