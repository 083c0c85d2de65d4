/*
 * Parses the input as a profile, checks that the text written from it is stable, and then has the
 * settings classes load themselves from that one parsed profile.
 */
#include <cstdlib>

#include "common/engine_client/search_settings.h"
#include "common/libraries/library_list.h"
#include "common/options/accurate_mass_options.h"
#include "common/options/any_peaks_options.h"
#include "common/options/library_search_options.h"
#include "common/options/other_search_options.h"
#include "common/options/program_options.h"
#include "common/options/ri_search_settings.h"
#include "common/options/search_constraints.h"
#include "deconv/model/results_settings.h"
#include "fuzz_files.h"
#include "fuzz_program.h"
#include "platform/profile.h"

/// The profile, and the configurations that are copies of it, with the settings that the program takes from them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const std::string_view text = test::AsText(data, size);
    // The answer is ignored here, since a fuzz input may well be cut short; only text that the
    // profile wrote itself must not be.
    Profile::IsCutShort(text);
    const Profile profile = Profile::Parse(text);
    // Any text that a profile holds comes back unchanged.
    const std::string written = profile.ToText();
    // Parsing may drop or reshape parts of the input, so the written text is compared with its own
    // second writing and not with the input.
    if (Profile::Parse(written).ToText() != written || Profile::IsCutShort(written))
        std::abort();

    CSearchOptions().LoadFromProfile(profile);
    RiSearchSettings().LoadFromProfile(profile);
    CSearchConstraints().LoadFromProfile(profile);
    CPrecursorSearchOptions().LoadFromProfile(profile);
    CAnyPeaksOptions().LoadFromProfile(profile);
    COtherSearchOptions().LoadFromProfile(profile);
    CPeptideSearchOptions().LoadFromProfile(profile);
    CProgramOptions().Load(profile);
    SearchSettings().LoadFromProfile(profile);
    DravoResultsSettings().LoadFromProfile(profile);
    CLibraryList().LoadFromProfile(profile);
    return 0;
}
