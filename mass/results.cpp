// The result pages: the radius found and the mass it stands for, taking the unit sphere of
// radius 1000 as the neutron of 939.55 MeV.

#include "lessons.h"
#include "pictures.h"

#include "../framework/crt.h"
#include "../framework/graph.h"
#include "../framework/reading.h"
#include "../framework/startup.h"

#include <algorithm>
#include <cmath>

namespace {

// Digits of the integer part and the first three decimals, both truncated. A hair is added
// before cutting so that a value such as 1000.05, stored a little below itself, keeps its
// last decimal.
void splitValue(double v, long long &whole, int &thousandths) {
    double a = std::fabs(v);
    if (!std::isfinite(a)) a = 0;
    a = std::min(a, 9.0e14);
    auto scaled = (long long)std::floor(a * 1000 + 1e-6);
    whole = scaled / 1000;
    thousandths = int(scaled % 1000);
}

std::string decimals(int thousandths) {
    std::string d = std::to_string(thousandths);
    return std::string(3 - d.size(), '0') + d;
}

// The result pages clear the top band, which cuts through the search's radius readout; the
// rest of it goes too, so that no half number is left on the screen.
void clearReadout() {
    clearRect(20, grid480Y(60), 100, grid480Y(80));
}

// The integer part with its sign; a value that shows as zero has none.
std::string signedWhole(double v, long long whole, int th) {
    std::string w = std::to_string(whole);
    if (v < 0 && (whole != 0 || th != 0)) w.insert(w.begin(), '-');
    return w;
}

} // namespace

std::string numText(double v) {
    long long whole = 0;
    int th = 0;
    splitValue(v, whole, th);
    // A negative value keeps its sign in the four characters of the integer field.
    std::string w = signedWhole(v, whole, th).substr(0, 4);
    return w + "." + decimals(th);
}

std::string xyzText(double v) {
    long long whole = 0;
    int th = 0;
    splitValue(v, whole, th);
    std::string w = signedWhole(v, whole, th);
    return w + "." + decimals(th);
}

namespace {

// The head of both result pages: the strips cleared, the quit label and the radius line, whose
// ending `unit` continues on the page's third line.
void resultHead(const char *unit) {
    massText(0);
    CLEARTEXT();
    clearReadout();
    quitLabel();
    OUTTEXTXY(50, grid480Y(5), "THE SPACE BETWEEN THE MARKED SPHERES ALLOWS");
    OUTTEXTXY(50, grid480Y(25), "A SPHERE OF RADIUS " + numText(R) + unit);
}

} // namespace

void DISPLAYIT(const PARTNAME &PARTICLE) {
    resultHead(" IF THE UNIT");
    const double mass = R * 0.93955;
    OUTTEXTXY(50, grid480Y(400), "SPHERE IS 1000. CHANGE IT TO THE NEUTRON MASS,");
    OUTTEXTXY(50, grid480Y(420), "939.55, AND THE NEW SPHERE WOULD BE " + numText(mass));
    OUTTEXTXY(50, grid480Y(440), "MEV COMPARED TO THE " + PARTICLE + "--PRESS ENTER");
    describe(foundDescription());
    // A typed line: its first Q, or the Enter that ends it, decides.
    std::string line = READLN() + '\r';
    char c = 13;
    for (char x : line) {
        char u = UPCASE(x);
        if (u == 13 || u == 26 || u == 'Q') {
            c = u;
            break;
        }
    }
    YN = c;
    clearRect(0, grid480Y(380), GETMAXX(), GETMAXY());
    if (c == 'Q') {
        CH = 'Q';
        CLEARDEVICE();
    }
}

void GAMPRM2() {
    resultHead(" IF THE UNIT SPHERE");
    const double mass = R * 0.93955;
    OUTTEXTXY(50, grid480Y(400), "IS 1000. IF THE UNIT IS THE NEUTRON AT 939.55 MEV");
    OUTTEXTXY(50, grid480Y(420), "THEN THE \"MASS\" YOU FOUND IS  " + numText(mass) + " MEV. ");
    OUTTEXTXY(50, grid480Y(440), "COMPARE IT TO A KNOWN PARTICLE --PRESS ENTER");
    describe(foundDescription());
    YN = waitFor("\r\x1AQ");
}
