#pragma once

#include "common/view/list_view_props.h"
#include "common/view/plot_view_props.h"

namespace zarnms {

/// The records of the five views of the Chromatogram window.
struct ChromatogramViewProps {
    CDravoResViewProp resultList;
    CCompareResultViewProp compare;
    CDravoViewProp chromatogram;
    CSpectTextViewProp text;
    CStructViewProp structure;
};

}  // namespace zarnms
