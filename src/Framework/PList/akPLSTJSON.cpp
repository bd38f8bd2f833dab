#include "Framework/PList/akPLSTJSON.h"

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/OS/vxOSOStream.h"
#include "Components/Base/Root/vxUTF8.h"
#include "Framework/PList/akPLSTView.h"

#include <cmath>

namespace akPLST {

namespace {

// The printer's layout state. Spacing depends on the token written last and
// on the innermost open container: a comma after a container, or between
// Dictionary entries, starts a new line.
class Output {
public:
    enum Token { kNone, kOpenBrace, kCloseBrace, kOpenBracket, kCloseBracket, kComma, kColon };

    explicit Output(vxOS::OStream& stream) : mStream(stream) {}

    void token(Token token);
    void item(const Item* item);

private:
    void setIndent(int indent);
    void newLine();
    void text(const vxString::CString& value);
    void number(double value);

    vxOS::OStream& mStream;
    Token mLast = kNone;
    int mIndent = 0;
    vxString::CString mIndentText;
    vx::vector<Token> mOpen;
};

void Output::setIndent(int indent)
{
    mIndent = indent;
    mIndentText = vxString::CString(static_cast<vxString::CString::size_type>(indent), ' ');
}

void Output::newLine()
{
    mStream << '\n' << mIndentText;
}

void Output::token(Token token)
{
    switch (token) {
    case kOpenBrace:
        mStream << '{';
        setIndent(mIndent + 4);
        newLine();
        mOpen.push_back(token);
        break;
    case kCloseBrace:
        setIndent(mIndent - 4);
        newLine();
        mStream << '}';
        mOpen.pop_back();
        break;
    case kOpenBracket:
        mStream << '[';
        mOpen.push_back(token);
        break;
    case kCloseBracket:
        mStream << ']';
        mOpen.pop_back();
        break;
    case kComma:
        mStream << ',';
        if (mLast == kCloseBrace || mLast == kCloseBracket || mOpen.back() == kOpenBrace)
            newLine();
        else
            mStream << ' ';
        break;
    case kColon:
        mStream << ':' << ' ';
        break;
    case kNone:
        break;
    }
    mLast = token;
}

// A JSON string: the text up to its first zero byte, with quotes, backslashes
// and control characters escaped and invalid UTF-8 replaced.
void Output::text(const vxString::CString& value)
{
    mStream << '"';
    const char* p = value.asChar();
    while (*p) {
        const auto byte = static_cast<unsigned char>(*p);
        wchar_t c;
        const int length = vx::utf8Decode(p, c);
        if (byte == '"' || byte == '\\')
            mStream << '\\' << static_cast<char>(byte);
        else if (byte == '\n')
            mStream << '\\' << 'n';
        else if (byte == '\t')
            mStream << '\\' << 't';
        else if (byte == '\r')
            mStream << '\\' << 'r';
        else if (byte < 0x20)
            mStream.format("\\u%04x", byte);
        else if (length == 0)
            mStream << vxString::CString("\\ufffd");
        else
            mStream << vxString::CString(p, static_cast<vxString::CString::size_type>(length));
        p += length == 0 ? 1 : length;
    }
    mStream << '"';
}

void Output::number(double value)
{
    if (std::isfinite(value))
        mStream.format("%g", value);
    else
        mStream << vxString::CString("null");
}

void Output::item(const Item* item)
{
    if (!item) {
        mStream << vxString::CString("null");
        return;
    }
    switch (item->type()) {
    case kBool:
        mStream << vxString::CString(static_cast<const Bool*>(item)->value() ? "true" : "false");
        break;
    case kDouble:
        number(static_cast<const Double*>(item)->value());
        break;
    case kString:
        text(static_cast<const String*>(item)->value());
        break;
    case kArray: {
        const Array::Elements& elements = static_cast<const Array*>(item)->array();
        token(kOpenBracket);
        for (int i = 0; i < elements.size(); ++i) {
            if (i > 0)
                token(kComma);
            this->item(elements[i].get());
        }
        token(kCloseBracket);
        break;
    }
    case kDictionary: {
        const Dictionary::Entries& entries = static_cast<const Dictionary*>(item)->dictionary();
        token(kOpenBrace);
        bool first = true;
        for (const auto& entry : entries) {
            if (!first)
                token(kComma);
            first = false;
            text(entry.first);
            token(kColon);
            this->item(entry.second.get());
        }
        token(kCloseBrace);
        break;
    }
    }
}

// Prints the tree and a newline and flushes; false when the stream failed.
bool print(vxOS::IOStream& stream, ConstItemRef item)
{
    vxOS::OStream out(stream);
    Output(out).item(item.get());
    out << '\n';
    out.flush();
    return out.error().code() == 0;
}

}  // namespace

vxString::CString asJSON(ConstItemRef item)
{
    if (!item)
        return "{}";
    vxOS::MemoryIOStream stream(4096, nullptr);
    stream.openForWrite();
    print(stream, item);
    stream.close();
    vxString::CString result;
    for (const vx::Reference<vxOS::MemoryIOStream::Block>& block : stream.getBlocks())
        result.append(vxString::CString(block->getData(), static_cast<vxString::CString::size_type>(block->getSize())));
    return result;
}

}  // namespace akPLST
