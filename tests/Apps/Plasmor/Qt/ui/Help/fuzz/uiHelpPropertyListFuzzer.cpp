// libFuzzer entry over the help's property-list reader: any bytes must end
// in a dictionary or a reported failure, never a crash, a leak, a hang or
// an outsized allocation.
//
// Input: the file's bytes. The test build replays tests/data/HelpPropertyList/corpus.

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPropertyList.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    QString error;
    const QVariantMap root =
        uiHelpPropertyList::read(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), error);
    // A failure leaves nothing behind; a success says nothing.
    if (!error.isEmpty() && !root.isEmpty())
        std::abort();
    return 0;
}
