// What the form tests share besides the stand-in page: JSON from text, and
// the pictures rows keep.
#pragma once

#include <QImage>
#include <QJsonValue>

class SectionItemPicture;

namespace formtest {

/// The value a JSON text holds (any JSON, not only a document).
QJsonValue json(const char* text);

/// The picture a row keeps, as its text decodes; null without one.
QImage pictureOf(const SectionItemPicture& picture);

}  // namespace formtest
