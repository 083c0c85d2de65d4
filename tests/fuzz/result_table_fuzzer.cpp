/*
 * Reads the input as a result table, looks up its columns by title and splits its rows at tabs; a
 * refused table ends the run quietly.
 */
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "formats/result_table_text.h"

/// The tables in which the console programs hand on their hits to one another.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    try {
        const formats::ResultTable table(std::string_view(reinterpret_cast<const char*>(data), size));
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            // Titles may repeat: with "A", "B", "A" the last lookup may give 0. A title not found
            // becomes SIZE_MAX and aborts too.
            if (table.FindColumn(table.columns[column]).value_or(SIZE_MAX) > column)
                std::abort();
        }
        for (const std::string_view row : table.rows)
            Split(row, '\t');
    } catch (const Error&) {
        return 0;
    }
    return 0;
}
