// The image graph library, started once before the cases of an executable
// that uses it. Its start allocates for the process's life, some of it from
// modules it unloads again: the leak checker could name that start only by
// walking those modules' frames the slow way, on every allocation of the run,
// which cost a third of the run's time. It is told instead that nothing the
// start allocates is a leak.
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class PhotoRoomLibrary : public testing::Environment {
public:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler startIsNoLeak;
#endif
        vornPhotoRoomImage::initializeLibrary();
    }
};

testing::Environment* const library = testing::AddGlobalTestEnvironment(new PhotoRoomLibrary);

}  // namespace
