#pragma once
// Texts drawn into textures, kept while they are shown. A text is laid out and rendered only
// when what it shows changes (its string, size, colour, box or face); alpha is applied when
// drawing, so a fade does not render again. Entries not drawn for a while are dropped.
//
// Two font files: the Noto Sans CJK collection, whose faces differ in the shapes of the Han
// characters, and Noto Sans, whose Latin and Cyrillic are complete (the CJK faces lack letters
// such as U+0458). The face follows the language; a character that face lacks is taken from
// another face that has it. Without the CJK file, texts are drawn as boxes; without Noto Sans,
// Russian is drawn with the CJK faces.
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/log.h"
#include "platform/sdl/sdl_include.h"
#include "platform/sdl/text_layout.h"
#include "platform/ui.h"

namespace grim::sdl {

// Faces 0 to 3 are the collection's, by their index in the file; `sans` is the Noto Sans file.
enum class font_face : int { japanese = 0, korean = 1, simplified_chinese = 2, traditional_chinese = 3, sans = 4 };
inline constexpr int font_face_count = 5;

// The face a language code of the game's settings ("KOREA", "JAPAN", "CHINA", "TAIWAN", "RUSIA")
// asks for; none for the others, whose texts take a face from their own characters.
std::optional<font_face> face_for_language(std::string_view code);

// The font files: GRIM_FONT_FILE / GRIM_SANS_FONT_FILE from the environment, else the system's
// Noto Sans CJK and Noto Sans.
std::string default_font_file();
std::string default_sans_font_file();

struct text_request {
    std::string_view text;
    color base{1, 1, 1, 1};       // alpha is not part of the texture
    int font_size = 32;           // canvas units
    bool best_fit = false;
    int min_size = 10;
    int max_size = 40;
    text_align align = text_align::center;
    bool rich_text = true;        // false: colour tags are plain characters
    float box_width = 0;          // pixels
    float box_height = 0;
    float scale = 1;              // pixels per canvas unit
    color outline{0, 0, 0, 0};    // an edge around the letters, about a tenth of their size (alpha 0: none)
};

// How a text is laid out in its box: the pixel size drawn (after best fit) and the lines.
struct text_fit {
    int px = 0;
    wrapped_text wrapped;
    float line_height = 0;   // pixels from one line to the next
};

struct text_texture {
    SDL_Texture* texture = nullptr;   // null for a text with nothing to show
    int width = 0;
    int height = 0;
    int px = 0;                       // the letters' size it was laid out at, in pixels
};

// A counter's line drawn from a glyph atlas: each glyph's place in the atlas texture and its
// left edge in the line. The atlas holds the printable ASCII characters of one face at one
// pixel size that counters have shown so far, in white; the text's colour is the texture's
// colour when drawing.
struct atlas_glyph {
    SDL_Rect src;
    int x;
};
struct atlas_line {
    SDL_Texture* atlas = nullptr;
    int width = 0;
    int height = 0;
    int px = 0;   // the letters' size, in pixels
    const std::vector<atlas_glyph>* glyphs = nullptr;
};

class text_cache {
public:
    text_cache(SDL_Renderer* renderer, log_sink& log, std::string font_file = default_font_file(),
               std::size_t max_entries = 400, std::string sans_file = default_sans_font_file());
    ~text_cache();
    text_cache(const text_cache&) = delete;
    text_cache& operator=(const text_cache&) = delete;

    void set_language(std::string_view code);
    bool has_font() const { return !font_path_.empty(); }
    // Whether a character shows as its own glyph in the current language, not as the missing box.
    bool draws(char32_t cp);

    const text_texture& get(const text_request& request);
    // The layout `get` would draw the text with, without drawing it.
    text_fit fit(const text_request& request);
    // A short one-line text of printable ASCII without colour tags or outline (a counter, a
    // price, a damage number) as glyphs of the atlas: a changing number is then drawn without
    // rendering or allocating anything. Nothing for any other text, which takes get().
    std::optional<atlas_line> counter(const text_request& request);

    // Without a renderer (null at construction, until set_renderer) the cache prepares: get()
    // lays out and draws its texts into surfaces and counter() draws its glyphs into the atlas
    // sheets; they return nothing to draw (a line without an atlas texture), and the first
    // textures are made from what was prepared.
    void set_renderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    // Frees the prepared texts no texture was made from.
    void drop_prepared();
    // Drops the entries not drawn for a while, or the oldest when there are too many.
    void end_frame();

    std::size_t size() const { return entries_.size(); }
    std::uint64_t renders() const { return renders_; }
    // Glyphs drawn into the counters' atlases so far.
    std::uint64_t atlas_glyphs() const { return atlas_glyphs_; }

private:
    struct entry {
        std::string text;
        std::uint64_t params = 0;
        text_texture out;
        std::uint64_t last_used = 0;
    };
    struct run_glyph {
        char32_t cp;
        std::uint32_t colour;   // RGBA8
        font_face face;
    };

    TTF_Font* font(font_face face, int px);
    font_face pick_face(char32_t cp, font_face primary);
    font_face primary_face(const std::vector<char32_t>& text) const;
    text_fit lay_out(const text_request& r, font_face primary);
    text_texture render(const text_request& r, font_face primary);
    SDL_Surface* draw_surface(const text_request& r, font_face primary, int& px);   // null: nothing to show
    text_texture upload(SDL_Surface* surface, int px);                              // frees the surface
    const std::vector<char32_t>& decoded(std::string_view text);
    // A face's atlas at one size, filled as its counters need glyphs: a start that shows "0%"
    // renders two glyphs, not the 95. The sheet keeps the pixels the texture holds, so that a
    // sheet that fills up grows into a taller texture.
    struct glyph_atlas {
        bool usable = false;              // the face has a font at this size
        int line_height = 0;
        SDL_Surface* sheet = nullptr;
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, row_h = 0;      // where the next glyph goes
        std::array<SDL_Rect, 95> src{};   // ' ' to '~'
        std::array<int, 95> advance{};
        std::bitset<95> known;            // measured, and drawn into the sheet
    };
    glyph_atlas& atlas(font_face face, int px);
    bool add_glyphs(glyph_atlas& a, font_face face, int px, std::string_view text);
    void drop(entry& e);

    SDL_Renderer* renderer_;
    log_sink& log_;
    std::string font_path_;   // the collection's file; empty when it cannot be read
    std::string sans_path_;   // Noto Sans's file; empty when it cannot be read
    bool ttf_ready_ = false;
    std::optional<font_face> language_face_;
    std::map<int, TTF_Font*> fonts_;   // face × 1000 + pixel size
    std::unordered_map<std::uint64_t, entry> entries_;
    std::size_t max_entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
    std::uint64_t atlas_glyphs_ = 0;
    std::vector<char32_t> cps_;
    std::vector<run_glyph> glyphs_;
    text_metrics metrics_;   // of the text last laid out
    std::map<int, glyph_atlas> atlases_;   // face × 1000 + pixel size
    struct prepared_text {
        std::string text;
        std::uint64_t params = 0;
        SDL_Surface* surface = nullptr;
        int px = 0;
    };
    std::unordered_map<std::uint64_t, prepared_text> prepared_;
    std::vector<atlas_glyph> line_;
};

}  // namespace grim::sdl
