/*
 * Sets UTF-8 text in an installed font and gives it back as a padded white picture with alpha.
 * render() passes text and style to the catalogue, which has fontconfig rank the installed fonts
 * against a pattern of the text's characters, the wanted names and a bold upright style, and opens
 * the first file that SDL_ttf accepts. Text with a wrap width has its long paths broken before
 * SDL_ttf draws it. A file that fails is remembered in the catalogue, so it is logged once and not
 * tried again.
 */
#include "engine/render/Fonts.h"

#include "engine/core/Log.h"
#include "engine/core/Owned.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <set>

namespace engine {
namespace {

// The first has Latin and Cyrillic letters, the second Japanese.
constexpr std::array roundedFaces{"Comfortaa", "MotoyaLMaru"};

using Font = Owned<TTF_Font, TTF_CloseFont>;
using FontSet = Owned<FcFontSet, FcFontSetDestroy>;
using Pattern = Owned<FcPattern, FcPatternDestroy>;

const FcChar8* bytesOf(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

Pattern patternFor(const std::string& utf8, const std::string& face) {
    const Owned<FcCharSet, FcCharSetDestroy> characters(FcCharSetCreate());
    for (std::string_view rest = utf8; !rest.empty();) {
        FcChar32 character = 0;
        const int length = FcUtf8ToUcs4(bytesOf(rest.data()), &character, static_cast<int>(rest.size()));
        // Malformed UTF-8 gives -1, which as an unsigned count would run past the end below. The
        // characters read so far still count.
        if (length <= 0)
            break;
        // A line break has no glyph, so asking for one would count against fonts that have all the
        // visible characters.
        if (character >= ' ')
            FcCharSetAddChar(characters.get(), character);
        rest.remove_prefix(static_cast<std::size_t>(length));
    }

    Pattern pattern(FcPatternCreate());
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
    FcPatternAddString(pattern.get(), FC_FAMILY, bytesOf(face.c_str()));
    FcPatternAddString(pattern.get(), FC_FULLNAME, bytesOf(face.c_str()));
    // Values are appended, so these families rank behind the face asked for.
    for (const char* family : roundedFaces)
        FcPatternAddString(pattern.get(), FC_FAMILY, bytesOf(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    return pattern;
}

int wrapAlignment(TextAlignment alignment) {
    return alignment == TextAlignment::left    ? TTF_WRAPPED_ALIGN_LEFT
           : alignment == TextAlignment::right ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_CENTER;
}

// How much more room a line has below its capitals than above them. Faces differ widely in this.
int extraRoomBelow(TTF_Font* font) {
    int capitalHeight = 0;
    TTF_GlyphMetrics(font, 'H', nullptr, nullptr, nullptr, &capitalHeight, nullptr);
    // Below the baseline is height - ascent, above the capitals ascent - capitalHeight, and this
    // is the difference. Height 30, ascent 22 and capitals of 16 give 8 - 6 = 2; a negative result
    // means more room above.
    return TTF_FontHeight(font) - 2 * TTF_FontAscent(font) + capitalHeight;
}

// Padded so that the capitals are in the middle, and that glyphs at the edge are filtered like the rest.
Image imageOf(const SDL_Surface& surface, int extraRoomBelow) {
    // The extra room goes on the side that has less. With 2 the text starts at row 3 and has 1 row
    // below it; with -2 it starts at row 1 and has 3 below.
    const int top = 1 + std::max(extraRoomBelow, 0);
    Image image(surface.w + 2, surface.h + 2 + std::abs(extraRoomBelow));
    for (int y = 0; y < surface.h; ++y) {
        // The pitch is in bytes and may exceed the width, while the pointer steps over pixels of 4
        // bytes.
        const auto* row = static_cast<const Uint32*>(surface.pixels) + std::ptrdiff_t{y} * (surface.pitch / 4);
        for (int x = 0; x < surface.w; ++x) {
            const auto alpha = static_cast<std::uint8_t>(row[x] >> surface.format->Ashift);
            // White multiplied by its alpha, as the renderer's blending adds the source colour
            // unscaled.
            image.at(x + 1, y + top) = {alpha, alpha, alpha, alpha};
        }
    }
    return image;
}

int widthOf(TTF_Font* font, const std::string& utf8) {
    int width = 0;
    TTF_SizeUTF8(font, utf8.c_str(), &width, nullptr);
    return width;
}

// The word in lines that break after a '/', each as long as fits, or longer if a name in it does not fit.
std::string inLinesAfterSlashes(TTF_Font* font, std::string_view word, int wrapWidth) {
    std::string lines;
    std::string line;
    while (!word.empty()) {
        // Without a '/' find() gives npos, and the cap makes the piece the whole rest. "a/bc"
        // gives "a/" and then "bc".
        const std::string piece(word.substr(0, std::min(word.find('/'), word.size() - 1) + 1));
        word.remove_prefix(piece.size());
        // An empty line is never ended, or a first name wider than the limit would leave a blank
        // line above it.
        if (!line.empty() && widthOf(font, line + piece) > wrapWidth)
            lines += std::exchange(line, "") + '\n';
        line += piece;
    }
    return lines + line;
}

// SDL_ttf breaks lines at spaces, and cuts a word that is longer than a line anywhere. A path is broken after a '/'
// instead, so that its names stay whole.
std::string withPathsBroken(TTF_Font* font, std::string_view text, int wrapWidth) {
    std::string broken;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
        const std::string word(text.substr(0, end));
        // Words without a '/' are left for SDL_ttf to wrap, however long.
        const bool fits = word.find('/') == std::string::npos || widthOf(font, word) <= wrapWidth;
        broken += fits ? word : inLinesAfterSlashes(font, word, wrapWidth);
        // The separator is copied as it was; after the last word `end` is the size, and this adds
        // nothing.
        broken += text.substr(end, 1);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return broken;
}

} // namespace

// Holds the list of installed fonts and the files that failed. Opening a font can change the
// latter, so it isn't a read-only lookup.
class Fonts::Catalogue {
public:
    Catalogue() {
        for (const char* family : roundedFaces)
            if (!has(family))
                logUnreadable(family, "this font is not installed, or is damaged");
    }

    // The best installed font that can be read.
    Font open(const std::string& utf8, const TextStyle& style) {
        // The list is untrimmed (FcFalse), so if the best file can't be opened there are further
        // ones to fall back on, down to the last font ranked.
        FcResult result{};
        const FontSet ranked(FcFontSort(config_.get(), patternFor(utf8, style.face).get(), FcFalse, nullptr, &result));
        for (int i = 0; ranked && i < ranked->nfont; ++i)
            if (Font font = open(*ranked->fonts[i], style.size))
                return font;
        return nullptr;
    }

private:
    // FcFontList gives only fonts that match the family, whereas FcFontSort ranks unrelated ones
    // too and so can't tell whether one is installed.
    bool has(const char* family) const {
        const Pattern pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, bytesOf(family));
        const FontSet found(FcFontList(config_.get(), pattern.get(), nullptr));
        return found && found->nfont > 0;
    }

    Font open(const FcPattern& installed, int size) {
        // The path belongs to the pattern, so it isn't freed here, and stays good only while the
        // caller holds the ranked set.
        FcChar8* path = nullptr;
        int index = 0;
        FcPatternGetString(&installed, FC_FILE, 0, &path);
        FcPatternGetInteger(&installed, FC_INDEX, 0, &index);
        const char* file = reinterpret_cast<const char*>(path);
        // Failures are kept by file, so one bad face rules out the others in the same collection.
        if (!file || unreadable_.contains(file))
            return nullptr;

        Font font(TTF_OpenFontIndex(file, size, index));
        if (!font) {
            logUnreadable(file, TTF_GetError());
            unreadable_.insert(file);
            return nullptr;
        }
        TTF_SetFontHinting(font.get(), TTF_HINTING_NONE); // labels are scaled and stretched
        return font;
    }

    // This configuration isn't made fontconfig's current one, so each query has to be given it.
    Owned<FcConfig, FcConfigDestroy> config_{FcInitLoadConfigAndFonts()};
    std::set<std::string> unreadable_;
};

Fonts::Fonts(Loader& loader) : loader_(loader) {
    TTF_Init();
}

// No font is open by now, as each is closed at the end of the render() that opened it.
Fonts::~Fonts() {
    TTF_Quit();
}

// Later calls keep the first result. render() calls this itself, so calling it beforehand only
// gains time.
void Fonts::preload() {
    if (!catalogue_.valid())
        catalogue_ = loader_.ahead([] { return std::make_unique<Catalogue>(); });
}

Image Fonts::render(const std::string& utf8, const TextStyle& style) {
    preload();
    const auto* catalogue = catalogue_.get();
    const Font font = utf8.empty() || !catalogue ? nullptr : (*catalogue)->open(utf8, style);
    if (!font)
        return {};
    TTF_SetFontWrappedAlign(font.get(), wrapAlignment(style.alignment));
    constexpr SDL_Color white{255, 255, 255, 255};
    // The broken text is a temporary that lives until the whole initializer is done, so its
    // c_str() holds during the call. A single line skips the breaking, and the alignment has no
    // effect on it.
    const Owned<SDL_Surface, SDL_FreeSurface> surface(
        style.wrapWidth > 0
            ? TTF_RenderUTF8_Blended_Wrapped(font.get(), withPathsBroken(font.get(), utf8, style.wrapWidth).c_str(),
                                             white, static_cast<Uint32>(style.wrapWidth))
            : TTF_RenderUTF8_Blended(font.get(), utf8.c_str(), white));
    return surface ? imageOf(*surface, extraRoomBelow(font.get())) : Image();
}

} // namespace engine
