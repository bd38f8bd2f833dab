// uiSoundEffect, a short sound played on request.
#pragma once

#include <QString>

/// A sound file played through the desktop's event sounds; a path that is
/// not a readable file plays nothing. Playing does not wait, and a machine
/// without sound output plays nothing. Main thread only.
class uiSoundEffect {
public:
    explicit uiSoundEffect(const QString& path);

    bool isValid() const { return !mPath.isEmpty(); }
    /// Whether the sound started.
    bool play() const;

private:
    QString mPath;
};
