/*
 * Values go through a BinaryWriter and come back in the same order from a BinaryReader over its
 * bytes, whose Ok() tells whether they sufficed.
 */
#include "base/binary_stream.h"

#include <gtest/gtest.h>

namespace zarnms {
namespace {

TEST(BinaryStream, EveryTruncationFailsTheStream) {
    BinaryWriter writer;
    writer.WriteInt(-7);
    writer.WriteString("benzene");
    writer.Write(78.05);
    const std::string_view bytes = writer.Bytes();

    // The whole length is included, so the last pass is the one that must succeed.
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        BinaryReader reader(bytes.substr(0, size));
        const bool equal = reader.ReadInt() == -7 && reader.ReadString() == "benzene" && reader.Read<double>() == 78.05;
        EXPECT_EQ(reader.Ok(), size == bytes.size());
        EXPECT_EQ(equal, reader.Ok());
    }
}

TEST(BinaryStream, ACountThatTheBytesCannotBackFails) {
    // Eight bytes follow the count, while 3 items of 4 bytes need 12; a refused count reads as 0.
    for (const int count : {-1, 3, INT32_MAX}) {
        BinaryWriter writer;
        writer.WriteInt(count);
        writer.Write(0.0);
        BinaryReader reader(writer.Bytes());
        EXPECT_EQ(reader.ReadCount(sizeof(std::int32_t)), 0U);
        EXPECT_FALSE(reader.Ok());
    }
}

TEST(BinaryStream, AStringEndsAtAZeroByte) {
    BinaryWriter writer;
    // The explicit length carries the zero byte and "rest" into the writer, where a bare literal
    // would end at "name".
    writer.WriteString(std::string_view("name\0rest", 9));
    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadString(), "name");
    EXPECT_EQ(reader.Remaining(), 0U);
}

TEST(BinaryStream, AnOverlongStringIsWrittenSoThatItCanBeRead) {
    BinaryWriter writer;
    writer.WriteString(std::string(5000, 'x'));
    EXPECT_EQ(BinaryReader(writer.Bytes()).ReadString().size(), maxStreamStringLength);
}

}  // namespace
}  // namespace zarnms
