#include "common/engine_client/library_maintenance.h"

#include "base/files.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_buffers.h"
#include "platform/messages.h"

namespace zarnms {

namespace {

const LibraryEntry* LibraryOf(const CLibraryList& libraries, const SpectrumLocator& locator) {
    const bool isInLibrary = locator.recordNumber > 0 && libraries.Contains(locator.libraryIndex);
    return isInLibrary ? &libraries[locator.libraryIndex] : nullptr;
}

bool IsUserLibraryWith(const LibraryEntry* library, LibraryFlag flag) {
    return library != nullptr && library->kind == LibraryKind::User && library->Has(flag);
}

/// A folder itself, not a link to one, that holds nothing.
bool IsEmptyFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && fs::is_empty(path, error) && !error;
}

/// A folder beside `folder` that the library list would take for it, since the list keeps its names in lower case: one
/// of the same name in another case, of any letters, "Ärzte" beside "ärzte" too. An empty folder of the name itself
/// is not in the way: it holds nothing to lose, and it is what a creation that was killed leaves, which would
/// otherwise keep the user from that name until they found the folder and removed it by hand.
std::optional<fs::path> FolderInTheWay(const fs::path& folder) {
    const QString name = FromPath(folder.filename()).toLower();
    std::error_code error;
    for (fs::directory_iterator entry(folder.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& found = entry->path();
        if (FromPath(found.filename()).toLower() == name &&
            !(found.filename() == folder.filename() && IsEmptyFolder(found)))
            return found;
    }
    return std::nullopt;
}

/// Makes the folder and an empty library in it, or leaves nothing behind and says why, where the system or the engine
/// has told.
std::optional<QString> CreateLibraryFolder(const fs::path& folder) {
    const auto there = [](const fs::path& existing) {
        return Sprintf(
            "The folder %s is there already, and is left as it is; if it holds a library, "
            "Tools > Update List of Libraries adds it.",
            FromPath(existing));
    };
    // A folder that is there already, in any case, may hold anything, a library not yet listed among others, so it is
    // left alone; beside one that differs only in case, the next start would list two libraries of one name.
    if (const auto existing = FolderInTheWay(folder))
        return there(*existing);
    std::error_code error;
    const bool made = fs::create_directory(folder, error);
    if (error)
        return FromUtf8(error.message());
    Request request;
    request.outputPath = folder.c_str();
    if (request.Succeeds(EngineOp::CreateLibrary))
        return std::nullopt;
    // Only while it is empty, and only the one made here: a library that mklibrary or a colleague's program put there
    // meanwhile, which is what made the creation fail, is theirs.
    if (made)
        fs::remove(folder, error);
    return request.Reason();
}

/// `readBack` says what of the stored spectrum is read back into `spectrum`.
bool AddBuffer(CSearchEngine& engine, CSpectrum& spectrum, const OwnedSpectrumBuffer& buffer,
               const QString& libraryName, std::int32_t mode = 0, ReadOptions readBack = {}) {
    std::optional<SpectrumLocator> locator;
    const int index = engine.Libraries().FindByName(libraryName);
    const LibraryEntry* library = index >= 0 ? &engine.Libraries()[index] : nullptr;
    const bool isWritable = library != nullptr && library->Has(LibraryFlag::Writable);
    QString reason = isWritable ? "Its folder may be read-only, or the disk full." : WhyUnchangeable(library);
    if (isWritable) {
        Request request;
        request.Select(engine.Libraries(), index);
        request.spectrum = buffer.Get();
        request.mode = mode;
        request.SetUnspecifiedRi(engine.Settings().unspecifiedRi);
        // The engine has put the stored spectrum's locator into the buffer.
        if (request.Succeeds(EngineOp::AddSpectrum))
            locator = SpectrumLocator::FromEngine(buffer->locator);
        else if (!request.Reason().isEmpty())
            reason = request.Reason();
    }
    const auto stored = locator ? ReadSpectrum(engine, *locator, readBack) : std::nullopt;
    if (!stored) {
        ShowError(MessageText(Message::CannotAddSpectrum, libraryName) + '\n' + reason);
        return false;
    }
    spectrum = *stored;
    if (engine.Listener() != nullptr && mode == requestMode::replacing)
        engine.Listener()->OnSpectrumRemoved(*locator);
    if (engine.Listener() != nullptr)
        engine.Listener()->OnSpectrumAdded(*locator);
    return true;
}

}  // namespace

// Nothing else would tell the user why a library of their own refuses a change.
QString WhyUnchangeable(const LibraryEntry* library) {
    const auto why = library != nullptr ? WhyFolderCannotBeWritten(ToPath(library->folder)) : std::nullopt;
    return why ? Sprintf("Its folder %s cannot be written: %s.", library->folder, FromUtf8(*why))
               : QString("It is read-only.");
}

bool IsInReferenceLibrary(const CLibraryList& libraries, const SpectrumLocator& locator) {
    const LibraryEntry* library = LibraryOf(libraries, locator);
    return library != nullptr && (library->kind == LibraryKind::Main || library->kind == LibraryKind::Replicates);
}

bool IsInWritableLibrary(const CLibraryList& libraries, const SpectrumLocator& locator) {
    return IsUserLibraryWith(LibraryOf(libraries, locator), LibraryFlag::Writable);
}

bool IsInEvaluationLibrary(const CLibraryList& libraries, const SpectrumLocator& locator) {
    return IsUserLibraryWith(LibraryOf(libraries, locator), LibraryFlag::Evaluation);
}

bool IsEvaluationLibrary(const CLibraryList& libraries, const QString& libraryName) {
    const int index = libraries.FindByName(libraryName);
    return index >= 0 && IsUserLibraryWith(&libraries[index], LibraryFlag::Evaluation);
}

LibraryStatistics GetLibraryStatistics(const CLibraryList& libraries, int libraryIndex) {
    if (!libraries.Contains(libraryIndex))
        return {};
    const auto ask = [&](EngineOp op) {
        std::int32_t answer = 0;
        Request request;
        request.Select(libraries, libraryIndex);
        request.numbers = &answer;
        return request.Succeeds(op) ? answer : 0;
    };
    return {ask(EngineOp::CountSpectra), ask(EngineOp::FirstId), ask(EngineOp::LastId)};
}

int CountLibrarySpectra(const CLibraryList& libraries, const QString& libraryName) {
    int count = 0;
    for (const int index : libraries.FindWithLinkedParts(libraryName))
        count += GetLibraryStatistics(libraries, index).count;
    return count;
}

bool IsUsableLibraryName(const QString& name) {
    // The engine is given the library folders separated by carriage returns, and a hidden folder would not be found
    // again.
    return IsPlainFileName(ToPath(name).native()) && !name.contains('\r') && !name.startsWith('.');
}

bool CreateLibrary(CSearchEngine& engine, const QString& name) {
    if (engine.Libraries().FindByName(name) >= 0)
        return true;
    const QString folder = engine.LibraryFolder() + name;
    const bool allowed = IsUsableLibraryName(name) && engine.Libraries().Count() < CLibraryList::maxCount;
    if (const auto failure = allowed ? CreateLibraryFolder(ToPath(folder)) : QString(); failure) {
        ShowMessageText(Message::CannotCreateLibrary,
                        WithReason(MessageText(Message::CannotCreateLibrary, name), *failure));
        return false;
    }
    engine.Libraries().Add(folder, name, LibraryKind::User);
    if (!engine.OpenLibraries())
        return false;
    if (engine.Listener() != nullptr)
        engine.Listener()->OnLibraryAdded(name);
    return true;
}

bool DeleteLibrary(CSearchEngine& engine, const QString& name) {
    const int index = engine.Libraries().FindByName(name);
    if (index < 0)
        return true;
    Request request;
    request.Select(engine.Libraries(), index);
    const bool isWritable = engine.Libraries()[index].Has(LibraryFlag::Writable);
    if (const std::int32_t result = isWritable ? request.Run(EngineOp::DeleteLibrary) : engineResult::readOnly;
        result != engineResult::ok) {
        const QString reason = result == engineResult::failed ? request.Reason()
                               : isWritable                   ? QString()
                                                              : WhyUnchangeable(&engine.Libraries()[index]);
        ShowMessageText(Message::CannotDeleteLibrary,
                        WithReason(MessageText(Message::CannotDeleteLibrary, name), reason));
        return false;
    }
    // The engine took the whole folder away in one step: what its name holds now, if anything, is another program's.
    engine.Libraries().Remove(name);
    return engine.OpenLibraries();
}

bool AddSpectrumToLibrary(CSearchEngine& engine, CSpectrum& spectrum, const QString& libraryName, bool withTexts) {
    return AddBuffer(engine, spectrum, MakeBufferForKeeping(spectrum, withTexts), libraryName);
}

bool AddSpectrumCopyToLibrary(CSearchEngine& engine, const CSpectrum& spectrum, const QString& libraryName,
                              bool withTexts) {
    CSpectrum stored = spectrum;
    return AddBuffer(engine, stored, MakeBufferForKeeping(spectrum, withTexts), libraryName, 0,
                     {.molecule = false, .texts = false});
}

bool AddNamedSpectrumToLibrary(CSearchEngine& engine, CSpectrum& spectrum, const QString& libraryName,
                               const QString& line) {
    OwnedSpectrumBuffer buffer = MakeBufferForKeeping(spectrum);
    SetSecondTexts(buffer, {line});
    return AddBuffer(engine, spectrum, buffer, libraryName);
}

bool OverwriteLibrarySpectrum(CSearchEngine& engine, CSpectrum& spectrum, const QString& line) {
    OwnedSpectrumBuffer buffer = MakeBufferForKeeping(spectrum);
    SetSecondTexts(buffer, {line});
    return AddBuffer(engine, spectrum, buffer, engine.Libraries().GetSourceName(spectrum->locator),
                     requestMode::replacing);
}

bool DeleteSpectrumFromLibrary(CSearchEngine& engine, const CSpectrum& spectrum) {
    const SpectrumLocator locator = spectrum->locator;
    if (locator.IsHeld())
        return true;
    const OwnedSpectrumBuffer buffer = MakeBuffer(spectrum, noSideArrays);
    Request request;
    if (engine.Libraries().Contains(locator.libraryIndex))
        request.Select(engine.Libraries(), locator.libraryIndex);
    request.spectrum = buffer.Get();
    const bool isWritable = IsInWritableLibrary(engine.Libraries(), locator);
    if (!isWritable || !request.Succeeds(EngineOp::DeleteSpectrum)) {
        const QString reason = isWritable ? request.Reason() : WhyUnchangeable(LibraryOf(engine.Libraries(), locator));
        ShowMessageText(
            Message::CannotDeleteSpectrum,
            WithReason(MessageText(Message::CannotDeleteSpectrum, engine.Libraries().GetSourceName(locator)), reason));
        return false;
    }
    if (engine.Listener() != nullptr)
        engine.Listener()->OnSpectrumRemoved(locator);
    return true;
}

void ReportLibraryAddition(const CLibraryList& libraries, const QString& libraryName, int added) {
    const int count = GetLibraryStatistics(libraries, libraries.FindByName(libraryName)).count;
    const QString subject = added == 1 ? "Spectrum was" : Sprintf("%d spectra were", added);
    ShowMessage(Sprintf("%s added to the library \"%s\".\n Total number of spectra %d.", subject, libraryName, count));
}

bool ReplaceLibrarySpectrum(const CSearchEngine& engine, const SpectrumLocator& locator, const QString& text,
                            const CSpectrum* other, const QStringList& otherLines, QString* why) {
    if (!IsInEvaluationLibrary(engine.Libraries(), locator) ||
        (other && !IsInEvaluationLibrary(engine.Libraries(), (*other)->locator)))
        return false;
    const auto spectrum = ReadSpectrum(engine, locator, {.molecule = false});
    if (!spectrum)
        return false;

    Request request;
    OwnedSpectrumBuffer buffer = MakeBuffer(*spectrum);
    if (!text.isEmpty())
        SetSecondTexts(buffer, {text});
    request.spectrum = buffer.Get();
    std::optional<OwnedSpectrumBuffer> otherBuffer;
    if (other != nullptr) {
        SetSecondTexts(otherBuffer.emplace(MakeBuffer(*other)), otherLines);
        request.secondSpectrum = otherBuffer->Get();
    }
    if (request.Succeeds(EngineOp::ReplaceSpectrum))
        return true;
    if (why != nullptr)
        *why = request.Reason();
    return false;
}

SearchSpectrumStore StoreSearchSpectrum(const CSpectrum& spectrum, const QString& text, const SpectrumLocator& target) {
    OwnedSpectrumBuffer buffer = MakeBufferForKeeping(spectrum);
    SetSecondTexts(buffer, {text});
    Request request;
    HitBuffer hits(request, 1);
    hits.Assign({&target, 1});
    request.spectrum = buffer.Get();
    bool stored = false;
    switch (request.Run(EngineOp::StoreSearchSpectrum)) {
        case engineResult::ok: stored = true; break;
        case engineResult::storeTargetUnreadable:
        case engineResult::storeTargetReadOnly:
        case engineResult::storeDeleteFailed: ShowMessage("Failed"); break;
        // A full disk, say, which the user can mend.
        case engineResult::storeRolledBack: ShowMessage(WithReason("Failed", request.Reason())); break;
        case engineResult::storeLostWithBackup:
            ShowMessage("Failed. SearchSpectrum lost. Created backup file _SavedSpectrum_ID_<ID>.msp");
            return {};
        default: ShowMessage("Failed. SearchSpectrum lost"); return {};
    }
    return {.place = SpectrumLocator::FromEngine(buffer->locator), .stored = stored};
}

}  // namespace zarnms
