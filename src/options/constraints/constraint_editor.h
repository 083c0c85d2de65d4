#pragma once

#include <QWidget>

#include "shell/dialogs/fields.h"

namespace zarnms {

struct CSearchConstraints;
struct ElementCount;

/// Edits the values of one constraint. Whether that constraint is active is the Constraints page's business.
class ConstraintEditor : public QWidget {
    Q_OBJECT

public:
    /// Sets the editor's layout, flush with the page's.
    void SetContent(QLayout* content);

    /// Reports the user's changes to the edit; the editor holds content while `hasContent` says so.
    void Watch(const QLineEdit* edit, const std::function<bool()>& hasContent);

    Fields fields;

signals:
    void ContentChanged(bool hasContent);
};

/// The symbol, the relation and the count.
QStringList ElementCountCells(const ElementCount& item);

// Each editor is bound to its part of the record, which must outlive it.
ConstraintEditor* MakeMwRangeEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeExactMassEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeNameFragmentEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeElementCountsEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeElementsPresentEditor(CSearchConstraints& constraints);
ConstraintEditor* MakePeaksEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeTagsEditor(CSearchConstraints& constraints);
ConstraintEditor* MakePeptideSequenceEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeProtonsEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeChargeEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeResiduesEditor(CSearchConstraints& constraints);
ConstraintEditor* MakeInstrumentTypeEditor(CSearchConstraints& constraints);
ConstraintEditor* MakePrecursorTypeEditor(CSearchConstraints& constraints);

}  // namespace zarnms
