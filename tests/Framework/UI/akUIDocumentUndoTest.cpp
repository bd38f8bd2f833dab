/*
 * Checks that DocumentUndo takes its limits from two environment variables and keeps a document's
 * modified flag in step with the undo history. The fixture attaches a document to the inherited
 * undo manager and turns its two signals into words in one string. Tests drive the manager with
 * changes, undo, redo and erasure, mark saves with onSaved, then compare the string or the flag.
 * The string grows until cleared, so a test clears it just before the step it wants to see.
 */
#include "Framework/UI/akUIDocumentUndo.h"

#include "akUIUndoTestSupport.h"

#include <climits>
#include <cstdlib>

namespace {

using akUI::DocumentUndo;

// Sets or clears an environment variable for one scope.
class ScopedUndoEnv {
public:
    ScopedUndoEnv(const char* name, const char* value) : mName(name)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Unsets the variable instead of restoring an earlier value, so scopes for the same name must
    // not nest.
    ~ScopedUndoEnv() { unsetenv(mName); }
    ScopedUndoEnv(const ScopedUndoEnv&) = delete;
    ScopedUndoEnv& operator=(const ScopedUndoEnv&) = delete;

private:
    const char* mName;
};

TEST(DocumentUndoLimits, EnvironmentOverridesReadTheirLeadingDigits)
{
    // Text that yields zero or no number falls back to the defaults. Too many digits saturate, at
    // INT_MAX for the count and LONG_MAX for the memory. A minus sign is kept: "-3" gives -3 and,
    // as unsigned long, ULONG_MAX - 2.
    const struct {
        const char* text;
        int undoLimit;
        unsigned long memoryLimit;
    } cases[] = {
        {nullptr, 12, 0x1800000},
        {"", 12, 0x1800000},
        {"0", 12, 0x1800000},
        {"abc", 12, 0x1800000},
        {"x3", 12, 0x1800000},
        {"3x", 3, 3},
        {"77 bytes", 77, 77},
        {" 5", 5, 5},
        {"5", 5, 5},
        {"1000000", 1000000, 1000000},
        {"-3", -3, static_cast<unsigned long>(-3L)},
        {"99999999999999999999999", INT_MAX, static_cast<unsigned long>(LONG_MAX)},
    };
    for (const auto& c : cases) {
        ScopedUndoEnv limit("AK_UNDO_LIMIT", c.text);
        ScopedUndoEnv memory("AK_UNDO_MEMORY_LIMIT", c.text);
        EXPECT_EQ(DocumentUndo::undoLimitFromEnvironment(), c.undoLimit) << (c.text ? c.text : "unset");
        EXPECT_EQ(DocumentUndo::memoryLimitFromEnvironment(), c.memoryLimit) << (c.text ? c.text : "unset");
    }
}

class DocumentUndoTest : public undotest::UndoFixture {
protected:
    DocumentUndoTest()
    {
        document.sigModifiedState.addCallback(
            new vxRTB::FunctionVoidMember<DocumentUndoTest>(this, &DocumentUndoTest::onModified), client);
        document.sigUndoStatus.addCallback(
            new vxRTB::FunctionVoidMember<DocumentUndoTest>(this, &DocumentUndoTest::onStatus), client);
    }
    // Reads the flag while the signal is being delivered, so the log also shows that the flag had
    // changed before the signal fired.
    void onModified() { log += document.isDocumentModified() ? "modified; " : "unmodified; "; }
    void onStatus() { log += "status; "; }

    // Members are built in declaration order, so the variable is already 3 when document is
    // constructed.
    ScopedUndoEnv limit{"AK_UNDO_LIMIT", "3"};
    DocumentUndo document{undo};
    std::string log;
    vxRTB::SignalClient client;
};

TEST_F(DocumentUndoTest, StartsTheManagerWithItsLimits)
{
    EXPECT_TRUE(undo.isInitialized());
    EXPECT_FALSE(undo.getUIManager()->isEnabled());
    EXPECT_EQ(undo.undoLimit(), 3);
    EXPECT_EQ(undo.memoryLimit(), DocumentUndo::kDefaultMemoryLimit);
    EXPECT_FALSE(document.isDocumentModified());
}

TEST_F(DocumentUndoTest, ModifiedFollowsTheSavedState)
{
    change(1);
    EXPECT_EQ(log, "modified; status; ");
    log.clear();
    undo.undo();  // back to the state the document was opened in
    EXPECT_EQ(log, "unmodified; status; ");
    log.clear();
    undo.redo();
    // Makes the state after change 1 the saved one, so the undo below leaves it and the opening
    // state now counts as modified.
    document.onSaved();
    EXPECT_FALSE(document.isDocumentModified());
    undo.undo();
    EXPECT_TRUE(document.isDocumentModified());
    // The saved state leaves with the redo branch: no undo reaches it again.
    change(2);
    undo.undo();
    EXPECT_TRUE(document.isDocumentModified());

    document.setModifiedState(false);
    EXPECT_FALSE(document.isDocumentModified());
    document.setModifiedState(true);
    EXPECT_TRUE(document.isDocumentModified());
}

TEST_F(DocumentUndoTest, SettingTheFlagKeepsTheSavedState)
{
    change(1);
    document.onSaved();
    change(2);
    document.setModifiedState(false);
    EXPECT_FALSE(document.isDocumentModified());
    log.clear();
    undo.undo();  // to the saved state: unchanged, still unmodified
    EXPECT_EQ(log, "status; ");
    // Leaving the saved state raises the flag again, although it was cleared by hand at this very
    // state.
    undo.redo();
    EXPECT_TRUE(document.isDocumentModified());
    document.setModifiedState(true);
    log.clear();
    undo.undo();  // back to the saved state clears the flag
    EXPECT_EQ(log, "unmodified; status; ");
}

// An erased history (the bake's, the render room's on leaving) takes the
// saved state with it unless it is the current one: the document is then
// modified, even where a caller had cleared the flag.
TEST_F(DocumentUndoTest, ErasingTheSavedStateMakesTheDocumentModified)
{
    change(1);
    document.onSaved();
    change(2);
    undo.eraseUndoStates();
    EXPECT_TRUE(document.isDocumentModified());

    document.onSaved();
    change(3);
    // With the flag cleared first, the erasure has a change to signal and "modified; " reaches the
    // log.
    document.setModifiedState(false);
    log.clear();
    undo.eraseUndoStates();
    EXPECT_EQ(log, "modified; status; ");
    undo.undo();
    EXPECT_TRUE(document.isDocumentModified()) << "nothing left to undo to";

    document.onSaved();
    undo.eraseUndoStates();
    EXPECT_FALSE(document.isDocumentModified()) << "the saved state is the current one and stays";
}

}  // namespace
