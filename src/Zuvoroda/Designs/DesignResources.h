// The application's resources a design's operations may name.
#pragma once

#include <QString>

/// A plain file name among the print client's resources: nothing that
/// reaches into another folder.
bool isDesignResourceName(const QString& name);
