// akDMD::ImageClass, the class of image objects.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

/// "qolm.ak.dmd.imageClass": objects with one Image attribute. Image objects
/// are only read from project files; the reader finds the class by name.
class ImageClass : public Class {
public:
    ImageClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;
    void clearStats() override { mNumImageKBytes = 0; }
    /// Counts width × height / 256 of the image's pixels.
    void addStats(Object* object) override;
    void printStats() override;

protected:
    Object* onCreate(Creator& creator) const override;

private:
    int mNumImageKBytes = 0;
};

}  // namespace akDMD
