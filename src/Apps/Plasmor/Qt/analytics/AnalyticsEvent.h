// AnalyticsEvent, the usage events the screens send.
#pragma once

#include <QVariantMap>

class QString;

/// One operation per event; each goes through AnalyticsEngine, so nothing
/// leaves without the user's consent.
class AnalyticsEvent {
public:
    static void sendEventNamed(const QString& name, const QVariantMap& parameters = {});
    /// The machine's hardware name as the kernel reports it ("x86_64");
    /// empty when it cannot be read.
    static QString exactModel();

    /// "device_info" at every launch: "model", "iOS version" (the operating
    /// system and its version) and "Exact model" when there is one.
    static void sendDeviceInfo();
    /// "room" with its "destination": "skeleton", "sculpt", "paint" or "render".
    static void sendEnteredRoom(const QString& room);
    /// "converted", after a successful bake of the skeleton.
    static void sendConvertedSkeleton();
    /// "exportmesh", when a mesh export from the project card has finished.
    static void sendExportedMesh();
    /// "upload" with its "type": "community" (published) or "mycorner"
    /// (the member's private cloud area).
    static void sendUploadedProject(const QString& type);
    /// "zuvoroda", when a project was uploaded to the print service.
    static void sendUploadedToZuvoroda();
};
