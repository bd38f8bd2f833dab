// uiHelpViewController, the help's topic table and the tool prompt.
#pragma once

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <vector>

class HelpEntry;
class QScrollArea;
class uiHelpCell;
class uiHelpPromptView;

/// One table of help topics, a row per entry dictionary of its content: the
/// entry's picture, title and prompt. Tapping a row opens a group's table or
/// a page set's pages on the help's navigation stack, expands a leaf's row
/// to its long text in place, or, for "MailFeedback", writes to the support
/// address (user default "SupportEmail", "support@plasmor.app" when absent).
///
/// The class operations are the help and the tool prompt for the rest of the
/// application: the help opens as a form sheet over the given widget's
/// window; the prompt is one bubble, moved to whichever view shows it, shown
/// unless the user default "HelpPrompts" is false. Main thread only.
class uiHelpViewController : public QWidget {
public:
    /// A table titled `title`; only the first table of the help has the
    /// header picture.
    uiHelpViewController(const QVariantList& content, const QString& title, bool withHeader, QWidget* parent = nullptr);

    /// The help at its top level.
    static void presentHelpInController(QWidget* controller);
    /// The help opened at the topic, its groups pushed and its row acted on;
    /// nothing when no entry has the identifier.
    static void presentHelpTopicWithId(const QString& identifier, QWidget* controller);
    /// Clears the prompt; then, if prompts may show and the entry has a
    /// "Prompt" (even an empty one), shows "title: prompt" with its icon.
    static void showPromptForTopicWithId(const QString& identifier, QWidget* view, std::function<void()> tapBlock);
    /// Clears the prompt; then, if prompts may show, fades the bubble in at
    /// the top centre of `view` with the text, the icon and the callback.
    static void showPromptWithMessage(const QString& message, const QPixmap& image, QWidget* view,
                                      std::function<void()> tapBlock);
    /// After `delay` seconds fades the bubble out over `duration`; its text
    /// and callback stay, so a tap brings it back. Not cancelled by a later
    /// prompt.
    static void fadeOutPromptWithDuration(double duration, double delay);
    /// Empties the bubble, drops its callback and hides it at once.
    static void clearPrompt();
    /// True unless the user default "HelpPrompts" says false.
    static bool canShowToolPrompt();
    /// Made on first use. Its view owns it: when that goes, the next use
    /// makes another.
    static uiHelpPromptView& sharedPromptView();

    /// What a tap on the row does: the row selected before is deselected
    /// (a leaf's row shrinks back to its prompt), then the row is selected.
    void tapRow(int row);
    /// Opens the row's group or page set, or measures the rows again for a
    /// leaf's expanded text.
    void handleItemSelection(int row, bool animated);
    /// Dismisses the whole help.
    void done();
    /// Opens a mail to the support address with the system's mail handler,
    /// or says that there is none.
    void contactUsViaEmail();

    /// A leaf's long text: the prompt, a blank line and the description, or
    /// the description alone when the prompt is empty.
    static QString expandedText(const HelpEntry& entry);

    int rowCount() const { return int(mCells.size()); }
    uiHelpCell* cell(int row) const { return mCells.at(row); }
    /// -1: none.
    int selectedRow() const { return mSelectedRow; }
    QScrollArea* tableView() const { return mTableView; }
    /// Row at the top of the visible table.
    void scrollRowToTop(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void didSelectRow(int row);
    void didDeselectRow(int row);
    void setSelectedRow(int row);
    void layoutRows();

    QScrollArea* mTableView;
    QWidget* mHeader = nullptr;
    QVariantList mContent;
    std::vector<uiHelpCell*> mCells;
    int mSelectedRow = -1;
};
