/// For the leak sanitizer: RDKit loses the molecule that it was building, with the queries of its bonds, when it
/// refuses a malformed table.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libRDKit";
}
