/*
 * Maps the number of a message to its English text with one switch over `Message`. The texts are
 * printf formats, to be filled in by a formatter such as `Sprintf`, so the conversions in a text,
 * with their order and types, settle what a caller has to pass. Because the format is picked at
 * run time, the compiler cannot compare it with the arguments: whoever changes a conversion here
 * has to change the calls too. Nothing is stored between calls, so the lookup may run on several
 * threads at once.
 */
#include "platform/string_table.h"

namespace zarnms {

// The views point to string literals, which last as long as the program, so a caller may keep one
// without copying it.
std::optional<std::string_view> MessageFormat(Message message) {
    using enum Message;
    // There is no `default`, so a compiler that checks switches over enums can warn when a new
    // enumerator has no case. Every enumerator has one now, which leaves the code after the switch
    // to numbers that were cast to `Message`.
    switch (message) {
        case CannotInitializeLibraries: return "cannot initialize MS libraries,\nplease specify other base directory.";
        case CannotSaveConfiguration: return "failed to save configuration file.";
        case CannotReadConfiguration: return "failed to read configuration file.";
        // The lower bound comes first: 1 and 2000 give "m/z must be within the range 1 - 2000."
        case MzOutOfRange: return "m/z must be within the range %d - %d.";
        case NoLibrariesToSearch: return "no libraries were specified - search terminated.";
        // `Sprintf` passes an enum on as an int, so an error code of an enum type fits the %d as
        // well.
        case SearchFailed: return "search failed with error code: %d. ";
        // The library comes before the two numbers here, while in `IdsNotFound` the range comes
        // first, as one ready text, and the library last.
        case IdOutOfRange: return "valid ID range for library %s is  %d - %d.";
        case IdsNotFound: return "spectra within ID range  = %s\nwere not found in the library %s.";
        case InvalidElement: return "invalid element: %s.";
        case CannotUpdateFile: return "cannot  update file: %s.\nPlease, make sure it is not read only.";
        case CannotReadHistory: return "cannot read history file: %s.";
        case InvalidHitListFile: return "file %s is not valid hit list file.";
        case WrongSignature: return "while reading the object the program detected wrong signature. ";
        case InvalidCasNumber: return "Invalid CAS registry number.";
        case InvalidFormula: return "invalid chemical formula: %s.";
        case TooManyHits: return "too many hits found.\nPlease, remove some peaks.";
        case NothingToSearch: return "nothing to search..\nPlease, specify or require some peaks.";
        case CannotOpenTemporaryForWriting: return "cannot open temporary file for writing: %s.";
        case CannotOpenTemporaryForReading: return "cannot open temporary file for reading: %s.";
        case FileIsNotALibrary: return "file is not a library, or library is too large:\n%s.";
        // The failures come before the total: 3 and 10 give "couldn't import 3 spectra from 10
        // selected."
        case SpectraNotImported: return "couldn't import %d spectra from %d selected.";
        case CannotWriteTemporary: return "cannot write into temporary file: %s.";
        case CannotReadTemporary: return "cannot read from  temporary file: %s.";
        case SeekFailed: return "seek operation failed: %s.";
        case IsotopeCalculatorMissing:
            return "cannot find Rozorez Oridezevod to execute, program is not properly installed.";
        case CannotEstimateFromHits: return "cannot estimate MZ from hit list.";
        case NoSubstructureInformation: return "cannot find substructural information.";
        case InvalidSubstructureSet: return "invalid Substaructural Set file specified: %s.";
        case InvalidLibraryName: return "invalid library name: %s, please specify new one.";
        case LibraryLimitReached: return "cannot create additional library: limit: %d.";
        case CannotCreateLibrary: return "cannot create library: %s.";
        case CannotAddSpectrum: return "cannot add spectrum to library: %s.";
        case CannotDeleteSpectrum: return "cannot delete spectrum from the library: %s.";
        case CannotDeleteLibrary: return "cannot delete the library: %s.";
        case NameRequired: return "spectrum name is required.";
        case AbundanceMustBePositive: return "abundance must be positive.";
        case PeakRequired: return "spectrum must have at least one peak.";
        case FenwoldMissing: return "cannot execute fenwold.exe, program is not properly installed.";
        case CannotStartPage: return "cannot start page while printing.";
        case CannotEndPage: return "cannot end page while printing.";
        case PrintingCanceled: return "printing was canceled by user request.";
        // The ID is taken as text, so an entry that is not a number can be shown as well.
        case InvalidIdNumber: return "invalid ID number specified %s.";
        case NoLibrariesSpecified: return "no libraries were specified.";
        case ReadingStructure: return "reading structure";
        case CannotFindStructures: return "cannot find structures.";
        case NoStructureSelected: return "no structure selected.";
        case CannotSaveStructure: return "cannot save structure.";
        // A negative lower limit counts by its size: -50 with an upper limit of 40 fits this text,
        // as 40 is less than 50.
        case MzLimitsCrossed: return "upper m/z limit is less than absolute value of the lower m/z limit.";
        case InvalidSpecListFile: return "not valid spec. list file.";
        case InvalidConfigurationFile: return "%s is not valid config file.";
        case CannotRestoreConfiguration: return "cannot restore config.";
        case InvalidRegistryNumber: return "invalid ZARN number specified %s.";
        case DravoMissing: return "cannot find DRAVO to execute, program is not properly installed.";
        case TooManyLibraries: return "cannot create aditional library.\nToo many libraries.";
        case NumberRequired: return "Please enter a number.";
        case InvalidCommentTag: return "Tag in Comment format.";
        case InvalidPeptideSequence: return "Peptide sequnce format.";
        case EnterNameOrCancel: return "Enter a name or select Cancel.";
        case ExactMassConstraintError: return "Exact Mass constraint error %d.";
        case SearchToolRequired: return "at least one Search tool should be opened.";
        // The 10 is part of the text and takes no argument, so a change of the limit has to be
        // made here by hand, in both places.
        case TooManyPeaks: return "more than 10 peaks entered. \nOnly 10 first  will be taken into consideration.";
        case TooManyElements:
            return "more than 10 individual elements entered. \nOnly 10 first  will be taken into consideration.";
        case ObsoleteHitsRemoved: return "%d obsolete entries were removed from the hit list";
        case ReadOnlySpectrumNotRemoved: return "ignoring the spectrum from MAINLIB/REPLIB chosen  for  removal";
        case DeadReferencesRemoved: return "%d dead references were  removed all over the program";
        case CopyingInsteadOfMoving:
            return "moving is impossible for the spectrum(a) from MAINLIB/REPLIB. Copying will be performed instead.";
        case SpectrumRelocated:
            // The compiler joins the two literals into one text, and the space at the end of the
            // first keeps "were" and "removed" apart.
            return "the spectrum was relocated during the update, %d old it's references are now invalid and were "
                   "removed";
        case MassDisagreesWithFormula:
            // Takes the two masses and then the formula. Both masses are %d, so swapping them goes
            // unnoticed by the formatter.
            return "MW = %d is inconsistent with MW = %d from formula specified %s. \nContinue?";
        case NoStructure: return "there is no structure.";
        case LibrariesNotFound: return "Libraries not found. Press OK and specify location.";
        case LastLibraryNotDeleted: return "last library cannot be deleted.";
        case TooManySimilarSpectra: return "too many similar spectra. Search may be incomplete...";
        case ProtectedSpectrumNotRemoved: return "ignoring the spectrum from MAINLIB/REPLIB/EVAL chosen  for  removal";
        case CannotInitializeDatabase: return "Cannot initialize ZARN MS database. ";
        case BaseDirectoryUndefined: return "The base directory is undefined.";
        case CannotOpenLibraries: return "Libraries cannot be opened.";
        case WorkingDirectoryReadOnly: return "Working directory is read only.";
        // A path can be passed as it is, since `Sprintf` turns it into text for the %s.
        case WorkFolderReadOnly: return "read only working folder\n%s";
    }
    // Reached, for example, by 4054, which lies in a gap between two messages. A caller that gets
    // its number from elsewhere must be ready for no text.
    return std::nullopt;
}

}  // namespace zarnms
