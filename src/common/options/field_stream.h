#pragma once

#include <QString>

#include <utility>

#include "base/binary_stream.h"
#include "platform/strings.h"

// A record names its streamed fields once, in a function template that takes either a `FieldWriter` and a constant
// record or a `FieldReader` and the record to fill.
namespace zarnms {

/// A flag that takes four bytes in the stream.
template <typename Flag>
struct WideFlag {
    Flag& flag;
};
template <typename Flag>
WideFlag(Flag&) -> WideFlag<Flag>;

class FieldWriter {
public:
    explicit FieldWriter(BinaryWriter& stream) : stream(stream) {}

    void operator()(const auto&... fields) { (Put(fields), ...); }

    /// The count, then each item through `transferItem`.
    void List(const auto& items, auto transferItem) {
        stream.WriteCount(static_cast<std::size_t>(items.size()));
        for (const auto& item : items)
            transferItem(item);
    }

private:
    void Put(const QString& text) { WriteText(stream, text); }
    void Put(WideFlag<const bool> wide) { stream.WriteInt(wide.flag); }
    void Put(const auto& value) { stream.Write(value); }

    BinaryWriter& stream;
};

/// Leaves the remaining fields as they are once the stream has failed.
class FieldReader {
public:
    explicit FieldReader(BinaryReader& stream) : stream(stream) {}

    void operator()(auto&&... fields) { (Get(fields), ...); }

    void List(auto& items, auto transferItem) {
        constexpr std::size_t smallestItem = 4;
        constexpr std::size_t mostItems = 4096;
        const std::size_t count = stream.ReadCount(smallestItem, mostItems);
        if (!stream.Ok())
            return;
        items.resize(static_cast<decltype(items.size())>(count));
        for (auto& item : items)
            transferItem(item);
    }

private:
    void Get(QString& text) { Keep(text, ReadText(stream)); }
    void Get(bool& flag) { Keep(flag, stream.ReadFlag()); }
    void Get(WideFlag<bool>& wide) { Keep(wide.flag, stream.ReadInt() != 0); }
    template <typename T>
    void Get(T& value) {
        Keep(value, stream.Read<T>());
    }

    template <typename T>
    void Keep(T& field, T value) const {
        if (stream.Ok())
            field = std::move(value);
    }

    BinaryReader& stream;
};

}  // namespace zarnms
