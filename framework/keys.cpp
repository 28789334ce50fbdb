#include "keys.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<NamedKey, 25> table{{
    {Key::Enter, "Enter", 13, false},
    {Key::Space, "Space", 32, false},
    {Key::Esc, "Esc", 27, false},
    {Key::Backspace, "Backspace", 8, false},
    {Key::Tab, "Tab", 9, false},
    {Key::Up, "Up", kScanUp, true},
    {Key::Down, "Down", kScanDown, true},
    {Key::Left, "Left", kScanLeft, true},
    {Key::Right, "Right", kScanRight, true},
    {Key::Home, "Home", 71, true},
    {Key::End, "End", 79, true},
    {Key::PgUp, "PgUp", 73, true},
    {Key::PgDn, "PgDn", 81, true},
    {Key::Ins, "Ins", 82, true},
    {Key::Del, "Del", 83, true},
    // F1 to F10 have the scan codes 59 to 68.
    {Key::F1, "F1", 59, true},
    {Key::F2, "F2", 60, true},
    {Key::F3, "F3", 61, true},
    {Key::F4, "F4", 62, true},
    {Key::F5, "F5", 63, true},
    {Key::F6, "F6", 64, true},
    {Key::F7, "F7", 65, true},
    {Key::F8, "F8", 66, true},
    {Key::F9, "F9", 67, true},
    {Key::F10, "F10", 68, true},
}};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::span<const NamedKey> namedKeys() {
    return table;
}

const NamedKey &namedKey(Key key) {
    return table[static_cast<size_t>(key)];
}

const NamedKey *findNamedKey(std::string_view name) {
    for (const NamedKey &k : table)
        if (sameName(k.name, name)) return &k;
    return nullptr;
}
