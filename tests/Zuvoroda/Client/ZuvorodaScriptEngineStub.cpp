// Until the script page's own implementation joins this library: the
// client's tests link without it and run no script.
#include "Zuvoroda/Client/ZuvorodaScriptEngine.h"

ZuvorodaScriptEngine& ZuvorodaScriptEngine::shared()
{
    static ZuvorodaScriptEngine engine;
    return engine;
}

QString ZuvorodaScriptEngine::evaluate(const QString&)
{
    return {};
}
