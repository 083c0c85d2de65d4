#pragma once

namespace zarnms::engine {

class Library;

/// Writes "tree.txt" into a tandem library's folder: the outline that the MS/MS window browses. Its levels are the
/// initial, the compound, the polarity, the precursor and the instrument; each leaf is a spectrum's number.
void WriteTandemTree(const Library& library);

}  // namespace zarnms::engine
