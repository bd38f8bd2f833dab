/*
 * Turns moments in the application's use into named events: the senders put their values in a
 * small map and pass through sendEventNamed, which hands name and map to AnalyticsEngine. No
 * result comes back, so a caller cannot tell whether an event went out.
 */
#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsEngine.h"

#include <QString>
#include <QSysInfo>

#include <sys/utsname.h>

void AnalyticsEvent::sendEventNamed(const QString& name, const QVariantMap& parameters)
{
    AnalyticsEngine::postEventWithName(name, parameters);
}

QString AnalyticsEvent::exactModel()
{
    utsname names{};
    if (uname(&names) != 0)
        return QString();
    // fromUtf8 copies the bytes, so the text outlives the local struct.
    return QString::fromUtf8(names.machine);
}

void AnalyticsEvent::sendDeviceInfo()
{
    // The device's class, as a tablet names itself by its kind.
    QVariantMap parameters{{QStringLiteral("model"), QStringLiteral("Desktop")},
                           {QStringLiteral("iOS version"), QSysInfo::prettyProductName()}};
    const QString model = exactModel();
    // Without a model the key is left out, so a failed uname gives an event with two parameters,
    // not a third one holding an empty text.
    if (!model.isEmpty())
        parameters.insert(QStringLiteral("Exact model"), model);
    sendEventNamed(QStringLiteral("device_info"), parameters);
}

void AnalyticsEvent::sendEnteredRoom(const QString& room)
{
    sendEventNamed(QStringLiteral("room"), {{QStringLiteral("destination"), room}});
}

void AnalyticsEvent::sendConvertedSkeleton()
{
    sendEventNamed(QStringLiteral("converted"));
}

void AnalyticsEvent::sendExportedMesh()
{
    sendEventNamed(QStringLiteral("exportmesh"));
}

void AnalyticsEvent::sendUploadedProject(const QString& type)
{
    sendEventNamed(QStringLiteral("upload"), {{QStringLiteral("type"), type}});
}

void AnalyticsEvent::sendUploadedToZuvoroda()
{
    sendEventNamed(QStringLiteral("zuvoroda"));
}
