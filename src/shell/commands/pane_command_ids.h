#pragma once

#include "shell/commands/command_id.h"

// What the active pane does with what it shows: print it, cut, copy and paste, send it to another window, search
// with it, zoom, and show its properties. Views of several windows handle these.
namespace zarnms::cmd {

// Print and export
inline constexpr Command exportSpectra{1};
inline constexpr Command print{2};
inline constexpr Command printPreview{3};

// Edit
inline constexpr Command cut{11};
inline constexpr Command copy{12};
inline constexpr Command paste{13};
inline constexpr Command erase{14};
inline constexpr Command clearAll{15};
inline constexpr Command selectAll{16};
inline constexpr Command find{17};
inline constexpr Command copySpectrum{18};
inline constexpr Command copyRows{19};
inline constexpr Command exportRows{20};
inline constexpr Command copyPlotColor{21};
inline constexpr Command copyPlotBlackAndWhite{22};
inline constexpr Command copyStructure{23};
inline constexpr Command insertClipboardStructure{24};
inline constexpr Command attachClipboardStructure{25};
inline constexpr Command insertClipboardSpectra{26};

// Send To
inline constexpr Command sendToSpecList{27};
inline constexpr Command sendToCompare{28};
inline constexpr Command sendToTop{29};
inline constexpr Command sendToInterpreter{30};
inline constexpr Command sendToSorbix{31};
inline constexpr Command findName{32};
inline constexpr Command defaultStructureEditor{33};
inline constexpr Command customStructureEditor1{34};
inline constexpr Command customStructureEditor2{35};
inline constexpr Command customStructureEditor3{36};

// Search
inline constexpr Command searchSelected{39};
inline constexpr Command searchSelectedStructures{40};

// View
inline constexpr Command neutralLossDisplay{61};
inline constexpr Command zoomOut{64};
inline constexpr Command changeSplitterOrientation{65};
inline constexpr Command properties{66};

// Options
inline constexpr Command setAnchors{98};

}  // namespace zarnms::cmd
