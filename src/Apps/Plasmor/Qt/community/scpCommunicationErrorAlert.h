// scpCommunicationErrorAlert, the one alert of a community request that failed.
#pragma once

class QWidget;

namespace scpCommunicationErrorAlert {

constexpr char title[] = "Communication Error";
constexpr char message[] =
    "Unable to communicate with the Gallery. Make sure you have an internet connection and try again.";

/// "Communication Error" with its message (or `otherMessage`) and "OK",
/// localised, over `presenter` (null: the application's window).
void show(QWidget* presenter, const char* otherMessage = message);

}  // namespace scpCommunicationErrorAlert
