// What the design tests share: a delegate that records what a design tells,
// and resource files written for a test.
#pragma once

#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Designs/DesignDelegate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace designtest {

/// The dictionary a JSON text holds.
QJsonObject json(const char* text);

struct Told : DesignDelegate {
    QStringList events;
    /// The meshes handed over, in order.
    std::vector<vx::Reference<ZuvorodaMesh>> meshes;
    std::vector<vx::Reference<Design>> copies;

    void didFetchExtendedDesignInformation(Design&) override { events << "extended"; }
    void failFetchExtendedDesignInformation(Design&) override { events << "failExtended"; }
    void didFetchPriceInformation(Design&, const QString& price) override { events << "price: " + price; }
    void didUpdateMesh(Design&, ZuvorodaMesh& mesh) override
    {
        events << "mesh";
        meshes.emplace_back(&mesh);
    }
    void failUpdateMesh(Design&, ZuvorodaMesh&, const QString& message) override { events << "failMesh: " + message; }
    void didSyncOperationsWithServer(Design&) override { events << "synced"; }
    void failSyncOperationsWithServer(Design&) override { events << "failSync"; }
    void didCommitDesign(Design&, Design& copy) override
    {
        events << "committed";
        copies.emplace_back(&copy);
    }
    void failCommitDesign(Design&) override { events << "failCommit"; }
    void didFinishDesign(Design&) override { events << "finished"; }
    void failFinishDesign(Design&) override { events << "failFinish"; }
};

/// Writes a file among the print client's resources; removed when it goes.
class Resource {
public:
    Resource(const QString& name, const std::string& content);
    ~Resource();

private:
    QString mPath;
};

/// A stand-in mail program on PATH while it lives: it records its
/// arguments, then marks that it ran.
class FakeMailProgram {
public:
    FakeMailProgram();
    ~FakeMailProgram();

    /// The arguments once the program has run and gone; empty when it
    /// never ran.
    QStringList arguments() const;
    /// The value after `option`; empty when absent.
    static QString value(const QStringList& arguments, const char* option);

private:
    QTemporaryDir mFolder;
    QByteArray mPath;
};

}  // namespace designtest
