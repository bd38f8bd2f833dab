// scpLocalAsset, the project browser's record of a project on this machine.
#pragma once

#include "Apps/Plasmor/Qt/DashboardAsset.h"

#include <QString>

/// A project file by its name in the "Form" folder.
class scpLocalAsset : public DashboardAsset {
public:
    explicit scpLocalAsset(QString filename = {}) : DashboardAsset(Local), mFilename(std::move(filename)) {}

    const QString& filename() const { return mFilename; }
    void setFilename(const QString& filename) { mFilename = filename; }

private:
    QString mFilename;
};
