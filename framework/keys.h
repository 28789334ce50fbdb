// The DOS key codes the programs read, in one table for every backend and the key script
// reader. A plain key is one byte; an extended key (arrows, Home, the function keys...) is a
// 0 byte followed by its scan code, as the BIOS keyboard services delivered them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class Key {
    Enter,
    Space,
    Esc,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
};

struct NamedKey {
    Key key;
    std::string_view name; // as a key script writes it between < and >, any case
    uint8_t code;          // the byte, or the scan code after the 0 byte of an extended key
    bool extended;
};

// The arrows' scan codes, as they follow the 0 byte (the table of named keys gives the same).
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;

// Every named key, in the order of `Key`.
std::span<const NamedKey> namedKeys();
const NamedKey &namedKey(Key key);
// The named key of that script name (compared without regard to case), or nullptr.
const NamedKey *findNamedKey(std::string_view name);
