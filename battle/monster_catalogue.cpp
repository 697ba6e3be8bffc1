/*
 * Holds the fixed values of each monster and answers lookups by monster number and by star count.
 * The number lookup checks its range and then hands out a pointer into the constant table, so
 * callers share one row and copy nothing. The two star lookups do not touch the table: a colour
 * comes from the game manager's set, and a factor is computed as an exact decimal. Bad input is
 * never clamped but gives null or an empty optional, so each caller has to decide what to keep or
 * log. Nothing here changes state, so the calls need no order.
 */
#include "battle/monster_catalogue.h"

#include <array>

#include "core/game_manager_script.h"

namespace grim {

namespace {

// Row n - 1 is monster n.
constexpr std::array<monster_entry, monster_count> catalogue{{
    {"slime", 5, 56, 4, 0},
    {"bee", 12, 105, 24, 0},
    {"wolf", 23, 196, 115, 0},
    {"bat", 41, 367, 245, 0},
    {"skelton", 73, 686, 505, 0},
    {"murloc", 128, 1283, 1016, 0},
    {"goblin", 220, 2399, 2047, 0},
    {"harpy", 377, 4486, 4180, 0},
    {"orc", 643, 8389, 9090, 0},
    {"ent", 1097, 15687, 18900, 0},
    {"crab", 1868, 29335, 37700, 0},
    {"naga", 3178, 54856, 75810, 0},
    {"werwolf", 5406, 102580, 141300, 0},
    {"stonegolem", 9193, 191824, 331682, 0},
    {"troll", 15631, 358712, 594750, 0},
    {"lizardman", 26575, 670791, 1060280, 0},
    {"goblinknight", 45181, 1254378, 1863030, 0},
    {"icegolem", 76811, 2345688, 3343860, 0},
    {"orcwarrior", 130571, 4386436, 5874700, 0},
    {"firegolem", 221992, 8202635, 10215140, 0},
    {"skeletonking", 377389, 15338927, 17886700, 0},
    {"medusa", 941564, 28683794, 31431400, 0},
    {"cyclopes", 1090661, 53638695, 55655600, 0},
    {"butcher", 1854127, 100304360, 99827000, 0},
    {"slimeking", 3152019, 187569153, 180801400, 0},
    {"oger", 5358435, 360754317, 330174000, 0},
    {"lich", 9109343, 655910572, 607217000, 0},
    {"bonecollector", 15485887, 1226552770, 1122550000, 0},
    {"cerberos", 26326010, 2293653681, 2083406000, 0},
    {"giant", 44754220, 4289132383, 3876561000, 0},
    {"minotaur", 76082177, 8020677556, 7226661000, 0},
    {"reaper", 129339705, 14998667029, 13488020000, 0},
    {"hellgolem", 219339705, 28047507345, 25192974300, 0},
    {"whitewerwolf", 373791755, 52448838735, 47076888300, 0},
    {"deathknight", 635445986, 98079328434, 87994726300, 6500},
    {"behemoth", 1080258179, 183408344172, 164505186300, 0},
    {"leviathan", 1836438907, 352973603602, 307573306300, 0},
    {"balrog", 3121946145, 641360638736, 575103435400, 7950},
    {"amon", 5307308450, 1199344394436, 1075376653000, 0},
    {"apep", 8879535294, 2242774017595, 2010878389000, 0},
    {"sandman", 15095210002, 4193987412903, 3700257020000, 9550},
    {"serket", 25661857007, 7842756462129, 6731583325000, 0},
    {"idolater", 43625156915, 14665954584181, 12142840000000, 0},
    {"sphinx", 74162766758, 27425335072418, 21824824000000, 11450},
    {"oliphaunts", 126076703492, 51285376585421, 39327864210000, 0},
    {"anubis", 214330395939, 95903654214737, 71324231300000, 0},
    {"pharaoh", 364361673100, 179339833381558, 130284561231000, 13750},
    {"6_7", 619414844273, 335365488423513, 239554123000000, 0},
    {"6_1", 1053005235267, 627133463351969, 442675400000000, 0},
    {"6_3", 1790108899957, 1172739576468180, 821075400000000, 19800},
    {"6_6", 3043185129929, 2193023007995500, 1527101400000000, 0},
    // Number 52's attack is its own: about 1.3 times number 51, below number 53.
    {"6_5", 3956140668908, 4100953024951580, 2845581400000000, 23750},
    {"6_4", 5173414720883, 7668782156659460, 5309151400000000, 0},
    {"6_2", 14951168543359, 14340622632953200, 9913751400000000, 28500},
    {"6_8", 25416986523714, 26816964323622500, 18521751400000000, 34200},
}};

}  // namespace

// Number 0, which the gate and the slots use for "empty", is not a valid monster.
bool monster_number_ok(int num) { return num >= 1 && num <= monster_count; }

// The pointer belongs to the table, stays valid for the whole run and must be tested for null: 1
// gives the slime in row 0, 55 the last row, 0 and 56 nothing.
const monster_entry* monster_catalogue_entry(int num) {
    // The test has to come before the subtraction: 0 would become -1 and, once cast to an unsigned
    // index, point far outside the table.
    if (!monster_number_ok(num)) return nullptr;
    return &catalogue[static_cast<std::size_t>(num - 1)];
}

bool star_count_ok(int stars) { return stars >= star_min && stars <= star_max; }

// An empty result lets the caller leave the old colour in place, as the gate does with its name
// text.
std::optional<color> star_color(int stars) {
    switch (stars) {
        case 1: return game_manager_script::color_white;
        case 2: return game_manager_script::color_green;
        case 3: return game_manager_script::color_blue;
        case 4: return game_manager_script::color_violet;
        case 5: return game_manager_script::color_yellow;
        default: return std::nullopt;
    }
}

std::optional<decimal_number> star_factor(int stars) {
    // Checked before the cast to unsigned, so a negative star count cannot turn into a huge
    // factor.
    if (!star_count_ok(stars)) return std::nullopt;
    // 1, 1.5, 2, 2.5, 3: (stars + 1) halves, exact. The whole factors are integers, so that a whole
    // attack times its factor keeps its text ("5", not "5.0").
    const auto halves = static_cast<std::uint64_t>(stars + 1);
    // An even count of halves is a whole factor: 3 stars are 4 halves, which gives 2.
    if (halves % 2 == 0) return decimal_number(static_cast<std::int64_t>(halves / 2));
    // Only 2 and 4 stars get here. One half is 5 tenths, so 4 stars are 5 halves, or 25 with one
    // decimal place: 2.5.
    return *decimal_number::from_parts(5 * halves, 0, false, 1);
}

}  // namespace grim
