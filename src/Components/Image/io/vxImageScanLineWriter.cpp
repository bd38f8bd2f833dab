/*
 * Passes rows on to a PNGScanLineWriter, a type that the header only declares.
 */
#include "Components/Image/io/vxImageScanLineWriter.h"

#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/io/vxImagePNGScanLineWriter.h"

namespace vxImage {

ScanLineWriter::ScanLineWriter(const vxString::IString& path, const SourceImgInfo& info)
    : mImpl(std::make_unique<PNGScanLineWriter>(path.asUTF8(), info))
{
}

// Defined here because deleting mImpl needs the complete PNGScanLineWriter.
ScanLineWriter::~ScanLineWriter() = default;

bool ScanLineWriter::valid() const
{
    return mImpl->valid();
}

void ScanLineWriter::write(const void* row)
{
    mImpl->write(row);
}

void ScanLineWriter::finish()
{
    mImpl->finish();
}

}  // namespace vxImage
