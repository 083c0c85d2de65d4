#pragma once

#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;

// The check boxes for the bit sets of engine/constraints/tandem_types.h.
namespace zarnms {

class Fields;

struct CheckBoxGroup {
    QGroupBox* group;
    std::vector<QCheckBox*> boxes;
};

CheckBoxGroup InstrumentBoxes(Fields& fields, std::uint32_t& bits);
CheckBoxGroup PrecursorBoxes(Fields& fields, std::uint32_t& bits);

}  // namespace zarnms
