/*
 * Opens the editor screen that belongs to a form row. The sender's class and the segue's
 * identifier must both fit the same branch, which prepares the screen, makes the row its delegate
 * and pushes it on the stack. The row's delegate method later receives the result. If nothing
 * fits, the stack is left alone and the answer is false.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorSegues.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorRows.h"

bool performEditorSegue(const QString& identifier, QObject* sender, const vx::Reference<Design>& design, int completion,
                        uiNavigationController& stack, bool animated)
{
    // Shared last step, run after a branch has set up its screen, so the push comes when all is in
    // place. The questionnaire does not go through here and repeats these steps itself.
    const auto open = [&](ZuvorodaEditorScreen* editor) {
        editor->setDesign(design);
        editor->setCompletionButtonType(completion);
        stack.pushViewController(editor, animated);
    };
    // A null sender or one of another class makes the cast null, and the test moves on to the next
    // branch.
    if (auto* row = dynamic_cast<SectionItemAudio*>(sender);
        row && identifier == QLatin1String("configurableToRecord")) {
        RecordViewController* recorder = RecordViewController::recordViewController();
        // Either value may be unset, when the row has no clip yet.
        recorder->setUrl(row->audioUrl);
        recorder->setUuid(row->audioUuid);
        recorder->setDelegate(row);
        open(recorder);
    } else if (auto* row = dynamic_cast<SectionItemCurve*>(sender);
               row && identifier == QLatin1String("configurableToCurve")) {
        CurveViewController* editor = CurveViewController::curveViewController();
        editor->setDelegate(row);
        open(editor);
    } else if (auto* row = dynamic_cast<SectionItemFaceProfile*>(sender);
               row && identifier == QLatin1String("configurableToFaceProfile")) {
        PhotoViewController* editor = PhotoViewController::photoViewController();
        editor->setPhotoNumber(unsigned(row->photoNumber));
        // An optional row may come back without a profile, which takeProfile accepts.
        editor->setNullable(row->optional);
        editor->setDelegate(row);
        open(editor);
    } else if (auto* row = dynamic_cast<SectionItemHandSize*>(sender);
               row && identifier == QLatin1String("configurableToSize")) {
        FamilyViewController* editor = FamilyViewController::familyViewController();
        editor->setDelegate(row);
        open(editor);
    } else if (auto* row = dynamic_cast<SectionItemPixelArray*>(sender);
               row && identifier == QLatin1String("configurableToPixel")) {
        PixelViewController* editor = PixelViewController::pixelViewController();
        editor->setDelegate(row);
        open(editor);
    } else if (auto* row = dynamic_cast<SectionItemForm*>(sender);
               row && identifier == QLatin1String("configurableToForm")) {
        NameSizeViewController* questionnaire = NameSizeViewController::nameSizeViewController();
        questionnaire->setDesign(design);
        questionnaire->setCompletionButtonType(completion);
        questionnaire->setDelegate(row);
        stack.pushViewController(questionnaire, animated);
    } else {
        return false;
    }
    return true;
}
