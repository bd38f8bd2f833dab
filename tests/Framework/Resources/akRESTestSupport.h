// A fake image service and a service table holding a loader, for the tests
// of the resource libraries, the loader and the Lua resource files.
#pragma once

#include "Components/Base/OS/vxOSAppMain.h"
#include "Components/Image/akRESImageIO.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace restest {

inline vxString::IString wide(const std::string& text)
{
    return vxString::IString(text.c_str(), vxString::UTF8);
}

/// The prelude the build copies beside the test executable.
inline std::string packagedPrelude()
{
    return std::string(vxOS::AppMain::getInstance()->getRuntimeDirectory().asUTF8()) +
           "/Data/Resources/Resources/Resources.lua";
}

/// Puts the packaged prelude where a loader over `resourceRoot` looks for it.
inline void copyPrelude(const std::string& resourceRoot)
{
    std::filesystem::create_directories(resourceRoot + "/Resources");
    std::filesystem::copy_file(packagedPrelude(), resourceRoot + "/Resources/Resources.lua",
                               std::filesystem::copy_options::overwrite_existing);
}

/// Decodes every file as a 1 x 1 image and remembers the paths it was
/// asked for. An empty resource directory sends the loader to the resources
/// copied beside the test executable.
class FakeImageIO : public akRES::ImageIO {
public:
    explicit FakeImageIO(std::string resourceDirectory = "", std::string appSupportDirectory = "/support")
        : mResourceDirectory(std::move(resourceDirectory)), mAppSupportDirectory(std::move(appSupportDirectory))
    {
    }

    vx::Reference<vxImage::Image> load(const vxString::IString& path) override
    {
        loaded.push_back(path.asUTF8());
        return vx::Reference<vxImage::Image>(new vxImage::TypedImage<vxImage::Byte4>(new vxImage::Byte4[1], 1, 1));
    }
    vx::Reference<vxImage::Image> loadThumbnail(const vxString::IString& path) override { return load(path); }
    bool save(vx::Reference<vxImage::Image>, const vxString::IString&) override { return false; }
    vxString::IString getResourceDirectory() override { return wide(mResourceDirectory); }
    vxString::IString getDocumentsDirectory() override { return vxString::IString(); }
    vxString::IString getAppSupportDirectory() override { return wide(mAppSupportDirectory); }
    vxString::IString getTemporaryDirectory() override { return vxString::IString(); }
    vxString::IString getPrefsDirectory() override { return vxString::IString(); }
    void createPNGData(vx::Reference<vxImage::Image>, unsigned char*& data, unsigned int& size) override
    {
        data = nullptr;
        size = 0;
    }
    vx::Reference<vxImage::Image> readPNGData(const unsigned char*, unsigned int) override { return {}; }
    vx::Reference<vxImage::Image> readThumbnailPNGData(const unsigned char*, unsigned int) override { return {}; }

    std::vector<std::string> loaded;

private:
    std::string mResourceDirectory;
    std::string mAppSupportDirectory;
};

/// Makes `loader` the one service of akSupport::ci() while it lives.
class InstalledLoader {
public:
    explicit InstalledLoader(akRES::Loader& loader)
    {
        services.add(&loader);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return services; });
    }
    ~InstalledLoader() { akSupport::setCallInfoFunc(nullptr); }
    InstalledLoader(const InstalledLoader&) = delete;
    InstalledLoader& operator=(const InstalledLoader&) = delete;

    akSupport::CallInfo services;
};

}  // namespace restest
