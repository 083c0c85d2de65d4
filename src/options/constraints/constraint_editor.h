#pragma once

#include <QWidget>

#include "shell/dialogs/fields.h"

namespace zarnms {

struct CSearchConstraints;

/// Edits the values of one constraint, in a record that must outlive it. Whether that constraint is active is the
/// Constraints page's business.
class ConstraintEditor : public QWidget {
    Q_OBJECT

public:
    Fields fields;

signals:
    void ContentChanged(bool hasContent);

protected:
    /// Sets the editor's layout, flush with the page's.
    void SetContent(QLayout* content);

    /// Reports the user's changes to the edit; the editor holds content while `hasContent` says so.
    void Watch(const QLineEdit* edit, const std::function<bool()>& hasContent);
};

}  // namespace zarnms
