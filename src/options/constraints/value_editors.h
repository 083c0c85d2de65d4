#pragma once

#include "options/constraints/constraint_editor.h"

// The editors of the constraints that are numbers, texts or sets of check boxes.
namespace zarnms {

struct RangeConstraint;

/// A text of several lines whose grammar the engine checks.
class LinesEditor : public ConstraintEditor {
protected:
    struct Description;
    LinesEditor(QString& text, const Description& lines);
};

/// A whole number or a range of them, which is checked only while its constraint is active.
class RangeEditor : public ConstraintEditor {
protected:
    RangeEditor(const QString& title, RangeConstraint& range);
};

class MwRangeEditor final : public ConstraintEditor {
public:
    explicit MwRangeEditor(CSearchConstraints& constraints);
};

class CDlgExactMWChild final : public ConstraintEditor {
public:
    explicit CDlgExactMWChild(CSearchConstraints& constraints);
};

class NameFragmentEditor final : public ConstraintEditor {
public:
    explicit NameFragmentEditor(CSearchConstraints& constraints);
};

class CDlgElementsPresent final : public ConstraintEditor {
public:
    explicit CDlgElementsPresent(CSearchConstraints& constraints);
};

class CDlgConstrTags final : public LinesEditor {
public:
    explicit CDlgConstrTags(CSearchConstraints& constraints);
};

class CDlgAminoPosition final : public LinesEditor {
public:
    explicit CDlgAminoPosition(CSearchConstraints& constraints);
};

class CDlgConstrProton final : public RangeEditor {
public:
    explicit CDlgConstrProton(CSearchConstraints& constraints);
};

class CDlgConstrCharge final : public RangeEditor {
public:
    explicit CDlgConstrCharge(CSearchConstraints& constraints);
};

class CDlgConstrResidue final : public RangeEditor {
public:
    explicit CDlgConstrResidue(CSearchConstraints& constraints);
};

class DlgConstrInstrType final : public ConstraintEditor {
public:
    explicit DlgConstrInstrType(CSearchConstraints& constraints);
};

class DlgConstrPrecType final : public ConstraintEditor {
public:
    explicit DlgConstrPrecType(CSearchConstraints& constraints);
};

}  // namespace zarnms
