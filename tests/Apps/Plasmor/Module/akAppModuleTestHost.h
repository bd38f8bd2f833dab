// The headless application with the application module started, the way
// the application starts it, and what its tests share: named calls, the
// starting skeleton and the document's parts.
#pragma once

#include "Apps/Plasmor/Module/ui/akUIAppModule.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DynamicDispatch/akDYDArg.h"
#include "Framework/Support/akSupportContext.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUIHeadlessHost.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace apptest {

inline void startAppModules()
{
    akUI::initializeAppUI();
    akUI::initializeAppTools();
    akUI::initializeFramework();
}

class AppHost : public uihost::HeadlessHost {
public:
    AppHost() : uihost::HeadlessHost(akUI::PlatformQt, 1, std::uint64_t(1) << 30, &startAppModules)
    {
        app->newDocument();
    }

    akUI::Document* document() const { return app->getCurrentDocument(); }
    akDMD::Document* model() const { return document()->model(); }

    /// The named function, in the context of its mode.
    template <typename... T>
    akDYD::ArgRef call(const char* name, const T&... values)
    {
        akDYD::Args args;
        (args.push_back(akDYD::ArgRef(new akDYD::Arg(values))), ...);
        return app->functionTable()->call(app.get(), name, args);
    }

    /// How many drawings the document asked for while `step` ran.
    template <class Step>
    int redrawsDuring(Step step)
    {
        struct Counter {
            int count = 0;
            void onRedraw(akUI::Document*) { ++count; }
        } counter;
        vxRTB::SignalClient client;
        document()->sigRedraw.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, Counter>(&counter, &Counter::onRedraw), client);
        step();
        return counter.count;
    }

    /// The model's objects that hold an attribute of type T.
    template <class T>
    int count() const
    {
        int n = 0;
        for (const akDMD::Object* object : model()->getObjects())
            n += object->findAttribute<T>() != nullptr;
        return n;
    }
    template <class T>
    T* find() const
    {
        for (const akDMD::Object* object : model()->getObjects())
            if (T* found = object->findAttribute<T>())
                return found;
        return nullptr;
    }
};

}  // namespace apptest
