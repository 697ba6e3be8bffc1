// The text tables as the game carries them: every row complete where a text is wanted, copies of
// earlier rows only, balanced colour tags, names fit for the duel's line-up, and the separators
// that later screens split on; and what the reader says about a broken table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "texts/text_tables.h"

namespace grim {
namespace {

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Opening and closing colour tags pair up, and no tag closes before it opens.
bool tags_balanced(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with("<color")) ++depth;
        else if (text.substr(i).starts_with("</color>") && --depth < 0) return false;
    }
    return depth == 0;
}

const text_tables& tables() { return game_text_tables(); }

TEST(text_tables, the_game_tables_read_without_a_problem) {
    for (const auto& e : tables().errors) ADD_FAILURE() << e;
    const auto& rows = tables().interface;
    ASSERT_EQ(std::count_if(rows.begin(), rows.end(), [](const interface_row& r) { return !r.screen_label; }), 162);
    EXPECT_GT(rows.size(), 162u);
    EXPECT_TRUE(std::all_of(rows.begin() + 162, rows.end(), [](const interface_row& r) {
        return r.screen_label && r.kind == text_target_kind::scene;
    }));
    ASSERT_EQ(tables().monster_names.size(), 55u);
    for (const std::string key : {"summon_failed", "team_bonus_a", "team_bonus_e", "letter_a", "letter_f",
                                  "invasion_gold_prefix", "invasion_gold_suffix", "invasion_mana_prefix",
                                  "invasion_mana_suffix", "invasion_monster", "invasion_lose", "collect_label"})
        EXPECT_NE(tables().find(key), nullptr) << key;
}

TEST(text_tables, a_text_in_every_language_where_the_row_wants_one) {
    // The only empty text is the first tutorial line: the options screen's headings (rows 8 and 9)
    // stand in English too.
    for (const interface_row& r : tables().interface) {
        if (r.copy_of >= 0) continue;
        for (std::size_t l = 0; l < language_count; ++l) {
            const bool empty_wanted = r.number == 89;
            EXPECT_EQ(r.cells[l].empty(), empty_wanted) << "row " << r.number << " " << language_codes[l];
        }
    }
    EXPECT_EQ(tables().interface[0].cells, (language_cells{"KOREA", "ENGLISH", "JAPAN", "CHINA", "TAIWAN", "RUSIA"}));
}

TEST(text_tables, copies_name_earlier_rows_and_carry_no_texts) {
    int copies = 0;
    for (std::size_t i = 0; i < tables().interface.size(); ++i) {
        const interface_row& r = tables().interface[i];
        EXPECT_EQ(r.number, static_cast<int>(i) + 1);
        if (r.copy_of < 0) {
            EXPECT_TRUE(r.suffix.empty()) << "row " << r.number;
            continue;
        }
        copies += r.screen_label ? 0 : 1;
        EXPECT_LT(r.copy_of, static_cast<int>(i)) << "row " << r.number;
        for (const auto& c : r.cells) EXPECT_TRUE(c.empty()) << "row " << r.number;
    }
    EXPECT_EQ(copies, 55);   // the shop's, the duel's and the daily rewards' repeated words, the slot buttons
    // The suffix rows of the shop's set pop-ups.
    const auto& t = tables().interface;
    EXPECT_EQ(t[143].target, "shop_pop_set_1_2_name_text");
    EXPECT_EQ(t[static_cast<std::size_t>(t[143].copy_of)].target, "shop_top_1_text");
    EXPECT_EQ(t[143].suffix, " +50");
    EXPECT_EQ(t[148].suffix, " +10000");
}

TEST(text_tables, colour_tags_are_balanced_in_every_text) {
    for (const interface_row& r : tables().interface)
        for (std::size_t l = 0; l < language_count; ++l)
            EXPECT_TRUE(tags_balanced(r.cells[l])) << "row " << r.number << " " << language_codes[l];
    for (const auto* rows : {&tables().monster_names, &tables().built}) {
        for (const keyed_row& r : *rows) {
            if (r.key.ends_with("_prefix") || r.key.ends_with("_suffix") || r.key.starts_with("artifact_label_")) continue;
            for (std::size_t l = 0; l < language_count; ++l)
                EXPECT_TRUE(tags_balanced(r.cells[l])) << r.key << " " << language_codes[l];
        }
    }
    // An artifact's description opens its number's tag in a label; the next label or the end closes it.
    for (char k = 'a'; k <= 'l'; ++k) {
        const keyed_row* first = tables().find(std::string("artifact_label_") + k);
        const keyed_row* second = tables().find(std::string("artifact_label_2_") + k);
        ASSERT_TRUE(first) << k;
        for (std::size_t l = 0; l < language_count; ++l) {
            const std::string text = first->cells[l] + "20" + (second ? second->cells[l] + "2.5" : "") + "%</color>";
            EXPECT_TRUE(tags_balanced(text)) << k << " " << language_codes[l];
        }
    }
    // An income line opens its tag in the prefix and closes it in the suffix.
    for (const std::string kind : {"gold", "mana"}) {
        const keyed_row* prefix = tables().find("invasion_" + kind + "_prefix");
        const keyed_row* suffix = tables().find("invasion_" + kind + "_suffix");
        ASSERT_TRUE(prefix && suffix);
        for (std::size_t l = 0; l < language_count; ++l)
            EXPECT_TRUE(tags_balanced(prefix->cells[l] + "1.2K" + suffix->cells[l])) << kind << " " << language_codes[l];
    }
}

TEST(text_tables, monster_names_fit_the_duel_line_up) {
    for (const keyed_row& r : tables().monster_names) {
        for (std::size_t l = 0; l < language_count; ++l) {
            const std::string& name = r.cells[l];
            EXPECT_FALSE(name.empty()) << r.key << " " << language_codes[l];
            EXPECT_EQ(name.find(':'), std::string::npos) << r.key << " " << language_codes[l] << ": " << name;
            EXPECT_EQ(name.find('<'), std::string::npos) << r.key << " " << language_codes[l] << ": " << name;
            EXPECT_EQ(name.find('\n'), std::string::npos) << r.key << " " << language_codes[l];
        }
    }
}

TEST(text_tables, the_separators_later_screens_rely_on) {
    const auto& t = tables().interface;
    for (std::size_t l = 0; l < language_count; ++l) {
        // The gate prompt names the gate in every language.
        EXPECT_NE(t[3].cells[l].find("Grimholt"), std::string::npos) << language_codes[l];
        // The player-state labels stand one per line beside their nine numbers.
        EXPECT_EQ(count(t[49].cells[l], "\n"), 8u) << language_codes[l];
        // The set contents: one item a line, each but the last closed by a comma.
        EXPECT_EQ(count(t[115].cells[l], ",\n"), 1u) << language_codes[l];
        EXPECT_EQ(count(t[117].cells[l], ",\n"), 3u) << language_codes[l];
        EXPECT_EQ(count(t[119].cells[l], ",\n"), 3u) << language_codes[l];
        // A letter's label is followed by its amount and "%".
        for (char letter = 'a'; letter <= 'f'; ++letter)
            EXPECT_TRUE(tables().find(std::string("letter_") + letter)->cells[l].ends_with("+"))
                << letter << " " << language_codes[l];
    }
}

TEST(text_tables, the_review_marks_name_languages) {
    auto check = [](std::string_view marks, const std::string& where) {
        std::size_t start = 0;
        while (start < marks.size()) {
            const std::size_t end = std::min(marks.find(' ', start), marks.size());
            EXPECT_TRUE(language_index(marks.substr(start, end - start))) << where << ": '" << marks << "'";
            start = end + 1;
        }
    };
    for (const interface_row& r : tables().interface) check(r.written_here, "row " + std::to_string(r.number));
    for (const keyed_row& r : tables().monster_names) check(r.written_here, "monster " + r.key);
    for (const keyed_row& r : tables().built) check(r.written_here, r.key);
    // The texts the game was given are not marked.
    EXPECT_EQ(tables().interface[0].written_here, "");
    EXPECT_EQ(tables().monster_names[51].written_here.find("RUSIA"), std::string::npos);   // "Kraken"
}

// A broken table is read without it: each problem named with its file and line, the row left out.
TEST(text_tables, the_reader_names_what_is_wrong) {
    const std::string header = "row\ttarget\tkind\tcopy_of\tsuffix\tKOREA\tENGLISH\tJAPAN\tCHINA\tTAIWAN\tRUSIA\twritten_here\n";
    const std::string names_header = "number\tKOREA\tENGLISH\tJAPAN\tCHINA\tTAIWAN\tRUSIA\twritten_here\n";
    const std::string built_header = "key\tKOREA\tENGLISH\tJAPAN\tCHINA\tTAIWAN\tRUSIA\tother\twritten_here\n";
    const std::string good = "1\ta\tscene\t\t\tk\te\tj\tc\tt\tr\t\n";
    struct broken {
        const char* what;
        std::string line;
        const char* says;
    };
    const broken cases[] = {
        {"a missing language", "2\tb\tscene\t\t\tk\t\tj\tc\tt\tr\t\n", "ENGLISH has no text"},
        {"a copy of a later row", "2\tb\tscene\tz\t\t\t\t\t\t\t\t\n", "no earlier row"},
        {"a copy with texts", "2\tb\tscene\ta\t\tk\t\t\t\t\t\t\n", "texts of its own"},
        {"a suffix on a literal", "2\tb\tscene\t\t +5\tk\te\tj\tc\tt\tr\t\n", "suffix without copy_of"},
        {"a row out of order", "3\tb\tscene\t\t\tk\te\tj\tc\tt\tr\t\n", "not the next number"},
        {"a target twice", "2\ta\tscene\t\t\tk\te\tj\tc\tt\tr\t\n", "earlier row"},
        {"an unknown kind", "2\tb\tbutton\t\t\tk\te\tj\tc\tt\tr\t\n", "not scene, static or field"},
        {"a cell too few", "2\tb\tscene\t\t\tk\te\tj\tc\tt\tr\n", "cells where the header has"},
    };
    for (const broken& b : cases) {
        const text_tables t = parse_text_tables(header + good + b.line, header, names_header, built_header);
        ASSERT_FALSE(t.errors.empty()) << b.what;
        EXPECT_NE(t.errors.front().find("interface.tsv line 3"), std::string::npos) << b.what << ": " << t.errors.front();
        EXPECT_NE(t.errors.front().find(b.says), std::string::npos) << b.what << ": " << t.errors.front();
        EXPECT_EQ(t.interface.size(), 1u) << b.what;
    }
    const text_tables names = parse_text_tables(header, header, names_header + "2\tk\te\tj\tc\tt\tr\t\n", built_header);
    ASSERT_EQ(names.errors.size(), 1u);
    EXPECT_NE(names.errors[0].find("not numbered"), std::string::npos) << names.errors[0];
    // Cells keep blanks at either end; "\n" is a line break and "(empty)" the empty text.
    const text_tables kept =
        parse_text_tables(header + "1\ta\tscene\t\t\t k \tline\\ntwo\t(empty)\tc\tt\tr\t\n", header, names_header, built_header);
    ASSERT_TRUE(kept.errors.empty()) << kept.errors.front();
    EXPECT_EQ(kept.interface[0].cells[0], " k ");
    EXPECT_EQ(kept.interface[0].cells[1], "line\ntwo");
    EXPECT_EQ(kept.interface[0].cells[2], "");
}

TEST(text_tables, language_codes_are_matched_exactly) {
    EXPECT_EQ(language_index("KOREA"), 0u);
    EXPECT_EQ(language_index("RUSIA"), 5u);
    for (const char* other : {"", "RUSSIA", "rusia", "English", "KOREA "}) EXPECT_FALSE(language_index(other)) << other;
}

}  // namespace
}  // namespace grim
