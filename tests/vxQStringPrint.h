// Texts in the tests' failure messages as text, not as their bytes; lists of
// them too, element by element.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
