// The platform services of a headless host: dialogs that answer as
// scripted, a cursor manager and a property bar that record what they show,
// and a factory that hands them out and runs main-thread tasks when told to.
#pragma once

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/Events/akEVVirtualTimers.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Resources/akRESTestSupport.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/akSupportMainThreadTask.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIConfirmDialog.h"
#include "Framework/UI/akUICursorManager.h"
#include "Framework/UI/akUIFactory.h"
#include "Framework/UI/akUIFileDialog.h"
#include "Framework/UI/akUIPropertyBar.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace uihost {

/// Answers every question with the scripted index, or, with `shows` false,
/// is never shown. Records the questions asked.
struct DialogScript {
    bool shows = true;
    int answer = 0;
    std::vector<std::string> asked;
};

class ScriptedDialog : public akUI::ConfirmDialog {
public:
    explicit ScriptedDialog(DialogScript& script) : mScript(script) {}

protected:
    bool onShow(int& clicked) override
    {
        mScript.asked.push_back(message().asUTF8());
        clicked = mScript.answer;
        return mScript.shows;
    }

private:
    DialogScript& mScript;
};

/// The platform calls as a log: "set <name>", "clear".
class RecordingCursors : public akUI::CursorManager {
public:
    struct NamedCursor : Cursor {
        explicit NamedCursor(int id) : id(id) {}
        int id;
    };
    std::vector<std::string> log;

protected:
    vx::Reference<Cursor> onCreateCursor(const vx::Reference<vxImage::Image>&, const vxLinear::Point2&) override
    {
        return new NamedCursor(++mMade);
    }
    void onSetCursor(const vx::Reference<Cursor>&) override { log.push_back("set " + std::string(current().asChar())); }
    void onClearCursor() override { log.push_back("clear"); }

private:
    int mMade = 0;
};

/// Picks the scripted path, or nothing when it is empty. Records the modes
/// it was shown in ("open", "save") and the kinds of file it offered
/// ("<description>: <extension> ...").
struct FileScript {
    std::string pick;
    std::vector<std::string> shown;
    std::vector<std::string> offered;
};

class ScriptedFileDialog : public akUI::FileDialog {
public:
    explicit ScriptedFileDialog(FileScript& script) : mScript(script) {}

protected:
    bool onSelect(vxOS::Filename& file) override
    {
        mScript.shown.push_back(saveMode() ? "save" : "open");
        for (const Filter& filter : filters()) {
            std::string kind = std::string(filter.description.asUTF8()) + ":";
            for (const vxString::IString& extension : filter.extensions)
                kind += " " + std::string(extension.asUTF8());
            mScript.offered.push_back(kind);
        }
        if (mScript.pick.empty())
            return false;
        file = vxOS::Filename(vxString::IString(mScript.pick.c_str(), vxString::UTF8));
        return true;
    }

private:
    FileScript& mScript;
};

/// The panel calls as a log: "show <layout> <names>", "update ...", "remove".
class RecordingPropertyBar : public akUI::PropertyBar {
public:
    explicit RecordingPropertyBar(std::vector<std::string>& log) : akUI::PropertyBar(nullptr), mLog(log) {}

protected:
    void onShow(const char* layout, const Properties& properties) override { record("show", layout, properties); }
    void onUpdate(const char* layout, const Properties& properties) override { record("update", layout, properties); }
    void onRemove() override { mLog.push_back("remove"); }

private:
    void record(const char* what, const char* layout, const Properties& properties)
    {
        std::string line = std::string(what) + " " + layout;
        for (const auto& property : properties)
            line += " " + std::string(property->name().asChar());
        mLog.push_back(line);
    }

    std::vector<std::string>& mLog;
};

class HeadlessFactory : public akUI::Factory {
public:
    /// The queue owns what never ran.
    ~HeadlessFactory() override
    {
        for (akSupport::MainThreadTask* task : mTasks)
            delete task;
    }
    vx::Reference<akUI::FileDialog> fileDialog() override { return new ScriptedFileDialog(files); }
    vx::Reference<akUI::ConfirmDialog> confirmDialog() override { return new ScriptedDialog(dialogs); }
    akUI::CursorManager* cursorMgr() override { return &cursors; }
    akUI::PropertyBar* propertyBar() override { return new RecordingPropertyBar(barLog); }
    akGR::StringRenderer* stringRenderer() override { return nullptr; }
    void submitTask(akSupport::MainThreadTask* task) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTasks.push_back(task);
    }
    /// Runs the submitted tasks on the calling (main) thread; how many ran.
    int runTasks()
    {
        std::vector<akSupport::MainThreadTask*> tasks;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            tasks.swap(mTasks);
        }
        for (akSupport::MainThreadTask* task : tasks)
            task->executeAndDelete();
        return int(tasks.size());
    }

    DialogScript dialogs;
    FileScript files;
    RecordingCursors cursors;
    std::vector<std::string> barLog;

private:
    std::mutex mMutex;
    std::vector<akSupport::MainThreadTask*> mTasks;
};

/// A machine of the given processor count and memory.
class MachineStandIn : public vxOS::SysInfo::Source {
public:
    MachineStandIn(int processors, std::uint64_t memoryBytes) : mProcessors(processors), mMemory(memoryBytes) {}
    int processorCount() const override { return mProcessors; }
    std::uint64_t physicalMemoryBytes() const override { return mMemory; }

private:
    int mProcessors;
    std::uint64_t mMemory;
};

/// The image service of the scratch folder: temporary files go there.
/// Images and previews are stand-ins (a blank image, the PNG signature alone:
/// enough for a project header) unless real ones are asked for.
class ScratchImageIO : public restest::FakeImageIO {
public:
    explicit ScratchImageIO(const vxTest::ScratchFolder& folder) : mFolder(folder) {}
    vxString::IString getTemporaryDirectory() override { return mFolder.path(""); }
    vxString::IString getAppSupportDirectory() override
    {
        return appSupportDirectory.empty() ? restest::FakeImageIO::getAppSupportDirectory()
                                           : mFolder.path(appSupportDirectory);
    }
    vx::Reference<vxImage::Image> load(const vxString::IString& path) override
    {
        return realImages ? mReal.load(path) : restest::FakeImageIO::load(path);
    }
    vx::Reference<vxImage::Image> loadThumbnail(const vxString::IString& path) override
    {
        return realImages ? mReal.loadThumbnail(path) : restest::FakeImageIO::loadThumbnail(path);
    }
    void createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size) override
    {
        if (realImages)
            return mReal.createPNGData(image, data, size);
        static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        size = sizeof kSignature;
        data = new unsigned char[size];
        std::memcpy(data, kSignature, size);
    }
    vx::Reference<vxImage::Image> readThumbnailPNGData(const unsigned char* data, unsigned int size) override
    {
        return realImages ? mReal.readThumbnailPNGData(data, size) : nullptr;
    }

    bool realImages = false;
    /// A folder of the scratch folder to answer as the application-support
    /// directory; empty keeps the fake's.
    std::string appSupportDirectory;

private:
    const vxTest::ScratchFolder& mFolder;
    akImageIO mReal;
};

/// Sets an environment variable for its lifetime (null unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = std::make_unique<std::string>(old);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { mOld ? setenv(mName, mOld->c_str(), 1) : unsetenv(mName); }

private:
    const char* mName;
    std::unique_ptr<std::string> mOld;
};

/// An application with no window and no toolkit: virtual-time timers whose
/// contexts open on it, scripted dialogs, a scratch folder for temporary
/// files and a stand-in machine.
class HeadlessHost {
public:
    explicit HeadlessHost(akUI::Platform platform = akUI::PlatformQt, int processors = 1,
                          std::uint64_t memoryBytes = std::uint64_t(1) << 30,
                          akUI::Application::ModuleStartup startModules = &akUI::initializeFramework)
        : machine(processors, memoryBytes), imageIO(scratch)
    {
        timers = new akEV::VirtualTimers;
        app = std::make_unique<akUI::Application>(&imageIO, &factory, timers, platform, system, startModules);
        timers->setController(app.get());
    }

    vxTest::ScratchFolder scratch;
    MachineStandIn machine;
    vxOS::SysInfo system{machine};
    ScratchImageIO imageIO;
    HeadlessFactory factory;
    akEV::VirtualTimers* timers;  // the application's
    std::unique_ptr<akUI::Application> app;
};

}  // namespace uihost
