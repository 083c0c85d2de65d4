/*
 * Gives each message a fixed number, in three ranges: errors from 4001, warnings from 4201 and
 * errors that end the program from 4301. A caller names a message by its enumerator, gets the
 * format from `MessageFormat` and fills it in itself. Since the range carries meaning, moving a
 * message to another one changes how it is treated, not just its number. A new enumerator needs a
 * case in `MessageFormat` too, or it has no text.
 */
#pragma once

#include <optional>
#include <string_view>

namespace zarnms {

/// The numbered messages. The number's range decides how one is shown, and a fatal one's number is the exit code.
enum class Message {
    // Errors
    CannotInitializeLibraries = 4001,
    CannotSaveConfiguration = 4002,
    CannotReadConfiguration = 4003,
    MzOutOfRange = 4004,
    NoLibrariesToSearch = 4005,
    SearchFailed = 4006,
    IdOutOfRange = 4007,
    IdsNotFound = 4008,
    InvalidElement = 4009,
    CannotUpdateFile = 4010,
    CannotReadHistory = 4011,
    InvalidHitListFile = 4012,
    WrongSignature = 4013,
    InvalidCasNumber = 4014,
    InvalidFormula = 4015,
    TooManyHits = 4016,
    NothingToSearch = 4017,
    CannotOpenTemporaryForWriting = 4018,
    CannotOpenTemporaryForReading = 4019,
    FileIsNotALibrary = 4020,
    SpectraNotImported = 4021,
    CannotWriteTemporary = 4022,
    CannotReadTemporary = 4023,
    SeekFailed = 4024,
    IsotopeCalculatorMissing = 4025,
    CannotEstimateFromHits = 4026,
    NoSubstructureInformation = 4027,
    InvalidSubstructureSet = 4028,
    InvalidLibraryName = 4029,
    LibraryLimitReached = 4030,
    CannotCreateLibrary = 4031,
    CannotAddSpectrum = 4032,
    CannotDeleteSpectrum = 4033,
    CannotDeleteLibrary = 4034,
    NameRequired = 4035,
    AbundanceMustBePositive = 4036,
    PeakRequired = 4037,
    FenwoldMissing = 4038,
    CannotStartPage = 4039,
    CannotEndPage = 4040,
    PrintingCanceled = 4041,
    InvalidIdNumber = 4042,
    NoLibrariesSpecified = 4043,
    ReadingStructure = 4044,
    CannotFindStructures = 4045,
    NoStructureSelected = 4046,
    CannotSaveStructure = 4047,
    MzLimitsCrossed = 4048,
    InvalidSpecListFile = 4049,
    InvalidConfigurationFile = 4050,
    CannotRestoreConfiguration = 4051,
    InvalidRegistryNumber = 4052,
    DravoMissing = 4053,
    // 4054 is left out, so the number has to be written: counting on from the enumerator before
    // would give 4054 here and shift those that follow without a number of their own.
    TooManyLibraries = 4055,
    NumberRequired = 4056,
    InvalidCommentTag = 4057,
    InvalidPeptideSequence = 4058,
    EnterNameOrCancel = 4059,
    ExactMassConstraintError = 4060,

    // Warnings
    SearchToolRequired = 4201,
    TooManyPeaks = 4202,
    TooManyElements = 4203,
    ObsoleteHitsRemoved = 4204,
    // Follows 4204 directly, as 4205 and 4206 name no message; `MessageFormat` returns nothing for
    // them.
    ReadOnlySpectrumNotRemoved = 4207,
    DeadReferencesRemoved = 4208,
    CopyingInsteadOfMoving = 4209,
    SpectrumRelocated = 4210,
    MassDisagreesWithFormula = 4211,
    NoStructure = 4212,
    LibrariesNotFound = 4213,
    LastLibraryNotDeleted = 4214,
    TooManySimilarSpectra = 4215,
    ProtectedSpectrumNotRemoved = 4216,

    // Errors that end the program
    CannotInitializeDatabase = 4301,
    BaseDirectoryUndefined = 4302,
    CannotOpenLibraries = 4303,
    WorkingDirectoryReadOnly = 4304,
    WorkFolderReadOnly = 4305,
};

/// The printf-style text of a message, without the prefix of its range.
std::optional<std::string_view> MessageFormat(Message message);

}  // namespace zarnms
