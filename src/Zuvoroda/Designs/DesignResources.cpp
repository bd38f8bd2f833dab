/*
 * Refuses empty names, slashes and double dots: a.b passes, a..b fails.
 */
#include "Zuvoroda/Designs/DesignResources.h"

bool isDesignResourceName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String(".."));
}
