/*
 * Splits tab-separated text into lines of cells, matches the cells to columns through the header
 * line, and turns each checked line into a row that owns its strings. A bad line adds a message to
 * one shared error list and is skipped, so a single pass reports many problems; a missing required
 * column leaves out all rows of that text. The interface text has to be read before the screen
 * labels, because both append to the same list and the labels continue its numbering and may copy
 * its rows. Look-ups afterwards are linear scans that hand out pointers or views into the tables.
 */
#include "texts/text_tables.h"

#include <algorithm>
#include <charconv>

namespace grim {

namespace {

// One data line split at its tabs, with its line number for messages.
struct tsv_line {
    int line = 0;
    // Views into the text given to split_tsv, so that text must outlive the line.
    std::vector<std::string_view> cells;
};

// The lines of a file that are neither blank nor comments; the first is the header.
std::vector<tsv_line> split_tsv(std::string_view text) {
    std::vector<tsv_line> out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        tsv_line l{number, {}};
        std::size_t start = 0;
        // A line with n tabs gives n + 1 cells, empty ones included: "a", tab, tab, "b" gives "a",
        // "" and "b", and a tab at the end gives a last empty cell. The callers' cell count checks
        // rely on this.
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            l.cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        out.push_back(std::move(l));
    }
    return out;
}

// A cell as the game shows it: "\n" is a line break, "\\" a backslash, "(empty)" the empty text.
std::string decode_cell(std::string_view cell) {
    if (cell == "(empty)") return {};
    std::string s;
    s.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // Both characters of an escape are consumed together, so two backslashes followed by n
        // give one backslash and the letter n, not a line break. A backslash before any other
        // character, or at the end of the cell, stays as it is.
        if (cell[i] == '\\' && i + 1 < cell.size() && (cell[i + 1] == 'n' || cell[i + 1] == '\\')) {
            s += cell[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            s += cell[i];
        }
    }
    return s;
}

// Finds the columns of a file by their header names.
class columns {
public:
    columns(std::string_view file, const std::vector<tsv_line>& lines, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {
        if (lines.empty()) {
            errors_.push_back(std::string(file_) + ": no header line");
            return;
        }
        header_ = lines.front().cells;
    }
    std::optional<std::size_t> find(std::string_view name, bool required = true) {
        auto it = std::find(header_.begin(), header_.end(), name);
        if (it != header_.end()) return static_cast<std::size_t>(it - header_.begin());
        // With no header the constructor has already reported the file, so the missing columns add
        // no further messages.
        if (required && !header_.empty()) errors_.push_back(std::string(file_) + ": no column '" + std::string(name) + "'");
        return std::nullopt;
    }
    // The language columns; false when one is missing.
    bool languages(std::array<std::size_t, language_count>& out) {
        // Goes on after a missing column so that each missing language is reported. The entry in
        // out for that language is not written, so out may be used only when the result is true.
        bool ok = true;
        for (std::size_t i = 0; i < language_count; ++i) {
            auto c = find(language_codes[i]);
            if (!c) ok = false;
            else out[i] = *c;
        }
        return ok;
    }
    std::size_t count() const { return header_.size(); }

private:
    std::string_view file_;
    std::vector<std::string>& errors_;
    std::vector<std::string_view> header_;
};

std::string where(std::string_view file, int line) { return std::string(file) + " line " + std::to_string(line) + ": "; }

// An absent column and a line too short for it both read as an empty cell.
std::string_view cell_at(const tsv_line& l, std::optional<std::size_t> c) {
    return c && *c < l.cells.size() ? l.cells[*c] : std::string_view{};
}

// Reads the six language cells of a row whose every cell must hold a text.
bool read_cells(std::string_view file, const tsv_line& l, const std::array<std::size_t, language_count>& cols,
                language_cells& out, std::vector<std::string>& errors) {
    bool ok = true;
    for (std::size_t i = 0; i < language_count; ++i) {
        const std::string_view c = cell_at(l, cols[i]);
        // Tested before decoding, since "(empty)" also decodes to an empty string but is a
        // deliberate text. The loop goes on so that every missing language of the row is named.
        if (c.empty()) {
            errors.push_back(where(file, l.line) + std::string(language_codes[i]) +
                             " has no text (write (empty) for the empty text)");
            ok = false;
        }
        out[i] = decode_cell(c);
    }
    return ok;
}

void read_interface(std::string_view file, std::string_view text, bool screen_labels, text_tables& t) {
    const auto lines = split_tsv(text);
    columns cols(file, lines, t.errors);
    const auto row = cols.find("row"), target = cols.find("target"), kind = cols.find("kind"),
               copy_of = cols.find("copy_of"), suffix = cols.find("suffix"), written = cols.find("written_here");
    std::array<std::size_t, language_count> lang{};
    // The languages are looked up first, so their missing columns are reported even when another
    // column is absent too.
    if (!cols.languages(lang) || !row || !target || !kind || !copy_of || !suffix || !written) return;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const tsv_line& l = lines[i];
        const std::string at = where(file, l.line);
        // A lost or extra tab would shift the later cells into a neighbouring language's column.
        if (l.cells.size() != cols.count()) {
            t.errors.push_back(at + std::to_string(l.cells.size()) + " cells where the header has " +
                               std::to_string(cols.count()));
            continue;
        }
        interface_row r;
        r.screen_label = screen_labels;
        const std::string_view n = cell_at(l, row);
        auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), r.number);
        // The whole cell must be a number, so "12a" is refused. The number expected is one more
        // than the rows kept so far: after 40 interface rows the first screen label must be 41. A
        // skipped row does not advance it, so if row 5 is left out, row 6 is refused as well,
        // because 5 is still expected.
        if (ec != std::errc() || p != n.data() + n.size() || r.number != static_cast<int>(t.interface.size()) + 1) {
            t.errors.push_back(at + "row '" + std::string(n) + "' is not the next number, " +
                               std::to_string(t.interface.size() + 1));
            continue;
        }
        r.target = std::string(cell_at(l, target));
        // The search covers the rows of both files, so a screen label cannot reuse an interface
        // target.
        if (r.target.empty() || t.row_index(r.target) >= 0) {
            t.errors.push_back(at + "the target '" + r.target + "' is empty or stands on an earlier row");
            continue;
        }
        const std::string_view k = cell_at(l, kind);
        if (k == "scene") r.kind = text_target_kind::scene;
        else if (k == "static") r.kind = text_target_kind::static_text;
        else if (k == "field") r.kind = text_target_kind::field;
        else {
            t.errors.push_back(at + "kind '" + std::string(k) + "' is not scene, static or field");
            continue;
        }
        r.suffix = decode_cell(cell_at(l, suffix));
        r.written_here = std::string(cell_at(l, written));
        if (const std::string_view source = cell_at(l, copy_of); !source.empty()) {
            // The row itself is not in the table yet, so a source always has a lower index. A row
            // may copy another copy, but copies can never form a circle.
            r.copy_of = t.row_index(source);
            if (r.copy_of < 0) {
                t.errors.push_back(at + "copies '" + std::string(source) + "', which is no earlier row");
                continue;
            }
            // Raw cells are tested, so even "(empty)" counts as a text here.
            if (std::any_of(lang.begin(), lang.end(), [&](std::size_t c) { return !cell_at(l, c).empty(); })) {
                t.errors.push_back(at + "a copy row has texts of its own");
                continue;
            }
        } else {
            if (!r.suffix.empty()) {
                t.errors.push_back(at + "a suffix without copy_of");
                continue;
            }
            if (!read_cells(file, l, lang, r.cells, t.errors)) continue;
        }
        t.interface.push_back(std::move(r));
    }
}

std::vector<keyed_row> read_keyed(std::string_view file, std::string_view text, std::string_view key_column,
                                  std::vector<std::string>& errors) {
    std::vector<keyed_row> out;
    const auto lines = split_tsv(text);
    columns cols(file, lines, errors);
    const auto key = cols.find(key_column), written = cols.find("written_here");
    // Optional: in a file without this column every row falls back to English.
    const auto other = cols.find("other", false);
    std::array<std::size_t, language_count> lang{};
    if (!cols.languages(lang) || !key || !written) return out;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const tsv_line& l = lines[i];
        const std::string at = where(file, l.line);
        if (l.cells.size() != cols.count()) {
            errors.push_back(at + std::to_string(l.cells.size()) + " cells where the header has " +
                             std::to_string(cols.count()));
            continue;
        }
        keyed_row r;
        r.key = std::string(cell_at(l, key));
        if (r.key.empty() || std::any_of(out.begin(), out.end(), [&](const keyed_row& o) { return o.key == r.key; })) {
            errors.push_back(at + "the key '" + r.key + "' is empty or stands on an earlier row");
            continue;
        }
        if (!read_cells(file, l, lang, r.cells, errors)) continue;
        r.written_here = std::string(cell_at(l, written));
        const std::string_view o = cell_at(l, other);
        // Compared before decoding: a blank cell means English, while "(empty)" reaches the last
        // branch and becomes an own text that is empty.
        if (o.empty() || o == "(english)") r.other = other_language::english;
        else if (o == "(unchanged)") r.other = other_language::unchanged;
        else {
            r.other = other_language::own_text;
            r.other_text = decode_cell(o);
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// The match is exact, including case, so "korea" gives no index.
std::optional<std::size_t> language_index(std::string_view code) {
    for (std::size_t i = 0; i < language_count; ++i)
        if (code == language_codes[i]) return i;
    return std::nullopt;
}

// One of the six codes always gives its own cell; the row's other setting counts only for the
// rest. No value means leave the target alone, which differs from an empty text. The view points
// into this row and is valid only while the row stays unchanged.
std::optional<std::string_view> keyed_row::pick(std::string_view language) const {
    if (auto i = language_index(language)) return cells[*i];
    switch (other) {
        case other_language::english: return cells[english_language];
        case other_language::own_text: return other_text;
        case other_language::unchanged: break;
    }
    return std::nullopt;
}

// Searches the built texts only, not the monster names. The pointer is good until that vector
// changes.
const keyed_row* text_tables::find(std::string_view key) const {
    for (const auto& r : built)
        if (r.key == key) return &r;
    return nullptr;
}

int text_tables::row_index(std::string_view target) const {
    for (std::size_t i = 0; i < interface.size(); ++i)
        if (interface[i].target == target) return static_cast<int>(i);
    return -1;
}

text_tables parse_text_tables(std::string_view interface_tsv, std::string_view labels_tsv, std::string_view names_tsv,
                              std::string_view built_tsv) {
    text_tables t;
    read_interface("interface.tsv", interface_tsv, false, t);
    read_interface("screen_labels.tsv", labels_tsv, true, t);
    t.monster_names = read_keyed("monster_names.tsv", names_tsv, "number", t.errors);
    for (std::size_t i = 0; i < t.monster_names.size(); ++i) {
        // Monster n is expected at index n - 1. If the row for 2 was left out, key "3" stands at
        // index 1, where "2" is expected, and is reported. The rows stay in the table, and the
        // check stops at the first mismatch because one gap shifts all names after it.
        if (t.monster_names[i].key != std::to_string(i + 1)) {
            t.errors.push_back("monster_names.tsv: the names are not numbered 1, 2, 3 ... in order at '" +
                               t.monster_names[i].key + "'");
            break;
        }
    }
    t.built = read_keyed("dynamic.tsv", built_tsv, "key", t.errors);
    return t;
}

const text_tables& game_text_tables() {
    // Read once: the files are part of the program and never change while it runs.
    static const text_tables tables =
        parse_text_tables(embedded_text_file("interface.tsv"), embedded_text_file("screen_labels.tsv"),
                          embedded_text_file("monster_names.tsv"), embedded_text_file("dynamic.tsv"));
    // The reference stays valid until the program ends. Problems found while reading are only
    // collected in errors, so a caller has to look there; a file that comes back as an empty view
    // shows up as "no header line".
    return tables;
}

}  // namespace grim
