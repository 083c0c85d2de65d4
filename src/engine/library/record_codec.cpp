#include "engine/library/record_codec.h"

#include <cstring>
#include <type_traits>

#include "base/error.h"
#include "engine/library/block_checksum.h"

namespace zarnms::engine {
namespace {

using namespace formats;

/// A record ends in the CRC-32C of the bytes before it, so that damage that still decodes is found as well. Records
/// written before they had one end with the spectrum; they are read as they are, and older builds read the new ones,
/// passing over the bytes after the spectrum.
constexpr std::size_t checksumSize = sizeof(std::uint32_t);

// Whole numbers take seven bits a byte, lowest first; the top bit says that more follow.
constexpr unsigned payloadBits = 7;
constexpr unsigned moreFollows = 1U << payloadBits;

template <typename T>
concept WholeNumber = std::is_integral_v<T> || std::is_enum_v<T>;

/// Names the stored members of a value once, for both directions. `Value` is const when encoding.
template <typename Coder, typename Value>
void CodeMembers(Coder& code, Value& v) {
    using T = std::remove_const_t<Value>;
    if constexpr (std::is_same_v<T, Peak>) {
        code(v.mz, v.abundance, v.mark);
    } else if constexpr (std::is_same_v<T, AccuratePeak>) {
        code(v.mz, v.intensity, v.annotation);
    } else if constexpr (std::is_same_v<T, RetentionIndex>) {
        code(v.column, v.value, v.deviation, v.measurements);
    } else if constexpr (std::is_same_v<T, PredictedRetentionIndex>) {
        code(v.value, v.interval50, v.interval95);
    } else if constexpr (std::is_same_v<T, Spectrum>) {
        code(v.name, v.synonyms, v.formula, v.comment, v.contributor);
        code(v.casNumber, v.registryNumber, v.compoundId, v.compoundHash);
        code(v.nominalMass, v.exactMass, v.precursorMz, v.polarity, v.peaks, v.accuratePeaks);
        code(v.tags, v.experimental, v.retentionIndexes, v.predictedRi, v.flags, v.typeCode, v.engineValue);
    } else {
        code(v.number, v.value);
    }
}

class Encoder {
public:
    template <typename... Values>
    void operator()(const Values&... values) {
        (Put(values), ...);
    }

    std::string bytes;

private:
    template <typename T>
    void Put(const T& value) {
        if constexpr (WholeNumber<T>) {
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): a negative number keeps its bits, and `Get` cuts them back
            auto rest = static_cast<std::uint32_t>(value);
            for (; rest >= moreFollows; rest >>= payloadBits)
                bytes += static_cast<char>(rest | moreFollows);
            bytes += static_cast<char>(rest);
        } else if constexpr (std::is_same_v<T, double>) {
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            Put(value.size());
            bytes += value;
        } else if constexpr (std::ranges::range<const T>) {
            Put(value.size());
            for (const auto& item : value)
                Put(item);
        } else {
            CodeMembers(*this, value);
        }
    }
};

class Decoder {
public:
    explicit Decoder(std::string_view bytes) : rest(bytes) {}

    template <typename... Values>
    void operator()(Values&... values) {
        (Get(values), ...);
    }

    /// Fails unless all that follows the spectrum is its checksum, or nothing.
    void CheckEnd(std::string_view record) const {
        if (rest.empty())
            return;
        std::uint32_t stored = 0;
        if (rest.size() != checksumSize)
            Fail();
        std::memcpy(&stored, rest.data(), checksumSize);
        if (stored != BlockChecksum(record.substr(0, record.size() - checksumSize)))
            Fail();
    }

private:
    [[noreturn]] static void Fail() { throw Error("a spectrum record is damaged"); }

    std::string_view Take(std::size_t size) {
        if (size > rest.size())
            Fail();
        const std::string_view taken(rest.data(), size);
        rest.remove_prefix(size);
        return taken;
    }

    std::uint32_t TakeNumber() {
        std::uint32_t number = 0;
        for (unsigned shift = 0; shift < 32; shift += payloadBits) {
            const auto byte = static_cast<unsigned char>(Take(1).front());
            number |= (byte & (moreFollows - 1)) << shift;
            if (byte < moreFollows)
                return number;
        }
        Fail();
    }

    /// Every item takes a byte at least, so a damaged count cannot ask for much memory.
    std::size_t TakeCount() {
        const std::size_t count = TakeNumber();
        if (count > rest.size())
            Fail();
        return count;
    }

    template <typename T>
    void Get(T& value) {
        if constexpr (WholeNumber<T>)
            value = static_cast<T>(TakeNumber());
        else if constexpr (std::is_same_v<T, double>)
            std::memcpy(&value, Take(sizeof value).data(), sizeof value);
        else if constexpr (std::is_same_v<T, std::string>)
            value = Take(TakeCount());
        else
            CodeMembers(*this, value);
    }

    template <typename T>
    void Get(std::vector<T>& items) {
        items.resize(TakeCount());
        for (T& item : items)
            Get(item);
    }

    template <typename Number>
    void Get(FieldList<Number>& list) {
        std::vector<Field<Number>> fields;
        Get(fields);
        for (const auto& field : fields)
            list.Add(field.number, field.value);
    }

    std::string_view rest;
};

}  // namespace

std::string EncodeRecord(const Spectrum& spectrum) {
    Encoder encode;
    encode(spectrum);
    const std::uint32_t checksum = BlockChecksum(encode.bytes);
    encode.bytes.append(reinterpret_cast<const char*>(&checksum), checksumSize);
    return std::move(encode.bytes);
}

Spectrum DecodeRecord(std::string_view record) {
    Spectrum spectrum;
    Decoder decode{record};
    decode(spectrum);
    decode.CheckEnd(record);
    return spectrum;
}

}  // namespace zarnms::engine
