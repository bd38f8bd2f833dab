// The platform services of a headless host: dialogs that answer as
// scripted, a cursor manager that records what it shows, and a factory
// that hands them out and runs main-thread tasks when told to.
#pragma once

#include "Framework/Support/akSupportMainThreadTask.h"
#include "Framework/UI/akUIConfirmDialog.h"
#include "Framework/UI/akUICursorManager.h"
#include "Framework/UI/akUIFactory.h"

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

class HeadlessFactory : public akUI::Factory {
public:
    vx::Reference<akUI::ConfirmDialog> confirmDialog() override { return new ScriptedDialog(dialogs); }
    akUI::CursorManager* cursorMgr() override { return &cursors; }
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
    RecordingCursors cursors;

private:
    std::mutex mMutex;
    std::vector<akSupport::MainThreadTask*> mTasks;
};

}  // namespace uihost
