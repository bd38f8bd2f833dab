#include "Zuvoroda/Designs/DesignTestSupport.h"

#include "Zuvoroda/Client/Zuvoroda.h"

#include <QFile>
#include <QJsonDocument>

namespace designtest {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

Resource::Resource(const QString& name, const std::string& content) : mPath(Zuvoroda::resourcePath(name))
{
    QFile file(mPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(content.data(), qint64(content.size()));
}

Resource::~Resource()
{
    QFile::remove(mPath);
}

}  // namespace designtest
