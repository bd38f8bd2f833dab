/*
 * Builds copying, moving and recursive deletion out of the basic operations of a transport, such
 * as open, read, write and readDir. Copying a directory makes the destination and then copies each
 * entry through new File objects, which lead back into a transport's copyTo for files and
 * subdirectories alike; recursive deletion descends in the same way through File::deleteSelf. Both
 * ends must be closed before a copy, since copying a file opens and closes them itself.
 */
#include "Components/Base/OS/vxOSFileTransport.h"

#include "Components/Base/OS/vxOSFile.h"

namespace vxOS {

namespace {

// Following these two names would make a recursive copy or delete revisit its own directory or
// climb into the parent.
bool isDotEntry(const vxString::IString& name)
{
    return name == vxString::IString(L".") || name == vxString::IString(L"..");
}

// The first failure wins.
void keepFirst(vxUtil::Error& result, const vxUtil::Error& error)
{
    if (result.code() == 0 && error.code() != 0)
        result = error;
}

}  // namespace

vxString::IString FileTransport::directoryText() const
{
    vxString::IString text = getFullName();
    const wchar_t separator = getSeparator();
    // With '/' as the separator, "/tmp/a" becomes "/tmp/a/" while "/" stays as it is, so an entry
    // name can be appended directly.
    if (text.isEmpty() || text[text.length() - 1] != separator)
        text.append(separator);
    return text;
}

vxUtil::Error FileTransport::copyTo(FileTransport& destination)
{
    if (isOpen() || destination.isOpen())
        return File::getError(9);
    if (getFullName() == destination.getFullName())
        return File::getError(7);  // a file is never copied onto itself

    if (isDirectory()) {
        vxUtil::Error made = destination.makeDirectory();
        // Code 2, for an entry that exists already, is accepted so that a tree can be copied into
        // an existing directory; recreateDirStructure then checks that it is one.
        if (made.code() != 0 && made.code() != 2)
            return made;
        return recreateDirStructure(destination, false);
    }
    return copyFileContent(destination);
}

vxUtil::Error FileTransport::copyFileContent(FileTransport& destination)
{
    // The source is opened first, so a source that cannot be read leaves an
    // existing destination untouched.
    vxUtil::Error opened = open(6);  // read, binary
    if (opened.code() != 0)
        return opened;
    if (destination.open(0x28).code() != 0) {  // write, binary
        close();
        return File::getError(4);
    }

    vxUtil::Error result;
    char buffer[4096];
    for (;;) {
        unsigned long got = 0;
        vxUtil::Error read = this->read(buffer, sizeof buffer, &got);
        // The end of the file may be reported together with the last bytes, so the loop writes
        // what it got before it stops.
        const bool atEnd = read.code() == 3;
        if (read.code() != 0 && !atEnd) {
            result = read;
            break;
        }
        if (got > 0) {
            vxUtil::Error written = destination.write(buffer, got, nullptr);
            if (written.code() != 0) {
                result = written;
                break;
            }
        }
        if (atEnd)
            break;
    }
    // Both files are closed however the loop ended; a close failure is reported only when nothing
    // failed before it.
    keepFirst(result, close());
    keepFirst(result, destination.close());
    return result;
}

vxUtil::Error FileTransport::recreateDirStructure(FileTransport& destination, bool deleteSource)
{
    if (!isDirectory() || !destination.isDirectory())
        return File::getError(10);
    vx::vector<vxString::IString> names;
    vxUtil::Error result = readDir(names, false);
    if (result.code() != 0)
        return result;

    const vxString::IString from = directoryText();
    const vxString::IString to = destination.directoryText();
    for (const vxString::IString& name : names) {
        if (isDotEntry(name))
            continue;
        File source(from + name);
        File target(to + name);
        vxUtil::Error copied = source.copyTo(target);
        if (copied.code() == 0 && deleteSource)
            copied = source.deleteSelf(File::kDeleteEntryOnly);
        // A failed entry does not stop the rest, and the caller gets the first failure.
        keepFirst(result, copied);
    }
    return result;
}

vxUtil::Error FileTransport::moveTo(FileTransport& destination)
{
    if (isOpen())
        return File::getError(9);
    if (getFullName() == destination.getFullName())
        return File::getError(7);
    vxUtil::Error copied = copyTo(destination);
    // Any failure reported by the copy leaves the source undeleted.
    if (copied.code() != 0)
        return copied;
    return deleteSelf();
}

vxUtil::Error FileTransport::recursiveDeleteSelf()
{
    vx::vector<vxString::IString> names;
    vxUtil::Error listed = readDir(names, false);
    if (listed.code() != 0)
        return listed;
    const vxString::IString directory = directoryText();
    // A failed entry shows in the directory's own delete, which then finds it
    // not empty.
    for (const vxString::IString& name : names) {
        // The flag 0x80 lacks the kDeleteEntryOnly bit (0x80 & 0x40 is 0), so a subdirectory is
        // emptied in turn before its own delete.
        if (!isDotEntry(name))
            File(directory + name).deleteSelf(0x80);
    }
    return deleteSelf();
}

}  // namespace vxOS
