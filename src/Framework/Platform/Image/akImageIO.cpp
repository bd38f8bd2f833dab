/*
 * Loads pictures from disk and answers where the application keeps its folders. A load gathers the
 * whole file in memory under a size bound and picks the PNG or JPEG reader by the leading bytes;
 * EXR files go by their suffix to a loader of their own. Both readers end in decodeWhole, once
 * akPictureDecode has given them a header. The cost queries read that same header but decode no
 * pixels.
 */
#include "Framework/Platform/Image/akImageIO.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSOpenRegularFile.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Image/exr/vxImageLoadEXR.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No picture the application reads comes near this; anything larger is
// not read at all.
constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;
static_assert(kMaxFileBytes <= UINT_MAX, "the PNG decoder takes 32-bit sizes");

// The file's bytes, gathered as they arrive; false when it cannot be read,
// is no regular file or holds more than kMaxFileBytes.
bool readFile(const char* name, std::vector<unsigned char>& bytes)
{
    const int descriptor = vxOS::openRegularFile(name);
    if (descriptor < 0)
        return false;
    // From here the stream owns the descriptor and closes it on every return. A failed fdopen
    // leaves the descriptor open, hence the close by hand below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(descriptor, "rb"), std::fclose);
    if (!file) {
        ::close(descriptor);
        return false;
    }
    unsigned char chunk[1 << 16];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) {
        // The size is not asked for beforehand, so a file that grows while it is read is still
        // bounded. bytes.size() never passes the bound, so the subtraction cannot wrap: with 10
        // bytes of room, a chunk of 11 is refused before it is stored.
        if (n > kMaxFileBytes - bytes.size())
            return false;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread answers 0 both at the end and on an error, and ferror tells them apart. An empty file
    // gives true with no bytes, which no decoder then accepts.
    return !std::ferror(file.get());
}

bool startsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> signature)
{
    // The size comes first, since std::equal would read past the end of a file shorter than the
    // signature.
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    // getpwuid_r answers 0 for a user without an entry too, leaving found null. pw_dir points into
    // buffer, so it is copied into the returned string before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

// The application's folder in an XDG base directory: the variable's value
// when it is an absolute path, else the default under the home folder.
vxString::IString applicationFolder(const char* variable, const char* defaultUnderHome)
{
    const char* value = std::getenv(variable);
    // With the variable unset and HOME at /home/u, ".local/share" leads to
    // /home/u/.local/share/Plasmor.
    const std::string base = value && value[0] == '/' ? value : homeDirectory() + "/" + defaultUnderHome;
    return vxOS::Filename::join(vxString::IString(base.c_str(), vxString::UTF8), L"Plasmor");
}

// Creates the folder and any missing parent with mode 0700, as the XDG rules
// ask; folders that exist keep theirs.
void makeFolders(const std::string& path)
{
    // One level a pass: /a/b makes /a, then the whole path, as find answers npos and substr takes
    // everything. Starting at 1 skips the leading slash. The result of mkdir is ignored, because
    // it fails for folders that exist; other failures go unreported as well.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        mkdir(path.substr(0, end).c_str(), 0700);
        if (end == std::string::npos)
            return;
    }
}

}  // namespace

vx::Reference<vxImage::Image> akImageIO::load(const vxString::IString& path)
{
    const std::string name = path.asUTF8();
    if (vxOS::Filename(path).baseSuffix() == vxString::IString(L"exr")) {
        try {
            return vxImage::loadEXR(name.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "akImageIO: cannot load the EXR file %s: %s\n", name.c_str(), e.what());
            return {};
        }
    }
    std::vector<unsigned char> bytes;
    if (!readFile(name.c_str(), bytes))
        return {};
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
        return readPNG(bytes.data(), static_cast<unsigned int>(bytes.size()));
    if (startsWith(bytes, {0xff, 0xd8, 0xff}))
        return readJPEG(bytes.data(), bytes.size());
    return {};
}

vx::Reference<vxImage::Image> akImageIO::loadThumbnail(const vxString::IString& path)
{
    std::vector<unsigned char> bytes;
    if (!readFile(path.asUTF8(), bytes))
        return {};
    // No signature test is needed here: readPNG gives null when the header is not a PNG's.
    return readPNG(bytes.data(), static_cast<unsigned int>(bytes.size()), MaxThumbnailDimension);
}

bool akImageIO::save(vx::Reference<vxImage::Image>, const vxString::IString&)
{
    return false;
}

vxString::IString akImageIO::getDocumentsDirectory()
{
    return getAppSupportDirectory();
}

vxString::IString akImageIO::getAppSupportDirectory()
{
    return applicationFolder("XDG_DATA_HOME", ".local/share");
}

vxString::IString akImageIO::getTemporaryDirectory()
{
    return vxOS::getTempDirectory().fullname();
}

vxString::IString akImageIO::getPrefsDirectory()
{
    const vxString::IString folder = applicationFolder("XDG_CONFIG_HOME", ".config");
    makeFolders(folder.asUTF8());
    return folder;
}

std::optional<akImageIO::DecodeCost> akImageIO::decodeCost(const unsigned char* data, std::size_t size,
                                                          akPictureDecode::Format format)
{
    const auto header = akPictureDecode::readHeader(data, size, MaxDimension);
    if (!header || header->format != format)
        return std::nullopt;
    // Four bytes a pixel plus the coefficients: a 1000 x 500 PNG costs 2000000 bytes. The
    // coefficients are already part of the total, so a caller must not add them again.
    return DecodeCost{header->width, header->height,
                      std::uint64_t(header->width) * std::uint64_t(header->height) * 4 + header->coefficientBytes,
                      header->coefficientBytes};
}

vx::Reference<vxImage::Image> akImageIO::decodeWhole(const unsigned char* data, std::size_t size,
                                                     const akPictureDecode::Header& header,
                                                     const std::atomic<bool>* stop)
{
    const std::size_t width = std::size_t(header.width), height = std::size_t(header.height);
    // A header alone can ask for up to 1 GiB here, so short memory gives null instead of an
    // exception.
    std::unique_ptr<vxImage::Byte4[]> pixels(new (std::nothrow) vxImage::Byte4[width * height]);
    if (!pixels)
        return {};
    // The last row first, walked backwards.
    auto* lastRow = reinterpret_cast<unsigned char*>(pixels.get() + (height - 1) * width);
    // For 3 x 2 pixels lastRow is 12 bytes in and the stride is -12, so the decoder's top row
    // lands second and its next row at the start. The width is made signed before it is negated;
    // an unsigned one would wrap.
    if (!akPictureDecode::decode(data, size, header, header.width, header.height, lastRow, -std::ptrdiff_t(width) * 4,
                                 stop))
        return {};
    // Until this point the unique_ptr frees the partly written pixels of a failed decode;
    // release() hands them on to the image.
    return vx::Reference<vxImage::Image>(new vxImage::ImageRGBA(pixels.release(), header.width, header.height));
}
