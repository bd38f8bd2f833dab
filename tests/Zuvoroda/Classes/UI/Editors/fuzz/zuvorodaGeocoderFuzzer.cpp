// The location editor's reader of the geocoding service's answers.
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGeocoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto found =
        ZuvorodaGeocoder::parseReply(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A found region never spans a negative extent.
    if (found && (found->region.latitudeDelta < 0 || found->region.longitudeDelta < 0))
        std::abort();
    return 0;
}
