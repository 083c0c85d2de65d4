/*
 * Draws molecular structures in a framed box and uses that box in two windows. The modal dialog
 * asks for a name and a comment, and hands them to the caller only after it was accepted. The tool
 * window is refilled by each call of Update(), and shares one flag with its owner: Update() reads
 * it to show or hide the window, and closing the window clears it.
 */
#include "display/structure/structure_dialogs.h"

#include <QLineEdit>
#include <QPainter>

#include <optional>

#include "common/spectrum/spectrum.h"
#include "common/text/names.h"
#include "drawing/structure/structure_drawing.h"
#include "drawing/view_style.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/stored_texts.h"

namespace zarnms {
namespace {

/// Room for a drug-sized structure; the least in which a small one can still be read.
constexpr QSize boxSize{340, 240};
constexpr QSize smallestBoxSize{120, 90};

}  // namespace

StructureBox::StructureBox(CMolecule molecule) : molecule(std::move(molecule)) {
    setFrameShape(StyledPanel);
    setBackgroundRole(QPalette::Base);
    // Without this the dialog's own background would show through, whatever the role set above.
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StructureBox::SetMolecule(const CMolecule& shown) {
    molecule = shown;
    update();
}

void StructureBox::SetEmptyHint(const QString& hint) {
    emptyHint = hint;
    update();
}

QSize StructureBox::sizeHint() const {
    return boxSize;
}

QSize StructureBox::minimumSizeHint() const {
    return smallestBoxSize;
}

void StructureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The hint needs both an empty molecule and a text; an empty molecule without a hint still
    // goes to the drawing function. In a box 340 wide the text wraps within 308, a margin of 16
    // being kept on either side.
    if (molecule->IsEmpty() && !emptyHint.isEmpty()) {
        constexpr int margin = 16;
        painter.setPen(LegibleOn(palette().color(QPalette::Base), palette().color(QPalette::PlaceholderText)));
        painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignCenter | Qt::TextWordWrap, emptyHint);
        return;
    }
    DrawStructureInControl(painter, rect(), molecule);
}

bool ShowClipboardStructureDialog(QWidget* parent, const CMolecule& molecule, QString& name, QString& comment) {
    // The fields start from copies, so cancelling leaves the caller's strings as they were.
    QString typedName = DecodeGreekLetters(name);
    QString typedComment = comment;

    Dialog dialog(parent, "Structure", "import");
    // The store keeps both texts in the library's code page, as the spectrum editor does.
    std::optional<QString> storedName;
    std::optional<QString> storedComment;
    QLineEdit* nameEdit = dialog.fields.Text(typedName);
    dialog.fields.Check(nameEdit, [nameEdit, &storedName] {
        // A name of blanks alone is refused with a message, and the dialog stays open. The comment
        // has no such test and may be empty.
        if (nameEdit->text().trimmed().isEmpty()) {
            ShowMessageById(Message::EnterNameOrCancel);
            return false;
        }
        storedName = StoredName(nameEdit->text());
        return storedName.has_value();
    });
    QLineEdit* commentEdit = dialog.fields.Text(typedComment);
    dialog.fields.Check(commentEdit, [commentEdit, &storedComment] {
        storedComment = StoredNote(commentEdit->text());
        return storedComment.has_value();
    });
    dialog.SetContent(Column({Form({{"&Name", nameEdit}, {"&Comment", commentEdit}}), new StructureBox(molecule)}));
    // Typing at once replaces the suggested name.
    nameEdit->selectAll();
    if (!dialog.Run())
        return false;
    // Both optionals hold a value here only because an accepted dialog has passed both checks; a
    // field added without its check would break this.
    name = *storedName;
    comment = *storedComment;
    return true;
}

CDlgDravoStruct::CDlgDravoStruct(QWidget* parent, bool& shown)
    : QDialog(parent, Qt::Tool), shown(shown), name(new QLineEdit), picture(new StructureBox) {
    setWindowTitle("Library Structure");
    // Update() can show the window while the user works in another one, which must keep the
    // keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    name->setReadOnly(true);
    setLayout(Column({Form({{"Name", name}}), picture}));
}

void CDlgDravoStruct::Update(const CSpectrum* spectrum) {
    // Null clears the picture, so that the structure of an earlier spectrum does not linger.
    picture->SetMolecule(spectrum ? (*spectrum)->molecule : CMolecule());
    // A blank box would leave the user to wonder whether the structure failed to draw.
    picture->SetEmptyHint(spectrum ? "No structure is known for this spectrum."
                                   : "The structure of the spectrum chosen in a window is shown here.");
    name->setText(spectrum ? spectrum->DisplayName() : QString());
    // Setting the text leaves the cursor at its end, which would scroll a long name to its tail.
    name->setCursorPosition(0);
    setVisible(shown);
}

void CDlgDravoStruct::reject() {
    // Left set, the flag would make the next Update() open the window again.
    shown = false;
    QDialog::reject();
}

}  // namespace zarnms
