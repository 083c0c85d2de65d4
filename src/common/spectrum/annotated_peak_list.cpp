/*
 * Stores the texts of all peaks end to end in one byte buffer, with three end offsets for each
 * peak, and makes `AnnotatedPeak` values from it on demand. Building, inserting, replacing and
 * erasing all go through `Splice`, which edits the buffer and moves the later offsets. The buffer
 * holds one byte for each character until a text arrives that needs more; `Widen` then turns the
 * whole of it into UTF-16. Offsets count characters and not bytes, so they stay valid through that
 * change.
 */
#include "common/spectrum/annotated_peak_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "common/text/number_text.h"

namespace zarnms {
namespace {

// The offsets in `Bounds` have 32 bits, so the texts of one list may not have more characters than
// this.
constexpr std::uint64_t longestText = std::numeric_limits<std::uint32_t>::max();

bool IsLatin1(const QString& text) {
    return std::ranges::all_of(text, [](QChar character) { return character.unicode() <= 0xff; });
}

bool FitsLatin1(std::span<const AnnotatedPeak> peaks) {
    return std::ranges::all_of(peaks, [](const AnnotatedPeak& peak) {
        return IsLatin1(peak.mz) && IsLatin1(peak.intensity) && IsLatin1(peak.annotation);
    });
}

// The narrow branch cuts each character to its low byte, so the caller must have made sure with
// `FitsLatin1` that nothing is lost.
void Append(std::string& buffer, const QString& text, bool wide) {
    if (wide) {
        buffer.append(reinterpret_cast<const char*>(text.utf16()), text.size() * sizeof(char16_t));
    } else {
        for (const QChar character : text) {
            buffer += static_cast<char>(character.unicode());
        }
    }
}

}  // namespace

// "C7H5O\tx" gives 'x'; an annotation without a TAB, or with nothing after it, gives null.
QChar AnnotatedPeak::FlagOf(QStringView annotation) {
    const qsizetype tab = annotation.indexOf(u'\t');
    return tab >= 0 && tab + 1 < annotation.size() ? annotation[tab + 1] : QChar();
}

double AnnotatedPeak::MzValue() const {
    return LeadingReal(mz);
}

double AnnotatedPeak::IntensityValue() const {
    return LeadingReal(intensity);
}

AnnotatedPeakList::AnnotatedPeakList(std::span<const AnnotatedPeak> peaks) {
    std::size_t length = 0;
    for (const AnnotatedPeak& peak : peaks) {
        length += peak.mz.size() + peak.intensity.size() + peak.annotation.size();
    }
    // Settled before `reserve`, which turns characters into bytes by it, and so that `Splice` has
    // nothing to widen.
    wide = !FitsLatin1(peaks);
    reserve(peaks.size(), length);
    Splice(0, 0, peaks);
}

AnnotatedPeak AnnotatedPeakList::operator[](std::size_t index) const {
    const Bounds& peak = bounds[index];
    QString annotation = Text(peak.intensityEnd, peak.end);
    // The flag is worked out here and not stored, so one that a caller set differently in a peak
    // does not come back. It must be read before the annotation is moved from.
    const QChar flag = AnnotatedPeak::FlagOf(annotation);
    return {Text(StartOf(index), peak.mzEnd), Text(peak.mzEnd, peak.intensityEnd), std::move(annotation), flag};
}

AnnotatedPeak AnnotatedPeakList::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("no such peak");
    }
    return (*this)[index];
}

// `textLength` is in characters. The room is reckoned for the present width, so a list that widens
// later may need to grow again.
void AnnotatedPeakList::reserve(std::size_t peakCount, std::size_t textLength) {
    bounds.reserve(peakCount);
    text.reserve(textLength * (wide ? sizeof(char16_t) : 1));
}

void AnnotatedPeakList::push_back(const AnnotatedPeak& peak) {
    Splice(size(), size(), std::span(&peak, 1));
}

void AnnotatedPeakList::assign(std::size_t count, const AnnotatedPeak& peak) {
    *this = AnnotatedPeakList(std::vector<AnnotatedPeak>(count, peak));
}

AnnotatedPeakList::const_iterator AnnotatedPeakList::insert(const_iterator position, const AnnotatedPeak& peak) {
    Splice(position.Index(), position.Index(), std::span(&peak, 1));
    // An iterator is a list and an index, so it outlasts a reallocation of the buffer; the same
    // index now means the inserted peak.
    return {this, position.index};
}

AnnotatedPeakList::const_iterator AnnotatedPeakList::Replace(const_iterator position, const AnnotatedPeak& peak) {
    Splice(position.Index(), position.Index() + 1, std::span(&peak, 1));
    return {this, position.index};
}

AnnotatedPeakList::const_iterator AnnotatedPeakList::erase(const_iterator position) {
    Splice(position.Index(), position.Index() + 1, {});
    // The same index now means the peak after the erased one, or the end.
    return {this, position.index};
}

bool AnnotatedPeakList::operator==(const AnnotatedPeakList& other) const {
    if (bounds != other.bounds) {
        return false;
    }
    // Equal lists may differ in width: a list stays wide after its last wide character has been
    // erased. Only then are the characters compared one by one.
    if (wide == other.wide) {
        return text == other.text;
    }
    const std::size_t length = empty() ? 0 : bounds.back().end;
    for (std::size_t position = 0; position < length; ++position) {
        if (CharAt(position) != other.CharAt(position)) {
            return false;
        }
    }
    return true;
}

QString AnnotatedPeakList::Text(std::uint32_t start, std::uint32_t end) const {
    if (start == end) {
        return {};
    }
    if (!wide) {
        return QString::fromLatin1(text.data() + start, end - start);
    }
    QString copy(end - start, Qt::Uninitialized);
    std::memcpy(copy.data(), text.data() + start * sizeof(char16_t), (end - start) * sizeof(char16_t));
    return copy;
}

QChar AnnotatedPeakList::CharAt(std::size_t position) const {
    if (!wide) {
        // Without the cast to unsigned, a byte such as 0xE9 could be extended by its sign to
        // 0xFFE9.
        return QChar(static_cast<unsigned char>(text[position]));
    }
    char16_t character = 0;
    // Copied out, as the bytes of a string cannot be read directly as `char16_t`.
    std::memcpy(&character, text.data() + position * sizeof(char16_t), sizeof(char16_t));
    return QChar(character);
}

// The new offsets are worked out first and the length is checked before any peak is changed, so a
// list that would grow too long throws with its peaks as they were.
void AnnotatedPeakList::Splice(std::size_t first, std::size_t last, std::span<const AnnotatedPeak> peaks) {
    if (!wide && !FitsLatin1(peaks)) {
        Widen();
    }
    // Must follow the widening, which changes the size of a character in the buffer.
    const std::size_t unit = wide ? sizeof(char16_t) : 1;
    const std::uint32_t start = StartOf(first);
    const std::uint32_t removedEnd = StartOf(last);
    const std::uint64_t totalEnd = empty() ? 0 : bounds.back().end;

    std::string added;
    std::vector<Bounds> addedBounds;
    addedBounds.reserve(peaks.size());
    // Has 64 bits, so that the sum can pass the limit and be caught below rather than wrap round.
    std::uint64_t position = start;
    for (const AnnotatedPeak& peak : peaks) {
        position += peak.mz.size();
        const std::uint64_t mzEnd = position;
        position += peak.intensity.size();
        const std::uint64_t intensityEnd = position;
        position += peak.annotation.size();
        addedBounds.push_back({static_cast<std::uint32_t>(mzEnd), static_cast<std::uint32_t>(intensityEnd),
                               static_cast<std::uint32_t>(position)});
    }
    if (position + (totalEnd - removedEnd) > longestText) {
        throw std::length_error("the texts of the peaks are too long");
    }
    if (first == size()) {
        // Appending, as a list that is being read is built: the buffer grows in place.
        for (const AnnotatedPeak& peak : peaks) {
            for (const QString* part : {&peak.mz, &peak.intensity, &peak.annotation}) {
                Append(text, *part, wide);
            }
        }
    } else {
        for (const AnnotatedPeak& peak : peaks) {
            for (const QString* part : {&peak.mz, &peak.intensity, &peak.annotation}) {
                Append(added, *part, wide);
            }
        }
        // One replacement moves the texts behind it once, however many peaks come or go.
        text.replace(start * unit, (removedEnd - start) * unit, added);
    }
    // How far the later texts have moved. If a peak from 20 to 30 gives way to one of 7
    // characters, `position` is 27 and the later offsets fall by 3.
    const auto shift = static_cast<std::int64_t>(position) - removedEnd;
    bounds.erase(bounds.begin() + static_cast<std::ptrdiff_t>(first),
                 bounds.begin() + static_cast<std::ptrdiff_t>(last));
    bounds.insert(bounds.begin() + static_cast<std::ptrdiff_t>(first), addedBounds.begin(), addedBounds.end());
    // Starts behind the new peaks, whose offsets are final already; after an append there is
    // nothing left to move.
    for (auto later = bounds.begin() + static_cast<std::ptrdiff_t>(first + peaks.size()); later != bounds.end();
         ++later) {
        later->mzEnd = static_cast<std::uint32_t>(later->mzEnd + shift);
        later->intensityEnd = static_cast<std::uint32_t>(later->intensityEnd + shift);
        later->end = static_cast<std::uint32_t>(later->end + shift);
    }
}

// The Latin-1 codes are the first 256 of Unicode, so each byte becomes one UTF-16 unit of the same
// value and no offset changes.
void AnnotatedPeakList::Widen() {
    std::string wider;
    wider.reserve(text.size() * sizeof(char16_t));
    for (const char character : text) {
        const char16_t unit = static_cast<unsigned char>(character);
        wider.append(reinterpret_cast<const char*>(&unit), sizeof(unit));
    }
    text = std::move(wider);
    wide = true;
}

}  // namespace zarnms
