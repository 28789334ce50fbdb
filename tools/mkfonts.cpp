// Build-time generator: turns the console's 8x8 VGA font and four Hershey vector fonts into a C++
// source file, so that the programs carry their fonts in the program image and read no font
// files at run time.
//
// usage: mkfonts OUT.cpp VGA8.psf.gz TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf GOTHIC.jhf

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readGz(const char *path, std::vector<unsigned char> &out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    unsigned char buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    return n == 0;
}

// PSF1: 4-byte header, glyphs, then (mode bit 2) a table of UCS-2 code points per glyph.
bool readPsf(const char *path, unsigned char glyphs[128][8]) {
    std::vector<unsigned char> d;
    if (!readGz(path, d) || d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
    int mode = d[2], height = d[3];
    if (height != 8) return false;
    int count = (mode & 1) ? 512 : 256;
    size_t tab = 4 + size_t(count) * 8;
    if (d.size() < tab) return false;
    for (int c = 0; c < 128; ++c)
        for (int r = 0; r < 8; ++r) glyphs[c][r] = 0;
    std::map<int, int> uni;
    if (mode & 2) {
        size_t p = tab;
        for (int g = 0; g < count && p + 1 < d.size(); ++g) {
            bool seq = false;
            while (p + 1 < d.size()) {
                int v = d[p] | (d[p + 1] << 8);
                p += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE) seq = true;
                if (!seq && !uni.count(v)) uni[v] = g;
            }
        }
    }
    for (int c = 32; c < 127; ++c) {
        int g = c;
        if (!uni.empty()) {
            auto it = uni.find(c);
            if (it == uni.end()) return false;
            g = it->second;
        }
        for (int r = 0; r < 8; ++r) glyphs[c][r] = d[4 + size_t(g) * 8 + r];
    }
    return true;
}

struct Glyph {
    int left = 0, right = 0;
    std::vector<int> pts; // x, y pairs; -128, -128 lifts the pen
};

// Hershey .jhf: 5-digit number, 3-digit vertex count, then pairs of characters offset from 'R';
// the first pair is the left and right extent, " R" lifts the pen. Long glyphs wrap lines.
bool readJhf(const char *path, std::vector<Glyph> &out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line, cur;
    std::vector<std::string> recs;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!cur.empty()) {
            int n = std::stoi(cur.substr(5, 3));
            if (int(cur.size()) - 8 < 2 * n) {
                cur += line;
                continue;
            }
            recs.push_back(cur);
        }
        cur = line;
    }
    if (!cur.empty()) recs.push_back(cur);
    if (recs.size() < 95) return false;
    for (size_t i = 0; i < 95; ++i) {
        const std::string &s = recs[i];
        std::string body = s.substr(8);
        Glyph g;
        if (body.size() < 2) return false;
        g.left = body[0] - 'R';
        g.right = body[1] - 'R';
        for (size_t k = 2; k + 1 < body.size(); k += 2) {
            if (body[k] == ' ' && body[k + 1] == 'R') {
                g.pts.push_back(-128);
                g.pts.push_back(-128);
            } else {
                g.pts.push_back(body[k] - 'R');
                g.pts.push_back(body[k + 1] - 'R');
            }
        }
        out.push_back(g);
    }
    return true;
}

// Forms drawn where a font unit is under 0.3 pixels across (kNarrowScale: the Small font at
// size 4 and below, CGA's size): there the Hershey strokes fall onto each other, the 4's diagonal
// onto its stem (a "+") and the 6's bowl into its back (a "0"). Each keeps its glyph's extents,
// so no text moves.
struct NarrowForm {
    int font; // 0 Triplex, 1 Small, 2 SansSerif, 3 Gothic
    char c;
    std::vector<int> pts; // as Glyph::pts
};
const NarrowForm kNarrowForms[] = {
    // The open 4: its upright stands apart from the bar's left end.
    {1, '4', {-6, -12, -7, 2, 8, 2, -128, -128, 4, -5, 4, 9}},
    // A 6 whose bowl has a flat top across the glyph.
    {1, '6', {6, -12, 2, -12, -2, -9, -6, -6, -6, 6, -2, 9, 2, 9, 6, 6, 6, 0, 2, -3, -6, -3}},
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: mkfonts OUT.cpp VGA8.psf.gz TRIPLEX SMALL SANSSERIF GOTHIC\n");
        return 2;
    }
    unsigned char bitmap[128][8];
    if (!readPsf(argv[2], bitmap)) {
        std::fprintf(stderr, "mkfonts: cannot read 8x8 font %s\n", argv[2]);
        return 1;
    }
    std::vector<Glyph> fonts[4];
    for (int f = 0; f < 4; ++f)
        if (!readJhf(argv[3 + f], fonts[f])) {
            std::fprintf(stderr, "mkfonts: cannot read vector font %s\n", argv[3 + f]);
            return 1;
        }
    std::ostringstream o;
    o << "// Generated by tools/mkfonts.cpp at build time. Do not edit.\n"
         "// 8x8 glyphs: the Linux console's VGA font. Vector glyphs: the Hershey fonts,\n"
         "// originally created by Dr. A. V. Hershey at the U. S. National Bureau of Standards;\n"
         "// data format originally created by James Hurt, Cognition, Inc.\n"
         "#include \"fontdata.h\"\n\nconst unsigned char kFont8x8[128][8] = {\n";
    for (int c = 0; c < 128; ++c) {
        o << "  {";
        for (int r = 0; r < 8; ++r) o << int(bitmap[c][r]) << (r < 7 ? "," : "");
        o << "},\n";
    }
    o << "};\n\n";
    for (int f = 0; f < 4; ++f) {
        std::vector<Glyph> narrow = fonts[f];
        for (const NarrowForm &n : kNarrowForms)
            if (n.font == f) narrow[size_t(n.c - 32)].pts = n.pts;
        // One vertex list: the glyphs, then the narrow forms that differ from them.
        o << "static const signed char V" << f << "[] = {";
        std::vector<int> offs, narrowOffs;
        int total = 0;
        auto add = [&](const Glyph &g, std::vector<int> &at) {
            at.push_back(total);
            for (int v : g.pts) o << v << ",";
            total += int(g.pts.size()) / 2;
        };
        for (const Glyph &g : fonts[f]) add(g, offs);
        for (size_t i = 0; i < narrow.size(); ++i) {
            if (narrow[i].pts == fonts[f][i].pts)
                narrowOffs.push_back(offs[i]);
            else
                add(narrow[i], narrowOffs);
        }
        o << "0};\n";
        auto table = [&](char name, const std::vector<Glyph> &glyphs, const std::vector<int> &at) {
            o << "static const StrokeGlyph " << name << f << "[95] = {";
            for (size_t i = 0; i < glyphs.size(); ++i)
                o << "{" << glyphs[i].left << "," << glyphs[i].right << "," << at[i] << ","
                  << glyphs[i].pts.size() / 2 << "},";
            o << "};\n";
        };
        table('G', fonts[f], offs);
        table('N', narrow, narrowOffs);
    }
    o << "\nconst StrokeFont kStrokeFonts[4] = {";
    for (int f = 0; f < 4; ++f) o << "{G" << f << ", N" << f << ", V" << f << "},";
    o << "};\n";
    std::ofstream out(argv[1]);
    out << o.str();
    return out ? 0 : 1;
}
