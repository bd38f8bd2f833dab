#include "Apps/Plasmor/Qt/ui/uiSoundEffect.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SoundEffect, OnlyAReadableFilePlays)
{
    QTemporaryDir folder;
    EXPECT_FALSE(uiSoundEffect(folder.path()).isValid()) << "a folder";
    EXPECT_FALSE(uiSoundEffect(folder.filePath(QStringLiteral("missing.wav"))).isValid());
    EXPECT_FALSE(uiSoundEffect(folder.path()).play());

    // The desktop's own sounds, where installed; a machine without sound
    // output answers that nothing started, without failing.
    const uiSoundEffect bell(QStringLiteral("/usr/share/sounds/freedesktop/stereo/bell.oga"));
    if (bell.isValid())
        bell.play();
}

}  // namespace
