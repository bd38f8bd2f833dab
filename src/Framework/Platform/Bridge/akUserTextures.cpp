#include "Framework/Platform/Bridge/akUserTextures.h"

#include "Components/Base/OS/vxOSFile.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Resources/Lua/akRESLuaFile.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

using vxString::CString;
using vxString::IString;

/// One user library as the loader holds it, opened afresh for each call.
class UserTexturesLibrary {
public:
    explicit UserTexturesLibrary(const QString& name)
        : mName(asCString(name)), mLoader(*akSupport::ci().get<akRES::Loader>())
    {
        mLibrary = mLoader.getLibrary(mName);
        // No file is the normal state before the first picture: nothing to
        // read, and nothing for the reader to report.
        if (!mLibrary && QFile::exists(asQString(luaFilePath())))
            mLibrary = mLoader.parseLuaFile(vxOS::Filename(luaFilePath()));
        if (mLibrary && !mLibrary->imageLibraries().empty())
            mImageLibrary = mLibrary->imageLibraries().begin()->second;
    }

    const CString& name() const { return mName; }
    const vx::Reference<akRES::Library>& library() const { return mLibrary; }
    const vx::Reference<akRES::ImageLibrary>& imageLibrary() const { return mImageLibrary; }
    akRES::Loader& loader() const { return mLoader; }

    IString libraryDir() const
    {
        return vxOS::Filename::join(mLoader.getAppSupportDirectory(), IString(mName, vxString::UTF8));
    }
    IString luaFilePath() const
    {
        CString file(mName);
        file += ".lua";
        return vxOS::Filename::join(libraryDir(), IString(file, vxString::UTF8));
    }
    IString filePath(const CString& fileName) const
    {
        return vxOS::Filename::join(libraryDir(), IString(fileName, vxString::UTF8));
    }

    void createLibraryDir() const
    {
        vxOS::FileStatus status;
        if (vxOS::File::query(libraryDir(), status).code() == 0 && !status.exists)
            vxOS::File(libraryDir()).makeDirectory();
    }

    /// Starts an empty library in the loader; no file is written yet. A
    /// library file that is there but could not be read is first renamed
    /// beside it, since the next store would overwrite it and orphan the
    /// pictures it lists.
    void startLibrary()
    {
        keepUnreadableFileAside();
        mLibrary = createLibrary(nullptr);
        mImageLibrary = mLibrary->imageLibraries().begin()->second;
        mLoader.replaceLibrary(mLibrary);
    }

    /// Stores the image library as the library's new content, on disk and in
    /// the loader; after a failure both keep the old one.
    bool updateLibrary(const vx::Reference<akRES::ImageLibrary>& imageLibrary)
    {
        if (imageLibrary->images().empty()) {
            vxOS::File(luaFilePath()).deleteSelf(vxOS::File::kDeleteEntryOnly);
            if (mLibrary)
                mLoader.removeLibrary(mLibrary);
            mLibrary.reset();
            mImageLibrary.reset();
            return true;
        }
        vx::Reference<akRES::Library> library = createLibrary(imageLibrary);
        createLibraryDir();
        if (!akRES::outputLuaFile(vxOS::Filename(luaFilePath()), library))
            return false;
        mLoader.replaceLibrary(library);
        mLibrary = library;
        mImageLibrary = imageLibrary;
        return true;
    }

private:
    vx::Reference<akRES::Library> createLibrary(vx::Reference<akRES::ImageLibrary> imageLibrary) const
    {
        if (!imageLibrary)
            imageLibrary = new akRES::ImageLibrary(CString(), {});
        akRES::Library::ImageLibraryMap imageLibraries;
        imageLibraries[imageLibrary->name()] = imageLibrary;
        return new akRES::Library(mName, akRES::Library::kAppSupport, {}, imageLibraries, {}, {});
    }

    void keepUnreadableFileAside() const
    {
        const QString path = asQString(luaFilePath());
        if (!QFile::exists(path))
            return;
        QString aside = path + ".unreadable";
        for (int n = 2; QFile::exists(aside); ++n)
            aside = path + ".unreadable-" + QString::number(n);
        if (QFile::rename(path, aside))
            qWarning("The user texture library file %s could not be read; it was kept as %s", qUtf8Printable(path),
                     qUtf8Printable(aside));
        else
            qWarning("The user texture library file %s could not be read nor kept aside", qUtf8Printable(path));
    }

    CString mName;
    akRES::Loader& mLoader;
    vx::Reference<akRES::Library> mLibrary;
    vx::Reference<akRES::ImageLibrary> mImageLibrary;
};

/// The library's images in name order, without `left` and followed by
/// `added` when given.
vx::Reference<akRES::ImageLibrary> userTexturesImagesWith(const akRES::ImageLibrary& current, const akRES::Image* left,
                                                          const vx::Reference<akRES::Image>& added)
{
    vx::vector<vx::Reference<akRES::Image>> images;
    for (const auto& [name, image] : current.images())
        if (image.get() != left)
            images.push_back(image);
    if (added)
        images.push_back(added);
    return new akRES::ImageLibrary(current.name(), images);
}

}  // namespace

QStringList akUserTextures::getOtherTextureGroups()
{
    akContext call(akContext::Const);
    QStringList groups;
    const vx::Reference<akRES::Library> sculpt = akSupport::ci().get<akRES::Loader>()->getLibrary("Sculpt");
    if (!sculpt)
        return groups;
    for (const auto& [name, imageLibrary] : sculpt->imageLibraries())
        if (name.length() > 0 && name != "Stamps")
            groups.append(asQString(name));
    return groups;
}

std::optional<QList<akResourceImage>> akUserTextures::getResourceImages() const
{
    akContext call(akContext::Const);
    if (!UserTexturesLibrary(mLibraryName).library())
        return std::nullopt;
    return akResourceImage::getImagesFromResLib(mLibraryName, QString());
}

akResourceImage akUserTextures::addTexture(const QImage& picture, const QImage& thumbnail) const
{
    akContext call(akContext::Const);
    UserTexturesLibrary library(mLibraryName);
    if (!library.library())
        library.startLibrary();
    library.createLibraryDir();

    const auto& images = library.imageLibrary()->images();
    int number = 0;
    // An edited library file may name any number: past the largest one the
    // numbers stay there, and the UUIDs keep the names apart.
    if (!images.empty()) {
        const long long last = std::strtoll(std::prev(images.end())->first.asChar(), nullptr, 10);
        number = int(std::clamp<long long>(last, -1, INT_MAX - 1) + 1);
    }
    vxOS::Uuid uuid;
    uuid.generate();
    CString stem;
    stem.format("%06d-%s", number, uuid.asString().asChar());
    CString file(stem), thumbnailFile(stem);
    file += ".png";
    thumbnailFile += "-thumb.png";

    if (!picture.save(asQString(library.filePath(file)), "PNG") ||
        !thumbnail.save(asQString(library.filePath(thumbnailFile)), "PNG"))
        return akResourceImage(QString());
    vx::Reference<akRES::Image> image(new akRES::Image(CString(), stem, file, thumbnailFile));
    if (!library.updateLibrary(userTexturesImagesWith(*library.imageLibrary(), nullptr, image)))
        return akResourceImage(QString());
    return akResourceImage(asQString(akRES::Loader::getImageResourceName(library.name(), image)));
}

bool akUserTextures::isUserTexture(const QString& resourceName) const
{
    akContext call(akContext::Const);
    UserTexturesLibrary library(mLibraryName);
    return library.library() &&
           library.loader().getLibraryFromImageResourceName(asCString(resourceName)) == library.library();
}

void akUserTextures::deleteTexture(const QString& resourceName) const
{
    akContext call(akContext::Const);
    UserTexturesLibrary library(mLibraryName);
    const CString name = asCString(resourceName);
    if (!library.imageLibrary() || library.loader().getLibraryFromImageResourceName(name) != library.library())
        return;
    const vx::Reference<akRES::Image> image = library.loader().getImageFromImageResourceName(name);
    if (!image)
        return;
    // The library file is the user's to edit: its file names go through the
    // loader, which refuses those that lead out of the library's folder.
    const IString files[] = {library.loader().getImageFilename(name), library.loader().getImageThumbnailFilename(name)};
    if (!library.updateLibrary(userTexturesImagesWith(*library.imageLibrary(), image.get(), nullptr)))
        return;
    for (const IString& file : files)
        if (!file.isEmpty())
            vxOS::File(file).deleteSelf(vxOS::File::kDeleteEntryOnly);
}
