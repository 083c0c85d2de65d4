#include "display/structure/structure_dialogs.h"

#include <QLineEdit>
#include <QPainter>

#include "common/spectrum/spectrum.h"
#include "common/text/names.h"
#include "drawing/structure/structure_drawing.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

/// Room for a drug-sized structure; the least in which a small one can still be read.
constexpr QSize boxSize{340, 240};
constexpr QSize smallestBoxSize{120, 90};

}  // namespace

StructureBox::StructureBox(CMolecule molecule) : molecule(std::move(molecule)) {
    setFrameShape(StyledPanel);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StructureBox::SetMolecule(const CMolecule& shown) {
    molecule = shown;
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
    DrawStructureInControl(painter, rect(), molecule);
}

bool ShowClipboardStructureDialog(QWidget* parent, const CMolecule& molecule, QString& name, QString& comment) {
    QString typedName = DecodeGreekLetters(name);
    QString typedComment = comment;

    Dialog dialog(parent, "Structure", "import");
    // The store keeps both texts in the library's code page, which would turn any other letter into a question mark.
    const auto fits = [](const QString& text) {
        if (!FitsNameCharset(text))
            ShowMessage("Unsupported charactrer(s).");
        return FitsNameCharset(text);
    };
    QLineEdit* nameEdit = dialog.fields.Text(typedName);
    dialog.fields.Check(nameEdit, [nameEdit, fits] {
        const QString name = nameEdit->text().trimmed();
        if (name.isEmpty())
            ShowMessageById(Message::EnterNameOrCancel);
        return !name.isEmpty() && fits(EncodeGreekLetters(name));
    });
    QLineEdit* commentEdit = dialog.fields.Text(typedComment);
    dialog.fields.Check(commentEdit, [commentEdit, fits] { return fits(commentEdit->text()); });
    dialog.SetContent(Column({Form({{"&Name", nameEdit}, {"&Comment", commentEdit}}), new StructureBox(molecule)}));
    nameEdit->selectAll();
    if (!dialog.Run())
        return false;
    name = EncodeGreekLetters(typedName.trimmed());
    comment = typedComment;
    return true;
}

CDlgDravoStruct::CDlgDravoStruct(QWidget* parent, bool& shown)
    : QDialog(parent, Qt::Tool), shown(shown), name(new QLineEdit), picture(new StructureBox) {
    setWindowTitle("Library Structure");
    setAttribute(Qt::WA_ShowWithoutActivating);
    name->setReadOnly(true);
    setLayout(Column({Form({{"Name", name}}), picture}));
}

void CDlgDravoStruct::Update(const CSpectrum* spectrum) {
    picture->SetMolecule(spectrum ? (*spectrum)->molecule : CMolecule());
    name->setText(spectrum ? spectrum->DisplayName() : QString());
    name->setCursorPosition(0);
    setVisible(shown);
}

void CDlgDravoStruct::reject() {
    shown = false;
    QDialog::reject();
}

}  // namespace zarnms
