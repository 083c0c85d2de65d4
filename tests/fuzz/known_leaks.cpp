/// For the leak sanitizer: RDKit's parsers of a connection table lose the bond of a row that they refuse (one to an
/// atom that is not there, a second between two atoms, one of an unknown kind), with its query. The molecule that they
/// fill is ours, so a molecule lost is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libRDKitFileParsers\nleak:RDKit::makeBondIsInRingQuery";
}
