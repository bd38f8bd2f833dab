// outputLuaFile: a library's images as a resource file. The text is one
// call of the prelude's ResourceLibrary:
//   ResourceLibrary
//   {
//       name = "UserTex",
//       type = "appSupport",
//
//       ImageLibrary
//       {
//           name = "",
//           Image{ name="a", file="a.png", thumbnail="a_thumb.png" },
//       },
//   }
#include "Framework/Resources/Lua/akRESLuaFile.h"

#include "Components/Base/OS/vxOSFileReplacement.h"

#include <string>

namespace akRES {

using vxString::CString;

namespace {

// The text as Lua's string.format("%q") quotes it, so that it reads back as
// itself whatever bytes it holds.
std::string quoted(const CString& text)
{
    std::string out = "\"";
    const char* bytes = text.asChar();
    for (CString::size_type i = 0; i < text.length(); ++i) {
        const char c = bytes[i];
        if (c == '"' || c == '\\' || c == '\n') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\0') {
            out += "\\000";
        } else {
            out += c;
        }
    }
    return out + '"';
}

const char* typeText(Library::Type type)
{
    switch (type) {
    case Library::kResource:
        return "resource";
    case Library::kAppSupport:
        return "appSupport";
    }
    return "unknown";
}

/// Lines at an indent, into an open file.
class Output {
public:
    explicit Output(vxOS::FileReplacement& file) : mFile(file) {}

    void line(int indent, const std::string& text)
    {
        const std::string whole = std::string(indent, ' ') + text + "\n";
        mFile.write(whole.data(), whole.size(), nullptr);
    }

private:
    vxOS::FileReplacement& mFile;
};

}  // namespace

bool outputLuaFile(const vxOS::Filename& path, const vx::Reference<Library>& library)
{
    // A write that fails part way must not leave a library file cut short:
    // the pictures it no longer lists would be lost to the user.
    vxOS::FileReplacement file(path.fullname());
    if (file.open().code() != 0)
        return false;
    Output out(file);
    out.line(0, "ResourceLibrary");
    out.line(0, "{");
    out.line(4, "name = " + quoted(library->name()) + ",");
    out.line(4, std::string("type = \"") + typeText(library->type()) + "\",");
    for (const auto& [libraryName, imageLibrary] : library->imageLibraries()) {
        out.line(4, "");
        out.line(4, "ImageLibrary");
        out.line(4, "{");
        out.line(8, "name = " + quoted(imageLibrary->name()) + ",");
        for (const auto& [imageName, image] : imageLibrary->images()) {
            std::string text = "Image{ name=" + quoted(image->name()) + ", file=" + quoted(image->fileName());
            if (image->thumbnailFileName().length() != 0)
                text += ", thumbnail=" + quoted(image->thumbnailFileName());
            out.line(8, text + " },");
        }
        out.line(4, "},");
    }
    out.line(0, "}");
    return file.failure().code() == 0 && file.commit().code() == 0;
}

}  // namespace akRES
