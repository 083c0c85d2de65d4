#include "librarian/libraries/library_dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/search_engine.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

/// A list of libraries, with the statistics of the current one.
class LibraryListDialog : public Dialog {
public:
    /// Empty when no library is current.
    QString Current() const { return list->currentItem() ? list->currentItem()->text() : QString(); }

protected:
    LibraryListDialog(QWidget* parent, const QString& title, const CLibraryList& libraries, const QStringList& names)
        : Dialog(parent, title, "user-libraries"), libraries(libraries) {
        constexpr int listWidth = 320;
        list->setMinimumWidth(listWidth);
        list->addItems(names);
        connect(list, &QListWidget::currentRowChanged, this, [this] { ShowStatistics(); });
        list->setCurrentRow(0);
    }

    /// The library whose statistics are shown.
    virtual QString Described() const { return Current(); }

    QGroupBox* StatisticsGroup() const {
        return Group("Library Statistics", Form({{"Spectra", count}, {"ID Range", idRange}}));
    }

    bool Exists(const QString& name) const { return libraries.FindByName(name) >= 0; }

    /// -1 when the list has no such name in any letter case.
    int RowOf(const QString& name) const { return list->row(list->findItems(name, Qt::MatchFixedString).value(0)); }

    /// The user's own libraries that take no change, each with the reason: a list that left them out would otherwise
    /// lack them without a word.
    QString UnchangeableLibraries(bool withTandem) const {
        QStringList lines;
        for (const LibraryEntry& library : libraries.Entries()) {
            if (library.kind == LibraryKind::User && !library.Has(LibraryFlag::Writable) &&
                (withTandem || !library.Has(LibraryFlag::MayHoldTandemTree)))
                lines += library.name + ": " + WhyUnchangeable(&library);
        }
        return lines.join('\n');
    }

    const CLibraryList& libraries;
    QListWidget* list = new QListWidget;

    void ShowStatistics() {
        const int index = libraries.FindByName(Described());
        const LibraryStatistics statistics = GetLibraryStatistics(libraries, index);
        count->setText(index < 0 ? QString() : QString::number(statistics.count));
        idRange->setText(index < 0 ? QString() : Sprintf("%d - %d", statistics.firstId, statistics.lastId));
    }

private:
    QLabel* count = new QLabel;
    QLabel* idRange = new QLabel;
};

/// Deleting cannot be undone, so no library is chosen beforehand: Enter after the question before would otherwise
/// delete the first one. The chosen library is the selected one, since the list makes its first row current merely by
/// getting the focus. A library that takes no change cannot be deleted either, so it is named below the list with its
/// reason rather than offered and refused once chosen.
class CDlgPickTheLib : public LibraryListDialog {
public:
    CDlgPickTheLib(QWidget* parent, const CLibraryList& libraries)
        : LibraryListDialog(parent, "Choose library to delete", libraries, DeletableNames(libraries)) {
        list->setCurrentRow(-1);
        list->clearSelection();
        QPushButton* ok = Buttons().button(QDialogButtonBox::Ok);
        ok->setEnabled(false);
        connect(list, &QListWidget::itemSelectionChanged, ok, [this, ok] {
            ok->setEnabled(!Chosen().isEmpty());
            ShowStatistics();
        });
        fields.Check(list, [this] { return !Chosen().isEmpty(); });
        connect(list, &QListWidget::itemDoubleClicked, this, &Dialog::accept);
        QVBoxLayout* choice = Column({list});
        if (const QString unchangeable = UnchangeableLibraries(true); !unchangeable.isEmpty())
            choice->addWidget(Note("Not offered, since they cannot be deleted:\n" + unchangeable));
        SetContent(Column({Group("List of libraries", choice), StatisticsGroup()}));
        ShowStatistics();
    }

    /// The list makes its first row current merely by getting the focus, and the statistics of a library that is not
    /// chosen would read as those of the one to be deleted.
    QString Described() const override { return Chosen(); }

    /// Empty until the user chooses a library.
    QString Chosen() const {
        const QListWidgetItem* selected = list->selectedItems().value(0);
        return selected ? selected->text() : QString();
    }

private:
    static QStringList DeletableNames(const CLibraryList& libraries) {
        QStringList names = libraries.GetNamesByKind({LibraryKind::User});
        names.removeIf([&libraries](const QString& name) {
            return !libraries[libraries.FindByName(name)].Has(LibraryFlag::Writable);
        });
        return names;
    }
};

class CDlgPickTheLibWithCreate : public LibraryListDialog {
public:
    CDlgPickTheLibWithCreate(QWidget* parent, const QString& title, const CLibraryList& libraries,
                             const QString& lastName, UnspecifiedRi lastRiType)
        : LibraryListDialog(parent, title, libraries, libraries.GetWritableNames()), riType(lastRiType) {
        list->setCurrentRow(std::max(RowOf(lastName), 0));
        name->setText(Current());
        name->setPlaceholderText("Name of a new library");
        name->setToolTip("Choose a library below, or type the name of a new one");
        name->selectAll();
        connect(name, &QLineEdit::textEdited, this, [this] { list->setCurrentRow(RowOf(Name())); });
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { TakeSelectedName(); });
        connect(list, &QListWidget::itemDoubleClicked, this, &Dialog::accept);
        fields.Check(name, [this] { return !Name().isEmpty() && IsUsable() && HasRoom(); });
        QVBoxLayout* choice = Column({Row({"&Name", name}), list});
        // Tandem libraries, which never take spectra, are not named.
        if (const QString unchangeable = UnchangeableLibraries(false); !unchangeable.isEmpty())
            choice->addWidget(Note("Not offered, since they take no change:\n" + unchangeable));
        SetContent(Column({Group("List of libraries", choice), StatisticsGroup(),
                           Form({{"&RI type if unspecified", RiTypeBox(fields, riType)}})}));
        name->setFocus();
    }

    QString Name() const { return name->text().trimmed(); }

    UnspecifiedRi riType;

private:
    /// Follows the selection: the list makes its first row current merely by getting the focus.
    void TakeSelectedName() {
        const QListWidgetItem* selected = list->selectedItems().value(0);
        if (selected && selected->text().compare(Name(), Qt::CaseInsensitive) != 0)
            name->setText(selected->text());
    }

    /// A new library's name, or that of one that takes no spectra, is refused here, where it can still be mended.
    bool IsUsable() const {
        if (const int index = libraries.FindByName(Name()); index >= 0) {
            const LibraryEntry& library = libraries[index];
            if (library.Has(LibraryFlag::Writable))
                return true;
            ShowMessageText(
                Message::CannotAddSpectrum,
                WithReason(MessageText(Message::CannotAddSpectrum, library.name), WhyUnchangeable(&library)));
            return false;
        }
        if (IsUsableLibraryName(Name()))
            return true;
        ShowMessageById(Message::InvalidLibraryName, Name());
        return false;
    }

    bool HasRoom() const {
        if (Exists(Name()) || libraries.Count() < CLibraryList::maxCount)
            return true;
        ShowMessageById(Message::TooManyLibraries);
        return false;
    }

    QLineEdit* name = new QLineEdit;
};

class CDlgCreateLib : public LibraryListDialog {
public:
    CDlgCreateLib(QWidget* parent, const CLibraryList& libraries)
        : LibraryListDialog(parent, "Create library", libraries,
                            libraries.GetNamesByKind({LibraryKind::Main, LibraryKind::Replicates, LibraryKind::User})) {
        // Each refusal keeps the dialog open with the name as typed, so that it can be mended.
        fields.Check(name, [this] {
            if (Name().isEmpty())
                ShowMessageById(Message::EnterNameOrCancel);
            else if (Exists(Name()))
                ShowMessage("Library already exist.Please select a new name.");
            else if (!IsUsableLibraryName(Name()))
                ShowMessageById(Message::InvalidLibraryName, Name());
            else
                return true;
            return false;
        });
        SetContent(Column({Form({{"Enter &new library name", name}}), Group("List of libraries", Column({list})),
                           StatisticsGroup()}));
        name->setFocus();
    }

    QString Name() const { return name->text().trimmed(); }

private:
    QLineEdit* name = new QLineEdit;
};

const char* TitleFor(TargetPurpose purpose) {
    switch (purpose) {
        case TargetPurpose::Copy: return "Choose library to copy to";
        case TargetPurpose::Move: return "Choose library to move to";
        case TargetPurpose::Save: break;
    }
    return "Choose library to save to";
}

/// The library that spectra went into last, or that was made last, which the next choice of a target starts at.
QString& NextTarget() {
    static QString name;
    return name;
}

}  // namespace

void OfferAsNextTarget(const QString& name) {
    NextTarget() = name;
}

std::optional<QString> PickTargetLibrary(QWidget* parent, CSearchEngine& engine, TargetPurpose purpose) {
    CDlgPickTheLibWithCreate dialog(parent, TitleFor(purpose), engine.Libraries(), NextTarget(),
                                    engine.Settings().unspecifiedRi);
    if (!dialog.Run())
        return std::nullopt;
    const QString name = dialog.Name();
    NextTarget() = name;
    engine.Settings().unspecifiedRi = dialog.riType;
    return CreateLibrary(engine, name) ? std::optional(name) : std::nullopt;
}

std::optional<QString> PickLibraryToDelete(QWidget* parent, const CLibraryList& libraries) {
    CDlgPickTheLib dialog(parent, libraries);
    return dialog.Run() ? std::optional(dialog.Chosen()) : std::nullopt;
}

std::optional<QString> AskNewLibraryName(QWidget* parent, const CLibraryList& libraries) {
    CDlgCreateLib dialog(parent, libraries);
    return dialog.Run() ? std::optional(dialog.Name()) : std::nullopt;
}

QComboBox* RiTypeBox(Fields& fields, UnspecifiedRi& type) {
    return fields.DropDown(type, {{UnspecifiedRi::StandardNonPolar, "Standard non-polar"},
                                  {UnspecifiedRi::SemiStandardNonPolar, "Semi-standard non-polar"},
                                  {UnspecifiedRi::Polar, "Polar"},
                                  {UnspecifiedRi::Unspecified, "Unspecified"}});
}

}  // namespace zarnms
