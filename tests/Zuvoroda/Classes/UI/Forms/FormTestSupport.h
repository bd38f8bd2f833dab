// What the form tests share besides the stand-in page: JSON from text.
#pragma once

#include <QJsonValue>

namespace formtest {

/// The value a JSON text holds (any JSON, not only a document).
QJsonValue json(const char* text);

}  // namespace formtest
