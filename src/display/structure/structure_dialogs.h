#pragma once

#include <QDialog>
#include <QFrame>

#include "common/molecule/molecule_data.h"

class QLineEdit;

namespace zarnms {

class CSpectrum;

/// The framed picture of a structure in a dialog.
class StructureBox : public QFrame {
public:
    explicit StructureBox(CMolecule molecule = {});

    const CMolecule& Molecule() const { return molecule; }
    void SetMolecule(const CMolecule& shown);
    /// What the box says while it has no structure to draw.
    void SetEmptyHint(const QString& hint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CMolecule molecule;
    QString emptyHint;
};

/// Shows a structure that is being imported and asks for its name and comment, both in stored form. False, with both
/// unchanged, when the user cancels.
bool ShowClipboardStructureDialog(QWidget* parent, const CMolecule& molecule, QString& name, QString& comment);

/// The modeless window that follows the structure of the active window's spectrum.
class CDlgDravoStruct : public QDialog {
public:
    /// `shown` is the owner's option, which outlives the window; closing the window clears it.
    CDlgDravoStruct(QWidget* parent, bool& shown);

    /// Takes the spectrum's structure and name, or none for null, and shows or hides itself as the option says.
    void Update(const CSpectrum* spectrum);

    void reject() override;

private:
    bool& shown;
    QLineEdit* name;
    StructureBox* picture;
};

}  // namespace zarnms
