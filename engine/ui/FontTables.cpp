#include "engine/ui/FontTables.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace carrot {

namespace {

struct Reader {
    std::span<const unsigned char> d;
    bool has(uint64_t at, uint64_t n) const { return at <= d.size() && n <= d.size() - at; }
    uint32_t u16(uint64_t at) const { return static_cast<uint32_t>(d[at] << 8 | d[at + 1]); }
    uint32_t u32(uint64_t at) const {
        return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
               static_cast<uint32_t>(d[at + 2]) << 8 | d[at + 3];
    }
};

struct Table {
    uint64_t at = 0, size = 0;
};

}  // namespace

bool fontTablesFit(std::span<const unsigned char> data, std::string& why) {
    const Reader r{data};
    auto fail = [&](std::string w) {
        why = std::move(w);
        return false;
    };
    if (!r.has(0, 12)) return fail("shorter than a font's header");
    uint64_t start = 0;
    if (std::memcmp(data.data(), "ttcf", 4) == 0) {
        // A collection: the first font's header is the one used.
        if (!r.has(12, 4)) return fail("a collection cut short");
        start = r.u32(12);
        if (!r.has(start, 12)) return fail("a collection's first font lies outside the file");
    }
    const uint32_t count = r.u16(start + 4);
    if (!r.has(start + 12, uint64_t{count} * 16)) return fail("the table directory runs past the end of the file");
    auto find = [&](const char* tag) -> std::optional<Table> {
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t rec = start + 12 + uint64_t{i} * 16;
            if (std::memcmp(data.data() + rec, tag, 4) == 0) return Table{r.u32(rec + 8), r.u32(rec + 12)};
        }
        return std::nullopt;
    };
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t rec = start + 12 + uint64_t{i} * 16;
        if (!r.has(r.u32(rec + 8), r.u32(rec + 12))) return fail("a table lies outside the file");
    }
    // Glyph outlines (not the compact font format, which the game never ships) and what indexes them.
    const char* required[] = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"};
    for (const char* tag : required)
        if (!find(tag)) return fail(std::string("no '") + tag + "' table");
    const Table head = *find("head"), hhea = *find("hhea"), hmtx = *find("hmtx"), maxp = *find("maxp"),
                loca = *find("loca"), glyf = *find("glyf"), cmap = *find("cmap");
    if (head.size < 54 || hhea.size < 36 || maxp.size < 6 || cmap.size < 4) return fail("a table too short for its fields");
    const uint64_t glyphs = r.u16(maxp.at + 4), longMetrics = r.u16(hhea.at + 34);
    if (longMetrics == 0 || longMetrics > glyphs) return fail("more metrics than glyphs");
    if (hmtx.size < longMetrics * 4 + (glyphs - longMetrics) * 2) return fail("the metrics table is too short");
    const uint32_t locFormat = r.u16(head.at + 50);
    if (locFormat > 1) return fail("an unknown glyph location format");
    const uint64_t entry = locFormat ? 4 : 2;
    if (loca.size < (glyphs + 1) * entry) return fail("the glyph location table is too short");
    uint64_t previous = 0;
    for (uint64_t g = 0; g <= glyphs; ++g) {
        uint64_t at = locFormat ? r.u32(loca.at + g * 4) : uint64_t{r.u16(loca.at + g * 2)} * 2;
        if (at > glyf.size || at < previous) return fail("a glyph lies outside the glyph table");
        previous = at;
    }
    // Every character map the rasteriser may pick, whole inside the map table.
    const uint32_t maps = r.u16(cmap.at + 2);
    if (cmap.size < 4 + uint64_t{maps} * 8) return fail("the character map directory is too short");
    for (uint32_t i = 0; i < maps; ++i) {
        uint64_t sub = r.u32(cmap.at + 4 + uint64_t{i} * 8 + 4);
        if (sub + 4 > cmap.size) return fail("a character map lies outside its table");
        const uint32_t format = r.u16(cmap.at + sub);
        uint64_t length = format >= 8 ? (sub + 8 <= cmap.size ? r.u32(cmap.at + sub + 4) : ~uint64_t{0})
                                      : r.u16(cmap.at + sub + 2);
        if (length > cmap.size - sub) return fail("a character map lies outside its table");
        // The two formats read by count: their arrays inside the map's own length.
        if (format == 4 && (length < 14 || 16 + uint64_t{r.u16(cmap.at + sub + 6)} * 4 > length))
            return fail("a character map's segments run past its end");
        if (format == 12 && (length < 16 || 16 + uint64_t{r.u32(cmap.at + sub + 12)} * 12 > length))
            return fail("a character map's groups run past its end");
    }
    if (auto kern = find("kern"); kern && kern->size >= 18 && 18 + uint64_t{r.u16(kern->at + 10)} * 6 > kern->size)
        return fail("the kerning pairs run past their table");
    return true;
}

}  // namespace carrot
