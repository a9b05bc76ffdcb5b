/*
 * Measures text from the bytes of a font file without drawing anything. Loading goes from the
 * table directory to the vertical metrics, the per-glyph advances and the character map, and gives
 * nullptr if a needed part is absent or a read left the file. Reads go through one Reader whose
 * bad mark is never cleared, so loading can read on and test it at the end. Measuring then works
 * from the stored numbers alone: a pixel size becomes a fixed-point scale, font units are
 * multiplied by it, and the result is rounded to whole pixels.
 */
#include "engine/ui/SfntFont.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace vl {
namespace {

// Bounds-checked big-endian reads over the file; a read past the end answers 0 and marks it bad.
class Reader {
  public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    bool bad() const { return bad_; }
    uint32_t u32(size_t at) { return (uint32_t(u16(at)) << 16) | u16(at + 2); }
    uint16_t u16(size_t at) {
        if (at + 2 > bytes_.size() || at + 2 < at) {
            // The second test catches an offset so large that adding 2 wraps round to a small
            // number.
            bad_ = true;
            return 0;
        }
        return uint16_t((bytes_[at] << 8) | bytes_[at + 1]);
    }
    int16_t s16(size_t at) { return int16_t(u16(at)); }
    size_t size() const { return bytes_.size(); }

  private:
    const std::vector<unsigned char>& bytes_;
    bool bad_ = false;
};

struct Table {
    size_t offset = 0, length = 0;
};

std::map<std::string, Table> readDirectory(Reader& in) {
    std::map<std::string, Table> tables;
    uint16_t count = in.u16(4);
    for (uint16_t i = 0; i < count && !in.bad(); ++i) {
        // A 12-byte header comes before the 16-byte entries, so entry 2 starts at byte 44.
        size_t entry = 12 + size_t(i) * 16;
        uint32_t tag = in.u32(entry);
        std::string name{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
        Table t{in.u32(entry + 8), in.u32(entry + 12)};
        // An entry that ends past the file is left out, so fromBytes treats that table as absent.
        if (t.offset + t.length <= in.size()) tables[name] = t;
    }
    return tables;
}

// Format 4: segments of the basic plane.
void readFormat4(Reader& in, size_t at, std::unordered_map<char32_t, uint16_t>& out) {
    // The field stores twice the segment count. The four arrays of 2-byte values follow one
    // another, with 2 unused bytes after the end codes.
    uint16_t segments = in.u16(at + 6) / 2;
    size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
           ranges = deltas + 2 * segments;
    for (uint16_t s = 0; s < segments && !in.bad(); ++s) {
        uint16_t end = in.u16(ends + 2 * s), start = in.u16(starts + 2 * s);
        uint16_t delta = in.u16(deltas + 2 * s), range = in.u16(ranges + 2 * s);
        // c is wider than the 16-bit codes, so a segment ending at 0xFFFF cannot wrap the counter
        // and loop for ever. 0xFFFF itself only closes the segment list and is not mapped.
        for (uint32_t c = start; c <= end && c != 0xFFFF && !in.bad(); ++c) {
            uint16_t glyph = 0;
            if (range == 0) {
                // The sum is taken modulo 65536, which lets delta act as a negative number: code
                // 0x41 with delta 0xFFE3 gives 0x10024, cut to glyph 0x24.
                glyph = uint16_t(c + delta);
            } else {
                // range is a byte distance counted from its own entry in the ranges array. For
                // segment 1 with range 4, the code start + 2 is read at ranges + 2 + 4 + 4.
                size_t slot = ranges + 2 * s + range + 2 * (c - start);
                glyph = in.u16(slot);
                // A stored 0 means no glyph, so delta must not turn it into a real one.
                if (glyph != 0) glyph = uint16_t(glyph + delta);
            }
            if (glyph != 0) out[c] = glyph;
        }
    }
}

// Format 12: groups over the whole code space.
void readFormat12(Reader& in, size_t at, std::unordered_map<char32_t, uint16_t>& out) {
    uint32_t groups = in.u32(at + 12);
    for (uint32_t g = 0; g < groups && !in.bad(); ++g) {
        size_t group = at + 16 + size_t(g) * 12;
        uint32_t first = in.u32(group), last = in.u32(group + 4), glyph = in.u32(group + 8);
        // Skips a reversed group, one beyond the last Unicode code point, or one spanning more
        // than 0x10001 codes, which bounds the work a single group can cause.
        if (last < first || last > 0x10FFFF || last - first > 0x10000) continue;
        for (uint32_t c = first; c <= last; ++c) out[c] = uint16_t(glyph + (c - first));
    }
}

// Prefers the full-repertoire Unicode subtable, then the basic-plane one.
bool readCmap(Reader& in, const Table& cmap, std::unordered_map<char32_t, uint16_t>& out) {
    uint16_t count = in.u16(cmap.offset + 2);
    size_t best = 0;
    int bestRank = 0;
    for (uint16_t i = 0; i < count && !in.bad(); ++i) {
        size_t record = cmap.offset + 4 + size_t(i) * 8;
        uint16_t platform = in.u16(record), encoding = in.u16(record + 2);
        size_t at = cmap.offset + in.u32(record + 4);
        uint16_t format = in.u16(at);
        bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        int rank = !unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;
        // The strict comparison keeps the first of several subtables with equal rank. Rank 0 can
        // never win, so other formats and non-Unicode encodings leave bestRank at 0 and the load
        // fails.
        if (rank > bestRank) bestRank = rank, best = at;
    }
    if (bestRank == 2) readFormat12(in, best, out);
    if (bestRank == 1) readFormat4(in, best, out);
    return bestRank > 0 && !in.bad();
}

// FreeType's fixed-point helpers: 16.16 products and quotients rounded to nearest.
long mulFix(long a, long b) {
    long long p = (long long)a * b;
    return long(p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16));
}
// Needs a positive b, and a must not be negative for the added b / 2 to round to nearest. scaleFor
// meets both.
long divFix(long a, long b) {
    return long(((long long)a * 65536 + b / 2) / b);
}
// These three work on 26.6 values, 64 to the pixel; the mask clears the fraction bits. pixCeil(65)
// is 128.
long pixCeil(long x) {
    return (x + 63) & -64;
}
// Goes down for negative values too: -70 becomes -128, not -64.
long pixFloor(long x) {
    return x & -64;
}
long pixRound(long x) {
    return (x + 32) & -64;
}

}  // namespace

std::unique_ptr<SfntFont> SfntFont::open(const std::string& fullPath) {
    std::ifstream file(fullPath, std::ios::binary);
    if (!file) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return fromBytes(fullPath, bytes);
}

std::unique_ptr<SfntFont> SfntFont::fromBytes(const std::string& path,
                                              const std::vector<unsigned char>& bytes) {
    Reader in(bytes);
    uint32_t version = in.u32(0);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return nullptr;
    auto tables = readDirectory(in);
    for (const char* required : {"head", "hhea", "hmtx", "cmap"}) {
        if (!tables.count(required)) return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SfntFont> font(new SfntFont(path));
    font->unitsPerEm_ = in.u16(tables["head"].offset + 18);
    size_t hhea = tables["hhea"].offset;
    font->ascender_ = in.s16(hhea + 4);
    font->descender_ = in.s16(hhea + 6);
    // The OS/2 values serve only when both hhea values are zero.
    if (font->ascender_ == 0 && font->descender_ == 0 && tables.count("OS/2")) {
        size_t os2 = tables["OS/2"].offset;
        font->ascender_ = in.s16(os2 + 68);   // typographic ascender
        font->descender_ = in.s16(os2 + 70);  // typographic descender
    }
    uint16_t metrics = in.u16(hhea + 34);
    const Table& hmtx = tables["hmtx"];
    // Each record takes 4 bytes, the advance first. Refusing zero records keeps advances_ from
    // being empty, which advance() relies on when it takes the last entry.
    if (metrics == 0 || size_t(metrics) * 4 > hmtx.length) return nullptr;
    for (uint16_t g = 0; g < metrics; ++g) font->advances_.push_back(in.u16(hmtx.offset + size_t(g) * 4));
    // The one check for all the reads above. The lower limit on unitsPerEm_ also keeps scaleFor
    // from dividing by zero.
    if (!readCmap(in, tables["cmap"], font->glyphs_) || in.bad() || font->unitsPerEm_ < 16) return nullptr;
    return font;
}

uint16_t SfntFont::glyphFor(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? 0 : it->second;
}

// At 16 pixels with 2048 units per em, size is 1024 and the scale 32768, or one half: 1000 units
// become 500, which is 7.8 pixels. A size that rounds to zero or less gives 0, and callers then
// answer 0.
long SfntFont::scaleFor(float pixelSize) const {
    long size = std::lround(pixelSize * 64.0f);
    return size <= 0 ? 0 : divFix(size, unitsPerEm_);
}

// Ascent and descent are rounded outward separately. At scale 32768, 1900 and -500 give 950 and
// -250, rounded to 960 and -256, so the height is 1216 / 64 = 19 pixels.
float SfntFont::lineHeight(float pixelSize) {
    long scale = scaleFor(pixelSize);
    if (scale == 0) return 0;
    return float(pixCeil(mulFix(ascender_, scale)) - pixFloor(mulFix(descender_, scale))) / 64.0f;
}

float SfntFont::ascender(float pixelSize) {
    long scale = scaleFor(pixelSize);
    return scale == 0 ? 0 : float(pixCeil(mulFix(ascender_, scale))) / 64.0f;
}

float SfntFont::advance(char32_t previous, char32_t c, float pixelSize) {
    (void)previous;
    long scale = scaleFor(pixelSize);
    if (scale == 0) return 0;
    uint16_t glyph = glyphFor(c);
    // Glyphs past the last record share its advance. An unmapped character is glyph 0 and takes
    // that glyph's width.
    uint16_t units = advances_[glyph < advances_.size() ? glyph : advances_.size() - 1];
    return float(pixRound(mulFix(units, scale))) / 64.0f;
}

}  // namespace vl
