#include "search/model/hit_list_file.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <span>

#include "base/binary_stream.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/structure_files.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr std::int32_t magic = 13112;
constexpr const char* extension = ".HLM";
constexpr qsizetype nameDigits = 8;
constexpr std::size_t intSize = sizeof(std::int32_t);

void WriteRiSettings(BinaryWriter& writer, const RiSearchSettings& ri) {
    for (const bool flag : {ri.useInSearch, ri.overrideSelectedColumn, ri.useOtherNonPolar, ri.libraryUnspecified}) {
        writer.WriteInt(flag);
    }
    writer.Write(ri.columnType);
    writer.WriteInt(ri.window);
    writer.WriteInt(ri.slope);
}

RiSearchSettings ReadRiSettings(BinaryReader& reader) {
    RiSearchSettings ri;
    for (bool* flag : {&ri.useInSearch, &ri.overrideSelectedColumn, &ri.useOtherNonPolar, &ri.libraryUnspecified}) {
        *flag = reader.ReadInt() != 0;
    }
    ri.columnType = reader.Read<RetentionColumn>();
    ri.window = reader.ReadInt();
    ri.slope = reader.ReadInt();
    return ri;
}

/// The spectrum with the locators of a library that `from` names moved to the same library in `to`, as the hits' are.
/// Those of a library that `to` lacks are cleared; those of the program's own stores are kept.
CSpectrum Relocated(CSpectrum spectrum, const CLibraryList& to, const CLibraryList& from) {
    for (SpectrumLocator CSpectrumData::*const field : {&CSpectrumData::locator, &CSpectrumData::structureLocator}) {
        if (SpectrumLocator located = (*spectrum).*field; !located.IsHeld() && located.recordNumber != 0) {
            to.RemapLocator(located, from);
            spectrum.MakeUnique().*field = located;
        }
    }
    return spectrum;
}

/// What the kind of search adds to the file. The query is located in `libraries`.
void WriteSearchInput(BinaryWriter& writer, const QString& workFolder, const CLibraryList& libraries,
                      const SearchDescription& search) {
    if (search.IsLibrarySearch()) {
        search.options.Write(writer);
        Relocated(search.query, search.libraries, libraries)->Write(writer);
        writer.WriteInt(search.inLibraryCount);
        if (search.kind == SearchKind::Spectrum) {
            WriteRiSettings(writer, search.riSettings);
        }
        WriteUserStructureToStream(workFolder, writer, search.query->structureLocator);
    } else if (search.kind == SearchKind::AnyPeaks) {
        search.anyPeaksOptions.Write(writer);
    } else if (search.kind == SearchKind::ExactMass) {
        search.exactMassOptions.Write(writer);
    } else if (search.kind == SearchKind::Sequential) {
        writer.WriteInt(search.inLibraryCount);
    }
}

/// A query whose structure came along, one that the program held, or one whose library has gone, is held again: the
/// number of a held spectrum means nothing beyond the run that wrote the file. A library's spectrum stays the
/// library's.
void PlaceQuery(CSearchEngine& engine, const CLibraryList& savedWith, CSpectrum& query,
                const std::optional<CSpectrum>& heldQuery) {
    query = Relocated(query, engine.Libraries(), savedWith);
    if (!query->locator.IsHeld() && engine.Libraries().IsValidLocator(query->locator))
        return;
    if (heldQuery)
        query = *heldQuery;
    else
        engine.HeldSpectra().Add(query, HeldSource::History);
}

/// True when the query is still to be placed, once the identities of the libraries are known.
bool ReadSearchInput(BinaryReader& reader, CSearchEngine& engine, SearchDescription& search,
                     const std::optional<CSpectrum>& heldQuery) {
    if (search.IsLibrarySearch()) {
        search.options.Read(reader);
        search.query = CSpectrum(CSpectrumData::Read(reader));
        search.inLibraryCount = reader.ReadInt();
        if (search.kind == SearchKind::Spectrum) {
            search.riSettings = ReadRiSettings(reader);
        }
        if (!reader.Ok())
            return false;
        if (!heldQuery)
            return !ReadUserStructureFromStream(engine.WorkFolder(), engine.HeldSpectra(), reader, search.query);
        if (!SkipUserStructureInStream(reader, search.query))
            return true;
        search.query = *heldQuery;
        return false;
    } else if (search.kind == SearchKind::AnyPeaks) {
        search.anyPeaksOptions.Read(reader);
    } else if (search.kind == SearchKind::ExactMass) {
        search.exactMassOptions.Read(reader);
    } else if (search.kind == SearchKind::Sequential) {
        search.inLibraryCount = reader.ReadInt();
    }
    return false;
}

void WriteExtraColumn(BinaryWriter& writer, const ExtraHitColumn& column) {
    writer.WriteInt(column.code);
    WriteText(writer, column.title);
}

ExtraHitColumn ReadExtraColumn(BinaryReader& reader) {
    return {reader.ReadInt(), ReadText(reader)};
}

constexpr std::array scoreFields{&HitScoreRecord::match,       &HitScoreRecord::reverseMatch,
                                 &HitScoreRecord::probability, &HitScoreRecord::compoundSet,
                                 &HitScoreRecord::score4,      &HitScoreRecord::score5};

void WriteHit(BinaryWriter& writer, const HitRecord& hit) {
    const HitScoreRecord& scores = hit.scores;
    writer.Write(hit.locator);
    for (const auto field : scoreFields) {
        writer.WriteInt(scores.*field);
    }
    writer.WriteInt(hit.requiredType);
    writer.WriteCount(scores.extraValues.size());
    writer.Write(scores.extraValues);
    writer.Write(scores.peakStatisticsA);
    writer.Write(scores.peakStatisticsB);
    WriteText(writer, hit.note);
    const bool hasTexts = !std::ranges::all_of(scores.texts, &QString::isEmpty);
    writer.WriteList(std::span(scores.texts).first(hasTexts ? scores.texts.size() : 0), WriteText);
}

HitRecord ReadHit(BinaryReader& reader) {
    HitRecord hit{.locator = reader.Read<SpectrumLocator>()};
    HitScoreRecord& scores = hit.scores;
    for (const auto field : scoreFields) {
        scores.*field = reader.ReadInt();
    }
    hit.requiredType = reader.ReadInt();
    if (reader.ReadInt() != HitScoreRecord::extraColumnCount) {
        reader.Fail();
    }
    scores.extraValues = reader.Read<decltype(scores.extraValues)>();
    // A value that is no number has no place in any order.
    std::ranges::replace_if(
        scores.extraValues, [](float value) { return !std::isfinite(value); }, 0.0F);
    scores.peakStatisticsA = reader.Read<decltype(scores.peakStatisticsA)>();
    scores.peakStatisticsB = reader.Read<decltype(scores.peakStatisticsB)>();
    hit.note = ReadText(reader);
    std::ranges::move(reader.ReadList(intSize, ReadText, scores.texts.size()), scores.texts.begin());
    return hit;
}

/// The hits with locators into `to`, without those of libraries that it lacks or has another of, which `replaced`
/// counts, and `gone` those of libraries that it lacks.
std::vector<HitRecord> Remapped(const std::vector<HitRecord>& hits, const CLibraryList& from, const CLibraryList& to,
                                ReplacedLibraries* replaced = nullptr, int* gone = nullptr) {
    std::vector<HitRecord> remapped;
    for (HitRecord hit : hits) {
        if (hit.locator.IsHeld()) {
            continue;
        }
        const bool isReplaced = replaced != nullptr && replaced->Check(to, hit.locator, from);
        if (to.RemapLocator(hit.locator, from)) {
            remapped.push_back(std::move(hit));
        } else if (!isReplaced && gone != nullptr) {
            ++*gone;
        }
    }
    return remapped;
}

}  // namespace

std::string EncodeHitListFile(const CLibraryList& libraries, const QString& workFolder, const HitListFile& file) {
    const SearchDescription& search = file.search;
    BinaryWriter writer;
    writer.WriteInt(magic);
    WriteLibraryEntries(writer, search.libraries.Entries());
    writer.Write(search.kind);
    WriteSearchInput(writer, workFolder, libraries, search);
    writer.WriteFlag(search.constraints.has_value());
    if (search.constraints) {
        search.constraints->Write(writer);
    }
    writer.WriteInt(search.totalSpectra);
    writer.WriteList(search.extraColumns, WriteExtraColumn);
    writer.WriteList(Remapped(file.hits, libraries, search.libraries), WriteHit);
    // After all that a reader before them knew, which stops there.
    WriteLibraryIdentities(writer, search.libraries.Entries());
    return writer.Bytes();
}

namespace {

/// Reads the start of a file, up to the kind of its search; false for bytes that are no hit-list file.
bool ReadKind(BinaryReader& reader, SearchDescription& search) {
    if (reader.ReadInt() != magic) {
        return false;
    }
    search.libraries = CLibraryList(ReadLibraryEntries(reader));
    search.kind = reader.Read<SearchKind>();
    return reader.Ok() && search.kind >= SearchKind::None && search.kind <= SearchKind::RegistryCompound;
}

}  // namespace

std::optional<HitListSummary> PeekHitListFile(std::string_view bytes) {
    BinaryReader reader(bytes);
    SearchDescription search;
    if (!ReadKind(reader, search)) {
        return std::nullopt;
    }
    HitListSummary summary{.kind = search.kind};
    if (search.IsLibrarySearch()) {
        search.options.Read(reader);
        summary.queryName = CSpectrumData::Read(reader).name;
    }
    if (!reader.Ok()) {
        return std::nullopt;
    }
    return summary;
}

std::optional<HitListFile> DecodeHitListFile(CSearchEngine& engine, std::string_view bytes,
                                             const std::optional<CSpectrum>& heldQuery) {
    BinaryReader reader(bytes);
    SearchDescription search{.riSettings = engine.Settings().ri};
    if (!ReadKind(reader, search)) {
        return std::nullopt;
    }
    const bool queryToPlace = ReadSearchInput(reader, engine, search, heldQuery);
    if (reader.ReadFlag()) {
        search.constraints.emplace().Read(reader);
    }
    search.totalSpectra = reader.ReadInt();
    search.extraColumns = reader.ReadList(2 * intSize, ReadExtraColumn);
    const std::vector<HitRecord> hits = reader.ReadList(sizeof HitScoreRecord::extraValues, ReadHit);
    if (!reader.Ok()) {
        return std::nullopt;
    }
    std::vector<LibraryEntry> libraries = search.libraries.Entries();
    ReadLibraryIdentities(reader, libraries);
    if (!reader.Ok()) {
        return std::nullopt;
    }
    search.libraries = CLibraryList(std::move(libraries));
    if (queryToPlace) {
        PlaceQuery(engine, search.libraries, search.query, heldQuery);
    }
    HitListFile file{search, {}};
    file.hits = Remapped(hits, search.libraries, engine.Libraries(), &file.replaced, &file.ofLibrariesGone);
    return file;
}

QString MakeHitListFileName(const QString& folder) {
    // A batch of searches runs ahead of the clock, and goes on from the last name instead of trying all before it.
    static qint64 seconds = 0;
    for (seconds = std::max(seconds + 1, QDateTime::currentSecsSinceEpoch());; ++seconds) {
        // The digits of the time are reversed, so that those that change are the ones kept.
        QString digits = QString::number(seconds);
        std::ranges::reverse(digits);
        if (QString name = digits.left(nameDigits) + extension; !QDir(folder).exists(name)) {
            return name;
        }
    }
}

QStringList HitListFileNames(const QString& folder) {
    return QDir(folder).entryList({QString("*") + extension}, QDir::Files);
}

void DeleteHitListFiles(const QString& folder, const QStringList& keptNames) {
    QDir directory(folder);
    for (const QString& name : HitListFileNames(folder)) {
        if (!keptNames.contains(name, Qt::CaseInsensitive)) {
            directory.remove(name);
        }
    }
}

}  // namespace zarnms
