/*
 * Writes a text snapshot of a history manager: its active keys and their states, the key
 * hierarchy, and the functions that editors generate for its relations. Manager::outputDebugFile()
 * opens the stream and hands it to writeRelationsFile(), which computes the active keys once and
 * passes that same list to each block. The order of the list matters, because the bits of a key
 * group are indexes into it.
 */
#include "Framework/History/PacketFile/akHSTDebugOutput.h"

#include "Components/Base/OS/vxOSAppMain.h"
#include "Framework/History/akHSTKeyHierarchy.h"
#include "Framework/History/akHSTManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace akHST {

namespace {

std::filesystem::path debugFolder()
{
    return std::filesystem::path(vxOS::AppMain::getInstance()->getRuntimeDirectory().asUTF8()) / "DebugOutput";
}

// An empty list still writes its label and " end", so the line is present in either case.
template <class Keys>
void writeList(std::ostream& out, const char* label, const Keys& keys)
{
    out << label;
    for (int key : keys)
        out << ' ' << key;
    out << " end\n";
}

void writeState(std::ostream& out, const Manager& manager, const vx::vector<int>& active)
{
    vx::vector<int> modified, locked;
    // The modified test comes first, so a key is listed under one state at most; a key that is
    // neither modified nor locked shows up only under "keys".
    for (int key : active) {
        if (manager.isModified(key))
            modified.push_back(key);
        else if (manager.isLocked(key))
            locked.push_back(key);
    }
    out << "state\n";
    writeList(out, "  keys", active);
    writeList(out, "  modified", modified);
    writeList(out, "  locked", locked);
    out << "  keyHierarchy\n";
    for (const auto& [parent, children] : manager.keyHierarchy().getParentChildMap())
        for (int child : children)
            out << "    pair " << parent << ' ' << child << '\n';
    out << "  end\n";
    out << "end\n\n";
}

void writeGroups(std::ostream& out, const char* label, const Function::Groups& groups)
{
    out << label;
    for (const vx::Reference<KeyGroup>& group : groups)
        out << " \"" << group->name().asChar() << '"';
    out << " end\n";
}

void writeRelation(std::ostream& out, const Relation& relation, const EditorBase* editor, const vx::vector<int>& active)
{
    out << "relation \"" << relation.name().asChar() << "\"\n";
    writeList(out, "  keys", relation.keys());
    if (editor) {
        // Collected in a set, so that a group shared by several functions, or used as both input
        // and output, is written once.
        vx::set<vx::Reference<KeyGroup>> groups;
        for (int i = 0; i < editor->numFunctions(); ++i) {
            for (const vx::Reference<KeyGroup>& group : editor->function(i)->inputs())
                groups.insert(group);
            for (const vx::Reference<KeyGroup>& group : editor->function(i)->outputs())
                groups.insert(group);
        }
        const vx::vector<int>& keys = relation.keys();
        for (const vx::Reference<KeyGroup>& group : groups) {
            out << "  group \"" << group->name().asChar() << '"';
            // Each set bit is an index into the active keys and is written as that key's position
            // among the relation's keys. With active keys 4 7 9 and relation keys 9 4, bits 0 and
            // 2 give "1 0". An active key outside the relation gives -1, and bits past the end of
            // the active list are not written.
            for (vxUtil::BitIterator it(group->bits()); it.valid() && it.index() < active.size(); it.next()) {
                const auto at = std::find(keys.begin(), keys.end(), active[it.index()]);
                out << ' ' << (at == keys.end() ? -1 : int(at - keys.begin()));
            }
            out << " end\n";
        }
        for (const vx::Reference<LockGroup>& group : editor->lockGroups()) {
            out << "  lockGroup \"" << group->name().asChar() << '"';
            // The label is empty because the line has already been started; these keys are written
            // as they are, not as positions.
            writeList(out, "", group->keys());
        }
        out << "  noFunctionOK " << (editor->noFunctionOK() ? "true" : "false") << '\n';
        for (int i = 0; i < editor->numFunctions(); ++i) {
            const Function& f = *editor->function(i);
            out << "  function \"" << f.name().asChar() << "\"\n";
            writeGroups(out, "    input", f.inputs());
            writeGroups(out, "    output", f.outputs());
            out << "  end\n";
        }
    }
    out << "end\n\n";
}

}  // namespace

DebugOutput::DebugOutput()
{
    // The error code overload keeps a failure to make the folder from throwing; the open below
    // then fails and leaves the stream in its failed state.
    std::error_code ignored;
    std::filesystem::create_directories(debugFolder(), ignored);
    open(debugFolder() / "relations.txt", std::ios::out | std::ios::trunc);
}

void writeRelationsFile(const Manager& manager, std::ostream& out)
{
    vx::vector<int> active;
    manager.computeActiveKeys(active);
    writeState(out, manager, active);
    vx::map<int, Bits> childBits;
    // Built from the same active list that generateFunctions() receives below, so both describe
    // the same keys.
    manager.computeKeyChildBitsMap(active, childBits);
    for (RelationIterator it(manager); it.valid(); it.next()) {
        // A fresh editor: the update's cached one keeps its own functions.
        const EditorFactoryBase* factory = manager.editorFactory(it.relation()->name());
        vx::Reference<EditorBase> editor = factory ? factory->create() : nullptr;
        if (editor)
            editor->generateFunctions(*it.relation(), active, childBits);
        writeRelation(out, *it.relation(), editor.get(), active);
    }
}

void Manager::outputDebugFile() const
{
    // The file is closed when this local stream goes out of scope.
    DebugOutput out;
    writeRelationsFile(*this, out);
}

}  // namespace akHST
