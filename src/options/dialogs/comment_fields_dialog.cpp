/*
 * Edits the comment field settings of the peptide options on a copy and writes them back to the
 * engine's settings only if the user confirms and something differs.
 */
#include "options/dialogs/comment_fields_dialog.h"

#include <QLabel>

#include "common/engine_client/search_engine.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {

bool EditCommentFieldDisplay(SharedState& workbench) {
    // A reference into the engine's settings, so the assignment at the end takes effect there at
    // once.
    CPeptideSearchOptions& options = workbench.Engine().Settings().peptide;
    CPeptideSearchOptions edited = options;
    Dialog dialog(workbench.MainWindow(), "Display comment field options", "comment-fields");
    QLabel* prompt =
        Note("To show tag=value from Comments as separate line in spectrum text, enter tag as a separate line.");
    QPlainTextEdit* tags = dialog.fields.MultilineText(edited.commentFields);
    prompt->setBuddy(tags);
    dialog.SetContent(Column({
        prompt,
        tags,
        Note("For example, if RI=132.1 is embedded in Comments, it can be displayed as a separate line in the text by "
             "entering the line:\n\nRI\n\nin the above field. Multiple lines will display multiple tag=value pairs in "
             "the order entered."),
        dialog.fields.CheckBox("&Show tag=value on plot", edited.showFieldsOnPlot),
    }));
    // Run comes first because the comparison means something only once the controls have been
    // stored in the copy. Confirming without a change returns false, which spares the caller an
    // update of its views.
    if (!dialog.Run() || edited == options)
        return false;
    options = edited;
    return true;
}

}  // namespace zarnms
