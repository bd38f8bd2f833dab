#include "Components/Base/PacketFile/ioPacketRegistry.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioPacketEOF.h"
#include "Components/Base/PacketFile/ioPacketString.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

struct ioPacketRegistry::Impl {
    vx::vector<ioPacketType*> byId;              // the type with id n at index n
    vx::map<std::string, ioPacketType*> byName;  // owns its types
    // The same types again, for lookup by name: a writer looks up the type
    // of every packet it starts, and the ordered map would build a string
    // (allocating for long names) and compare names down the tree. The
    // views point into the types' own names, which live as long as this.
    std::unordered_map<std::string_view, ioPacketType*> nameIndex;
    // The type last found by name: packets of one type often come in runs,
    // and one comparison then replaces hashing the name.
    ioPacketType* lastFound = nullptr;

    void addName(ioPacketType* type)
    {
        byName[type->getName()] = type;
        nameIndex.emplace(type->getName(), type);
    }

    void appendId(ioPacketType* type)
    {
        type->setId(byId.size());
        byId.push_back(type);
    }
};

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isValidName(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > std::size_t(ioPacketRegistry::kMaxNameLength))
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (isSpace(name[i]))
            return false;
    return true;
}

// One line of the list, "%d %s" with its line feed: the id (0 or more), then
// the name, which ends at the first white space. False for anything else.
bool parseLine(const char* line, int& id, std::string& name)
{
    const char* p = line;
    while (isSpace(*p))
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x7fffffff)
            return false;
    }
    id = int(value);
    if (!isSpace(*p))
        return false;
    while (isSpace(*p))
        ++p;
    const char* start = p;
    while (*p && !isSpace(*p))
        ++p;
    name.assign(start, p);
    return !name.empty() && name.size() <= std::size_t(ioPacketRegistry::kMaxNameLength);
}

// Room for 89 characters: ids of up to nine digits with the longest name.
constexpr int kLineSize = 90;

// False when the stream failed or the line has no line feed (too long, or
// the input ended inside it).
bool readListLine(ioBufferedStreamInput& in, char (&line)[kLineSize])
{
    in.readLine(line, kLineSize);
    if (in.getStatus() != ioBufferedStream::streamOk)
        return false;
    const std::size_t length = std::strlen(line);
    return length > 0 && line[length - 1] == '\n';
}

}  // namespace

ioPacketRegistry::ioPacketRegistry(bool forReading) : mImpl(std::make_unique<Impl>()), mForReading(forReading) {}

ioPacketRegistry::~ioPacketRegistry()
{
    for (auto& entry : mImpl->byName)
        delete entry.second;
}

void ioPacketRegistry::init()
{
    if (mInitialized)
        return;
    mInitialized = true;
    // A caller may have taken a built-in name already.
    for (ioPacketType* builtIn :
         {static_cast<ioPacketType*>(new ioPacketString), static_cast<ioPacketType*>(new ioPacketEOF)})
        if (!supportedType(builtIn))
            delete builtIn;
    registerAllTypes();
}

bool ioPacketRegistry::supportedType(ioPacketType* type)
{
    if (!type || !isValidName(type->getName()))
        return false;
    if (const ioPacketType* held = lookup(type->getName()))
        return held == type;
    mImpl->addName(type);
    if (!mForReading && type->getId() < 0)
        mImpl->appendId(type);
    return true;
}

ioPacketType* ioPacketRegistry::lookup(const char* name) const
{
    if (!name)
        return nullptr;
    ioPacketType*& last = mImpl->lastFound;
    if (last && std::strcmp(last->getName(), name) == 0)
        return last;
    auto found = mImpl->nameIndex.find(name);
    if (found == mImpl->nameIndex.end())
        return nullptr;
    last = found->second;
    return last;
}

ioPacketType* ioPacketRegistry::lookup(int id) const
{
    return id >= 0 && id < mImpl->byId.size() ? mImpl->byId[id] : nullptr;
}

int ioPacketRegistry::numIds() const
{
    return mImpl->byId.size();
}

void ioPacketRegistry::writeRegistry(ioBufferedStreamOutput& out, bool withTypes) const
{
    if (withTypes)
        for (int id = 0; id < mImpl->byId.size(); ++id)
            out.printf("%4d %s\n", id, mImpl->byId[id]->getName());
    out.writeString("@\n");
}

int ioPacketRegistry::readRegistry(ioBufferedStreamInput& in)
{
    char line[kLineSize];
    if (!readListLine(in, line))
        return 1;
    std::string name;
    for (int expected = 0; line[0] != '@'; ++expected) {
        int id = 0;
        if (!parseLine(line, id, name) || id != expected)
            return 1;
        ioPacketType* type = lookup(name.c_str());
        if (!type) {
            type = new ioPacketType(name.c_str());
            mImpl->addName(type);
        }
        if (type->getId() < 0 && mImpl->byId.size() == id)
            mImpl->appendId(type);
        // Anything else would send this line's packets to another type.
        if (type->getId() != id)
            return 1;
        if (!readListLine(in, line))
            return 1;
    }
    return 0;
}
