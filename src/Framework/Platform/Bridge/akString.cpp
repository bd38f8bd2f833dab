/*
 * Converts text between QString and the engine's two string classes, with UTF-8 bytes as the form
 * in between.
 */
#include "Framework/Platform/Bridge/akString.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSTemp.h"

#include <QByteArray>
#include <QString>

QString asQString(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

QString asQString(const vxString::CString& text)
{
    // The explicit length keeps text after an embedded zero byte.
    return QString::fromUtf8(text.asChar(), static_cast<qsizetype>(text.length()));
}

QString asQString(const vxString::IString& text)
{
    return QString::fromUtf8(text.asUTF8());
}

vxString::IString asIString(const QString& text)
{
    return vxString::IString(text.toUtf8().constData(), vxString::UTF8);
}

vxString::CString asCString(const QString& text)
{
    // Held in a variable so that the pointer and the size below come from the same living array.
    const QByteArray bytes = text.toUtf8();
    return vxString::CString(bytes.constData(), static_cast<vxString::CString::size_type>(bytes.size()));
}

QString createTmpFilename()
{
    return asQString(vxOS::createTmpFilename().fullname());
}
