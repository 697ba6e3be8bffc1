#pragma once
// The game's text tables. They are UTF-8 data files in assets/texts, compiled into the game and
// read once: the interface table (one row per screen text or text static, a column per language)
// with the labels of the game's own screens after it, the monster names, and the texts the game
// builds around numbers and names, by key.
// The files' own header comments say how a row is written; text_tables.cpp reads them.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

inline constexpr std::size_t language_count = 6;

// The six language codes, in the order every text setter tries them. "RUSIA" has one S.
inline constexpr std::array<std::string_view, language_count> language_codes{"KOREA", "ENGLISH", "JAPAN",
                                                                            "CHINA", "TAIWAN",  "RUSIA"};
inline constexpr std::size_t english_language = 1;

// The column of a language setting: the first code it equals exactly, or none.
std::optional<std::size_t> language_index(std::string_view code);

using language_cells = std::array<std::string, language_count>;

enum class text_target_kind { scene, static_text, field };

// One row of the interface table: a target and its text in each language, or a copy of an
// earlier row's text followed by a suffix.
struct interface_row {
    int number = 0;
    std::string target;
    text_target_kind kind = text_target_kind::scene;
    int copy_of = -1;   // index of the source row in the table; -1 for a row of six texts
    std::string suffix;
    language_cells cells;
    std::string written_here;   // the languages whose cell was written by us rather than given
    bool screen_label = false;  // from screen_labels.tsv: a label of a screen of this game's own
};

// What a language setting outside the six gives for a keyed text.
enum class other_language { english, unchanged, own_text };

// One row of a keyed table (monster names, built texts).
struct keyed_row {
    std::string key;
    language_cells cells;
    other_language other = other_language::english;
    std::string other_text;
    std::string written_here;

    // The text for a language setting; nothing when that setting leaves the target as it is.
    std::optional<std::string_view> pick(std::string_view language) const;
};

struct text_tables {
    std::vector<interface_row> interface;   // the interface rows, then the screen labels
    std::vector<keyed_row> monster_names;   // monster number n at index n - 1
    std::vector<keyed_row> built;           // keyed by name
    std::vector<std::string> errors;        // every problem found while reading, with file and line

    const keyed_row* find(std::string_view key) const;
    int row_index(std::string_view target) const;   // -1 when no interface row has that target
};

// Reads the four files' texts. A row with a problem is left out and named in `errors`.
text_tables parse_text_tables(std::string_view interface_tsv, std::string_view labels_tsv, std::string_view names_tsv,
                              std::string_view built_tsv);

// The tables compiled into the game, read at first use.
const text_tables& game_text_tables();

// A compiled-in data file by name ("interface.tsv"), or an empty view.
std::string_view embedded_text_file(std::string_view file_name);

}  // namespace grim
