/// For the leak sanitizer: RDKit's parser loses the molecule that it was building when it refuses a malformed table.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libRDKitFileParsers";
}
