/*
 * Turns text requests into textures and reuses them. On a miss, get() goes through lay_out(),
 * which colours, sizes and wraps the glyphs, then draw_surface() and upload(). counter() is a
 * shorter way for brief ASCII lines, which it places from a shared glyph atlas instead of making a
 * texture for each text. Both take their fonts from font(). The members cps_, glyphs_, metrics_
 * and line_ are scratch space shared by these methods, so calls must not overlap and what points
 * into them lasts only until the next use. end_frame() is the clock that ages the entries.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/sdl/placeholder_art.h"
#include "platform/sdl/text_outline.h"

namespace grim::sdl {

namespace {

constexpr int measure_px = 64;   // fonts are measured at this size and scaled
constexpr std::uint64_t keep_frames = 300;
// Must stay below 1000: font() and atlas() build their keys as face * 1000 + pixel size.
constexpr int max_pixel_size = 400;
constexpr int max_texture_side = 4096;

// One byte a channel with red on top, rounded: 0.5 becomes 128. unpack() reads the same order.
std::uint32_t pack(color c) {
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}

SDL_Color unpack(std::uint32_t v) {
    return {static_cast<Uint8>(v >> 24), static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v)};
}

// Blending a line's parts onto the clear surface leaves their colours multiplied by their
// alpha (SDL blends the colour into the clear pixel's black), while the texture is drawn as
// straight alpha: each letter's soft edge would be dimmed twice and the text look thin and dark.
// The colours are divided back.
void straight_alpha(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are `pitch` bytes apart, which can be more than 4 * w. The shifts below expect the
        // ARGB8888 layout that draw_surface() creates.
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 v = row[x];
            const Uint32 a = v >> 24;
            if (a == 0 || a == 255) continue;
            // For example, 200 at alpha 128 was blended down to about 100, and (100 * 255 + 64) /
            // 128 brings back 199. Rounding can pass 255, hence the min; alpha 0 was skipped
            // above, as it cannot be divided by.
            auto up = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            row[x] = a << 24 | up(v >> 16 & 255) << 16 | up(v >> 8 & 255) << 8 | up(v & 255);
        }
    }
    SDL_UnlockSurface(s);
}

// The result depends on the order of the calls, so equal values in different fields still give
// different keys.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t float_bits(float f) {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(f) * 16.0));
}

bool is_hangul(char32_t cp) { return (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F); }
bool is_kana(char32_t cp) { return cp >= 0x3040 && cp <= 0x30FF; }

}  // namespace

// The codes are compared exactly as spelt here. For any other code the result is empty, and the
// face is then chosen from each text's own characters.
std::optional<font_face> face_for_language(std::string_view code) {
    if (code == "KOREA") return font_face::korean;
    if (code == "JAPAN") return font_face::japanese;
    if (code == "CHINA") return font_face::simplified_chinese;
    if (code == "TAIWAN") return font_face::traditional_chinese;
    if (code == "RUSIA") return font_face::sans;
    return std::nullopt;
}

// A variable that is set but empty counts as unset.
std::string default_font_file() {
    if (const char* f = std::getenv("GRIM_FONT_FILE"); f != nullptr && *f != '\0') return f;
    return "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
}

std::string default_sans_font_file() {
    if (const char* f = std::getenv("GRIM_SANS_FONT_FILE"); f != nullptr && *f != '\0') return f;
    return "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
}

namespace {

// A whole font file, or nothing when it cannot be read or is out of all proportion.
// The font's file, when it can be read. Fonts are opened from it at each size and read as the
// font library needs them: the collection is some 20 MB, and a start reads only what it draws.
std::string readable_font_file(const std::string& file) {
    // Opened at its end, so tellg() is the size. Only the path is handed back; an empty file, or
    // one of 2 GiB or more, is refused.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    return size > 0 && size < (std::streamoff{1} << 31) ? file : std::string();
}

}  // namespace

// The order matters: font() returns null while font_path_ is empty, so the path is set before the
// first face is tried, and cleared again if that fails. The sans file comes last because its faces
// too are refused without a main font; losing it costs only the sans face.
text_cache::text_cache(SDL_Renderer* renderer, log_sink& log, std::string font_file, std::size_t max_entries,
                       std::string sans_file)
    : renderer_(renderer), log_(log), max_entries_(std::max<std::size_t>(16, max_entries)) {
    font_path_ = readable_font_file(font_file);
    if (font_path_.empty()) {
        log_.warning("font file '" + font_file + "' cannot be read: texts are drawn as boxes");
        return;
    }
    if (TTF_Init() != 0) {
        log_.warning(std::string("the font library does not start (") + TTF_GetError() + "): texts are drawn as boxes");
        font_path_.clear();
        return;
    }
    // Tells the destructor to call TTF_Quit(), even if no usable face is found below.
    ttf_ready_ = true;
    if (font(font_face::korean, measure_px) == nullptr) {
        log_.warning("font file '" + font_file + "' has no usable face: texts are drawn as boxes");
        font_path_.clear();
        return;
    }
    sans_path_ = readable_font_file(sans_file);
    if (!sans_path_.empty() && font(font_face::sans, measure_px) == nullptr) sans_path_.clear();
    if (sans_path_.empty()) log_.warning("font file '" + sans_file + "' cannot be read: Russian is drawn with the CJK faces");
}

// The fonts must be closed before TTF_Quit(). The textures belong to the renderer, so the cache
// has to be destroyed while the renderer still exists.
text_cache::~text_cache() {
    drop_prepared();
    for (auto& [key, e] : entries_) drop(e);
    for (auto& [key, a] : atlases_) {
        if (a.texture != nullptr) SDL_DestroyTexture(a.texture);
        if (a.sheet != nullptr) SDL_FreeSurface(a.sheet);
    }
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttf_ready_) TTF_Quit();
}

void text_cache::drop(entry& e) {
    if (e.out.texture != nullptr) SDL_DestroyTexture(e.out.texture);
    // Cleared so that a second drop() does nothing; get() also calls this on entries that have
    // just been made.
    e.out.texture = nullptr;
}

// Cached texts need no clearing, because the chosen face is part of their key in get(). Without a
// sans file the sans choice is undone, and the faces follow the characters again.
void text_cache::set_language(std::string_view code) {
    language_face_ = face_for_language(code);
    if (language_face_ == font_face::sans && sans_path_.empty()) language_face_.reset();
}

// Asks the face that drawing would choose. If no face has the character, pick_face() returns the
// primary one, and the last test then answers no.
bool text_cache::draws(char32_t cp) {
    if (!has_font()) return false;
    const font_face primary = language_face_ ? *language_face_ : primary_face({cp});
    return TTF_GlyphIsProvided32(font(pick_face(cp, primary), measure_px), static_cast<Uint32>(cp)) != 0;
}

// The fonts stay owned by fonts_. A call that opens a new size may close others, so a pointer from
// here should not be used after a further call for another size; callers ask again instead.
TTF_Font* text_cache::font(font_face face, int px) {
    if (font_path_.empty()) return nullptr;
    // Face 2 at 30 pixels has the key 2030, and key % 1000 gives the size back for the clearing
    // below.
    const int key = static_cast<int>(face) * 1000 + px;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() > 48) {   // many sizes came and went: keep only the measuring fonts
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            // The measuring fonts stay because lay_out() and pick_face() use them for nearly each
            // text, whatever its size.
            if (it->first % 1000 != measure_px) {
                TTF_CloseFont(it->second);
                it = fonts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    const bool sans = face == font_face::sans;
    const std::string& file = sans ? sans_path_ : font_path_;
    if (file.empty()) return nullptr;
    // For the main file the value of `face` is the index within the collection, so the enum's
    // order must match the file's. The sans file is opened at index 0. A failed opening is not
    // stored and is tried again at the next call.
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), px, sans ? 0L : static_cast<long>(face));
    if (f != nullptr) fonts_[key] = f;
    return f;
}

// The first Hangul or kana character decides. A text with neither, such as plain Latin or Han
// characters alone, gets the Korean face.
font_face text_cache::primary_face(const std::vector<char32_t>& text) const {
    if (language_face_) return *language_face_;
    for (char32_t cp : text) {
        if (is_hangul(cp)) return font_face::korean;
        if (is_kana(cp)) return font_face::japanese;
    }
    return font_face::korean;
}

// Tries the primary face, then the others in enum order, so one text can mix faces. Which
// characters a font has does not depend on its size, so the measuring fonts answer for all sizes.
font_face text_cache::pick_face(char32_t cp, font_face primary) {
    TTF_Font* own = font(primary, measure_px);
    if (own != nullptr && TTF_GlyphIsProvided32(own, static_cast<Uint32>(cp)) != 0) return primary;
    for (int f = 0; f < font_face_count; ++f) {
        const auto face = static_cast<font_face>(f);
        if (face == primary) continue;
        TTF_Font* other = font(face, measure_px);
        if (other != nullptr && TTF_GlyphIsProvided32(other, static_cast<Uint32>(cp)) != 0) return face;
    }
    return primary;   // drawn as the font's box for a missing character
}

// The result is cps_ itself and is overwritten by the next decoding, lay_out() included.
const std::vector<char32_t>& text_cache::decoded(std::string_view text) {
    cps_.clear();
    decode_utf8(text, cps_);
    return cps_;
}

// A font that does not open leaves an atlas with `usable` unset. It is kept, so that size is not
// tried again and counter() declines it at once.
text_cache::glyph_atlas& text_cache::atlas(font_face face, int px) {
    const int key = static_cast<int>(face) * 1000 + px;
    if (auto it = atlases_.find(key); it != atlases_.end()) return it->second;
    glyph_atlas& a = atlases_[key];
    if (TTF_Font* f = font(face, px)) {
        a.usable = true;
        a.line_height = TTF_FontLineSkip(f);
    }
    return a;
}

// Measures and draws the text's glyphs the atlas lacks, side by side in rows of at most 1024
// pixels with a clear pixel between them, so that filtering does not bleed. False when one does
// not fit the largest texture: the text then takes the whole text's way.
bool text_cache::add_glyphs(glyph_atlas& a, font_face face, int px, std::string_view text) {
    constexpr int row_width = 1024;
    bool grown = false;
    for (char c : text) {
        // Slots start at the space: 'A' is 65 - 32 = 33. counter() has already refused characters
        // outside ' ' to '~'.
        const auto i = static_cast<std::size_t>(c - ' ');
        if (a.known[i]) continue;
        TTF_Font* f = font(face, px);   // the font may have been closed and opened again since
        if (f == nullptr) return false;
        const auto cp = static_cast<Uint32>(c);
        int adv = 0;
        if (TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &adv) != 0) adv = px / 2;
        // Drawn in white, and counter() puts no text colour in its result, so one atlas serves all
        // colours. A space gets an advance but no picture.
        SDL_Surface* part = c == ' ' ? nullptr : TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
        if (part != nullptr) {
            // A glyph 20 wide at x = 1010 would end at 1030, so it starts a new row below the
            // tallest glyph of this one.
            if (a.x + part->w > row_width) {
                a.x = 0;
                a.y += a.row_h + 1;
                a.row_h = 0;
            }
            const SDL_Rect at{a.x, a.y, part->w, part->h};
            const int needed = at.y + at.h;
            if (part->w > row_width || needed > max_texture_side) {
                SDL_FreeSurface(part);
                return false;
            }
            // The first glyph, 40 high, asks for 40 + 2 * 41 = 122 pixels, exactly three such rows
            // with their gaps.
            if (a.sheet == nullptr || needed > a.sheet->h) {
                // Room for two rows more than asked, or twice the height: a sheet grows a few times at most.
                const int h = std::min(max_texture_side, std::max(needed + 2 * (at.h + 1), a.sheet != nullptr ? 2 * a.sheet->h : 0));
                SDL_Surface* taller = SDL_CreateRGBSurfaceWithFormat(0, row_width, h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (taller == nullptr) {
                    SDL_FreeSurface(part);
                    return false;
                }
                SDL_FillRect(taller, nullptr, 0);
                if (a.sheet != nullptr) {
                    // Copied without blending, so alpha is kept. The old glyphs stay at the same
                    // coordinates, and the rectangles in `src` remain valid.
                    SDL_SetSurfaceBlendMode(a.sheet, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(a.sheet, nullptr, taller, nullptr);
                    SDL_FreeSurface(a.sheet);
                }
                a.sheet = taller;
                grown = true;
            }
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);   // copied as it is, alpha and all
            // SDL writes the clipped rectangle back into its argument, so a copy is passed and
            // `at` stays intact for `src`.
            SDL_Rect dst = at;
            SDL_BlitSurface(part, nullptr, a.sheet, &dst);
            SDL_FreeSurface(part);
            // While the sheet keeps its height, only the new glyph's rectangle is sent. Once it
            // has grown, the whole sheet goes into a new texture after the loop.
            if (!grown && a.texture != nullptr) {
                const auto* pixels = static_cast<const std::uint8_t*>(a.sheet->pixels) +
                                     static_cast<std::ptrdiff_t>(at.y) * a.sheet->pitch + static_cast<std::ptrdiff_t>(at.x) * 4;
                SDL_UpdateTexture(a.texture, &at, pixels, a.sheet->pitch);
            }
            a.src[i] = at;
            a.x += at.w + 1;
            a.row_h = std::max(a.row_h, at.h);
        }
        a.advance[i] = adv;
        a.known[i] = true;
        ++atlas_glyphs_;
    }
    // A texture cannot change its size, so a grown sheet needs a new one. This also makes the
    // first texture for a sheet that was filled while there was no renderer.
    if (renderer_ != nullptr && (grown || (a.texture == nullptr && a.sheet != nullptr))) {
        if (a.texture != nullptr) SDL_DestroyTexture(a.texture);
        a.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, a.sheet->w, a.sheet->h);
        if (a.texture != nullptr) {
            SDL_UpdateTexture(a.texture, nullptr, a.sheet->pixels, a.sheet->pitch);
            SDL_SetTextureBlendMode(a.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A missing texture is no failure without a renderer, or when only spaces were asked for and
    // there is no sheet.
    return renderer_ == nullptr || a.texture != nullptr || a.sheet == nullptr;
}

// An empty result means that the caller should use get(). The returned line points to line_, which
// the next call clears, so it must be drawn before then.
std::optional<atlas_line> text_cache::counter(const text_request& r) {
    constexpr std::size_t longest = 24;
    // Best fit, outlines and long texts need the full layout. The limit is in bytes, which equals
    // characters here because only ASCII passes the loop below.
    if (!has_font() || r.text.empty() || r.text.size() > longest || r.best_fit || r.outline.a > 0) return std::nullopt;
    // Bytes of longer UTF-8 sequences fail one of the two bounds whether char is signed or not.
    // With rich text a '<' may open a tag, which only lay_out() can read.
    for (char c : r.text)
        if (c < ' ' || c > '~' || (c == '<' && r.rich_text)) return std::nullopt;
    // The same choice primary_face() would make, since ASCII holds neither Hangul nor kana.
    const font_face face = language_face_ ? *language_face_ : font_face::korean;
    const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(r.font_size) * r.scale)), 1, max_pixel_size);
    glyph_atlas& a = atlas(face, px);
    if (!a.usable || !add_glyphs(a, face, px, r.text) || (a.texture == nullptr && renderer_ != nullptr)) return std::nullopt;
    line_.clear();
    int x = 0;
    for (char c : r.text) {
        const auto i = static_cast<std::size_t>(c - ' ');
        // Glyphs without a picture are left out but still move x: with advances of 10, "1 2"
        // places its digits at 0 and 20 and is 30 wide.
        if (a.src[i].w > 0) line_.push_back({a.src[i], x});
        x += a.advance[i];
    }
    // A line wider than its box would be wrapped at its spaces: the whole text takes that way.
    if (r.box_width > 0 && static_cast<float>(x) > r.box_width && r.text.find(' ') != std::string_view::npos) return std::nullopt;
    return atlas_line{a.texture, std::max(x, 1), a.line_height, px, &line_};
}

// The texture stays owned by the cache. A later end_frame() may destroy it, so callers should ask
// again in each frame rather than keep it.
const text_texture& text_cache::get(const text_request& r) {
    static const text_texture nothing{};
    if (r.text.empty()) return nothing;
    // The face depends on the characters only when the language does not choose it.
    font_face primary = font_face::korean;
    if (language_face_) {
        primary = *language_face_;
    } else {
        cps_.clear();
        decode_utf8(r.text, cps_);
        primary = primary_face(cps_);
    }
    // Whatever changes the drawing must be mixed in here; a new field of the request that is left
    // out would bring back textures drawn with its old value.
    std::uint64_t params = 0;
    // The alpha is fixed at 1, as in lay_out(), so a text that fades keeps one texture.
    params = mix(params, pack({r.base.r, r.base.g, r.base.b, 1}));
    params = mix(params, static_cast<std::uint64_t>(r.font_size));
    params = mix(params, r.best_fit ? 1u : 0u);
    params = mix(params, static_cast<std::uint64_t>(r.min_size) << 16 | static_cast<std::uint64_t>(r.max_size));
    params = mix(params, static_cast<std::uint64_t>(r.align));
    params = mix(params, r.rich_text ? 1u : 0u);
    params = mix(params, float_bits(r.box_width));
    params = mix(params, float_bits(r.box_height));
    // Multiplied by 64 first, so the scale is told apart in steps of 1/1024 rather than 1/16.
    params = mix(params, float_bits(r.scale * 64));
    params = mix(params, static_cast<std::uint64_t>(primary));
    params = mix(params, pack(r.outline));
    const std::uint64_t key = mix(name_hash(r.text), params);

    auto it = entries_.find(key);
    // Different texts can share a key, so the text and the parameters are compared too. On a
    // mismatch the entry is drawn anew and replaced below.
    if (it != entries_.end() && it->second.params == params && it->second.text == r.text) {
        it->second.last_used = frame_;
        return it->second.out;
    }
    if (renderer_ == nullptr) {   // preparing: drawn now, a texture at the first frame
        // Without a renderer the surface is kept and the caller gets the empty texture. The first
        // matching request with a renderer uploads it without drawing it again.
        prepared_text& p = prepared_[key];
        if (p.surface == nullptr || p.params != params || p.text != r.text) {
            if (p.surface != nullptr) SDL_FreeSurface(p.surface);
            p.text.assign(r.text);
            p.params = params;
            p.surface = draw_surface(r, primary, p.px);
            ++renders_;
        }
        return nothing;
    }
    if (it == entries_.end()) it = entries_.emplace(key, entry{}).first;
    entry& e = it->second;
    // When another text held this key, its texture is destroyed before the entry is taken over.
    drop(e);
    e.text.assign(r.text);
    e.params = params;
    if (auto p = prepared_.find(key); p != prepared_.end() && p->second.surface != nullptr && p->second.params == params &&
                                      p->second.text == r.text) {
        // upload() frees the surface, so the prepared entry must go at once; drop_prepared() would
        // otherwise free it a second time.
        e.out = upload(p->second.surface, p->second.px);
        prepared_.erase(p);
    } else {
        e.out = render(r, primary);
        ++renders_;
    }
    e.last_used = frame_;
    return e.out;
}

// The glyphs of a text with their colours and faces, its size and its lines, as drawing lays it out.
text_fit text_cache::lay_out(const text_request& r, font_face primary) {
    // The runs of the colour tags, as code points with their colours and faces.
    glyphs_.clear();
    const color base{r.base.r, r.base.g, r.base.b, 1};
    const auto runs = r.rich_text ? parse_rich_text(r.text, base) : std::vector<rich_text_run>{{std::string(r.text), base}};
    for (const auto& run : runs) {
        cps_.clear();
        decode_utf8(run.text, cps_);
        const std::uint32_t c = pack(run.col);
        for (char32_t cp : cps_) {
            // Carriage returns vanish and tabs become single spaces, so wrapping and drawing see
            // only newlines and spaces.
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            // Spaces and newlines have no ink, so they take the primary face without a search
            // through the others.
            const font_face face = (has_font() && cp != U'\n' && cp != U' ') ? pick_face(cp, primary) : primary;
            glyphs_.push_back({cp, c, face});
        }
    }
    cps_.clear();
    for (const auto& g : glyphs_) cps_.push_back(g.cp);

    text_metrics m;
    if (has_font()) {
        TTF_Font* measure = font(primary, measure_px);
        // Metrics are kept in ems so that they fit any size: an advance of 32 at 64 pixels is 0.5
        // em, or 15 pixels in a text of 30.
        m.line_height_em = static_cast<float>(TTF_FontLineSkip(measure)) / static_cast<float>(measure_px);
        m.advance_em = [this, primary](char32_t cp) {
            if (cp == U'\n') return 0.0f;
            int adv = 0;
            TTF_Font* f = font(cp == U' ' ? primary : pick_face(cp, primary), measure_px);
            // A glyph that cannot be measured counts as half an em, so wrapping still gets a
            // width.
            if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &adv) != 0) adv = measure_px / 2;
            return static_cast<float>(adv) / static_cast<float>(measure_px);
        };
    } else {
        // Without a font, fixed widths are assumed: at 20 pixels a CJK character takes 20 and any
        // other 12.
        m.line_height_em = 1.3f;
        m.advance_em = [](char32_t cp) { return cp == U'\n' ? 0.0f : (is_cjk(cp) ? 1.0f : 0.6f); };
    }

    const int size = r.best_fit ? best_fit_size(cps_, r.min_size, r.max_size, r.scale, r.box_width, r.box_height, m)
                                : r.font_size;
    // A size or a box out of all proportion (a broken scene value) is drawn at a bounded size.
    text_fit out;
    // Size 20 at scale 1.5 gives 30 pixels.
    out.px = std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * r.scale)), 1, max_pixel_size);
    out.wrapped = wrap_text(cps_, static_cast<float>(out.px), r.box_width, m);
    out.line_height = m.line_height_em * static_cast<float>(out.px);
    // Kept for draw_surface(), which takes its box widths from the same measures right after this
    // call.
    metrics_ = std::move(m);
    return out;
}

// Lays the text out without drawing or caching it. The face is chosen before lay_out() starts, as
// both use cps_.
text_fit text_cache::fit(const text_request& r) {
    if (r.text.empty()) return {};
    return lay_out(r, language_face_ ? *language_face_ : primary_face(decoded(r.text)));
}

text_texture text_cache::render(const text_request& r, font_face primary) {
    int px = 0;
    SDL_Surface* surface = draw_surface(r, primary, px);
    return surface != nullptr ? upload(surface, px) : text_texture{};
}

// The caller owns the returned surface. It is null when there are no lines or no surface can be
// made. px_out is set in either case.
SDL_Surface* text_cache::draw_surface(const text_request& r, font_face primary, int& px_out) {
    const text_fit laid = lay_out(r, primary);
    const int px = laid.px;
    px_out = px;
    const wrapped_text& wrapped = laid.wrapped;
    const text_metrics& m = metrics_;
    if (wrapped.lines.empty()) return nullptr;

    TTF_Font* base_font = has_font() ? font(primary, px) : nullptr;
    // The font's own line step at the real size is used, which can differ by rounding from the
    // value scaled up from the measuring font.
    const int line_h = base_font != nullptr ? TTF_FontLineSkip(base_font)
                                            : static_cast<int>(std::lround(m.line_height_em * static_cast<float>(px)));
    // Each line in segments of one face and one colour; their widths as the font sets them.
    struct segment {
        std::size_t begin, end;
        int width;
    };
    std::vector<std::vector<segment>> lines(wrapped.lines.size());
    std::vector<int> line_widths(wrapped.lines.size(), 0);
    std::string utf8;
    for (std::size_t li = 0; li < wrapped.lines.size(); ++li) {
        const text_line& l = wrapped.lines[li];
        std::size_t s = l.begin;
        while (s < l.end) {
            std::size_t e = s + 1;
            while (e < l.end && glyphs_[e].colour == glyphs_[s].colour && glyphs_[e].face == glyphs_[s].face) ++e;
            int w = 0;
            if (base_font != nullptr) {
                utf8.clear();
                for (std::size_t k = s; k < e; ++k) append_utf8(glyphs_[k].cp, utf8);
                TTF_Font* f = font(glyphs_[s].face, px);
                // The whole segment is measured at once because kerning can make it narrower than
                // the sum of its advances. If that fails, it takes no room.
                if (f == nullptr || TTF_SizeUTF8(f, utf8.c_str(), &w, nullptr) != 0) w = 0;
            } else {
                for (std::size_t k = s; k < e; ++k) w += static_cast<int>(std::lround(m.advance_em(glyphs_[k].cp) * static_cast<float>(px)));
            }
            lines[li].push_back({s, e, w});
            line_widths[li] += w;
            s = e;
        }
    }
    // At least 1, because a text of blank lines has no width but still needs a surface. The lines
    // are not empty here, so max_element() finds one.
    const int width = std::clamp(*std::max_element(line_widths.begin(), line_widths.end()), 1, max_texture_side);
    // The line count is capped before the multiplication, so a huge text cannot overflow the int.
    const int height = std::clamp(line_h * static_cast<int>(std::min<std::size_t>(lines.size(), 4096)), 1, max_texture_side);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_FillRect(surface, nullptr, 0);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        int x = 0;
        // In a texture 100 wide, a line of 60 starts at 20 when centred and at 40 when set to the
        // right. The width is the widest line's, not that of the request's box.
        if (r.align == text_align::center) x = (width - line_widths[li]) / 2;
        else if (r.align == text_align::right) x = width - line_widths[li];
        const int y = line_h * static_cast<int>(li);
        for (const segment& sg : lines[li]) {
            const SDL_Color c = unpack(glyphs_[sg.begin].colour);
            if (base_font != nullptr) {
                utf8.clear();
                for (std::size_t k = sg.begin; k < sg.end; ++k) append_utf8(glyphs_[k].cp, utf8);
                TTF_Font* f = font(glyphs_[sg.begin].face, px);
                if (SDL_Surface* part = f != nullptr ? TTF_RenderUTF8_Blended(f, utf8.c_str(), c) : nullptr) {
                    // Blended rather than copied, so the clear margin of one part does not wipe
                    // out the edge of its neighbour.
                    SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_BLEND);
                    SDL_Rect dst{x, y, part->w, part->h};
                    SDL_BlitSurface(part, nullptr, surface, &dst);
                    SDL_FreeSurface(part);
                }
            } else {
                // No font: a box for each character, in its colour.
                const Uint32 ink = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
                int gx = x;
                for (std::size_t k = sg.begin; k < sg.end; ++k) {
                    const int adv = static_cast<int>(std::lround(m.advance_em(glyphs_[k].cp) * static_cast<float>(px)));
                    if (glyphs_[k].cp != U' ') {
                        const int bw = std::max(2, adv * 4 / 5), bh = std::max(2, px * 4 / 5);
                        const int by = y + (line_h - bh) / 2;
                        const SDL_Rect edges[4] = {{gx, by, bw, 1}, {gx, by + bh - 1, bw, 1}, {gx, by, 1, bh}, {gx + bw - 1, by, 1, bh}};
                        SDL_FillRects(surface, edges, 4, ink);
                    }
                    gx += adv;
                }
            }
            x += sg.width;
        }
    }
    // Comes before the outline, so that with_outline() receives straight colours.
    straight_alpha(surface);
    if (r.outline.a > 0) {
        // The edge is a tenth of the size: 3 at 30 pixels, and 8 from 80 upwards. If the outline
        // cannot be made, the plain text is returned.
        const int edge = std::clamp(px / 10, 1, 8);
        if (SDL_Surface* framed = with_outline(surface, edge, unpack(pack(r.outline)))) {
            SDL_FreeSurface(surface);
            surface = framed;
        }
    }
    return surface;
}

// Takes over the surface and frees it, even when no texture can be made. The size is read first,
// as the surface is gone afterwards.
text_texture text_cache::upload(SDL_Surface* surface, int px) {
    text_texture out;
    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    out.width = surface->w;
    out.height = surface->h;
    out.px = px;
    SDL_FreeSurface(surface);
    if (out.texture != nullptr) SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    return out;
}

// Frees the surfaces that were prepared but never uploaded; the uploaded ones have already left
// the map.
void text_cache::drop_prepared() {
    for (auto& [key, p] : prepared_)
        if (p.surface != nullptr) SDL_FreeSurface(p.surface);
    prepared_.clear();
}

// To be called once a frame, since the ages of entries are counted in these calls. Entries are
// swept on every 120th call, or at once when there are too many.
void text_cache::end_frame() {
    ++frame_;
    if (entries_.size() <= max_entries_ && frame_ % 120 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 100 is old from frame 401 on. With no overflow of entries,
        // it goes at the next sweep, in frame 480.
        if (it->second.last_used + keep_frames < frame_) {
            drop(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // If many entries are recent, age alone does not free enough, so the least recently used go
    // until the limit holds. Each removal searches all entries.
    while (entries_.size() > max_entries_) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.last_used < b.second.last_used;
        });
        drop(oldest->second);
        entries_.erase(oldest);
    }
}

}  // namespace grim::sdl
