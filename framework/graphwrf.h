// The text window writer: pages of fixed-width lines laid out on a grid of character cells.
#pragma once

#include <array>
#include <string>

// The display factor: 1 on CGA, 2 on EGA and VGA, 0 before start-up.
extern int D;

// A line of at most 56 characters.
class STR56 {
  public:
    STR56() = default;
    STR56(const char *s) { assign(s); }
    STR56(const std::string &s) { assign(s); }
    STR56 &operator=(const char *s) { return assign(s); }
    STR56 &operator=(const std::string &s) { return assign(s); }
    const std::string &str() const { return s_; }
    size_t size() const { return s_.size(); }
    char operator[](size_t i) const { return s_[i]; }
    bool operator==(const char *o) const { return s_ == o; }

  private:
    STR56 &assign(const std::string &s) {
        s_ = s.substr(0, 56);
        return *this;
    }
    std::string s_;
};

// A page: lines 1 to 25 (index 0 is unused, so line numbers read as in the lessons).
struct STRARRAYTYPE {
    std::array<STR56, 26> line;
    STR56 &operator[](int i) { return line[size_t(i)]; }
    const STR56 &operator[](int i) const { return line[size_t(i)]; }
};

// Sets lines 1 to 24 to 56 blanks, as every page is begun.
void clearPage(STRARRAYTYPE &S);

// The corners to pass for a page centred on the screen whose frame must end by row `bottom`
// (a prompt stands under it): zero corners, which centre it, when it fits; otherwise the corners
// of the centred page moved up as far as it must, to the top of the screen at most.
void centredPageAbove(const STRARRAYTYPE &S, int bottom, int &XDIM, int &YDIM);

void GRAPHWINDWRITE(const STRARRAYTYPE &S, int &XDIM, int &YDIM, int &LOCX, int &LOCY, bool WIND,
                    bool FINAL);
void SCREENWRAP(const STRARRAYTYPE &S, int &XDIM1, int &YDIM1, int &XLOC1, int &YLOC1, bool &WIND,
                bool &FINAL);
// Places a caption page at its module's corner (see the shrinking-picture lesson).
void TEXTIT(const STRARRAYTYPE &S, bool WIND, bool FINAL, int &XDIM1, int &YDIM1, int &XLOC1,
            int &YLOC1);
