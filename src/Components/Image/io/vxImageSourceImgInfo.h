// vxImage::SourceImgInfo, the picture a scan-line writer is given.
#pragma once

namespace vxImage {

/// The size and sample layout of the rows handed to a ScanLineWriter.
struct SourceImgInfo {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bitsPerChannel = 0;
    /// A second size and a flag that writers of other formats kept; the PNG
    /// writer reads only the fields above. saveImage repeats the size and
    /// gives false.
    int width2 = 0;
    int height2 = 0;
    bool flag = false;
};

}  // namespace vxImage
