// The key script reader: white space is ignored; a printable character is that key; the keys of
// the key table (<Enter>, <Up>, <PgDn>, <F1>...) and <lt> (the '<' key) are named keys;
// <wait:MS> makes the next key arrive MS virtual milliseconds after the previous key was
// consumed; <shot:NAME> writes NAME.png when the program reads the next key or the script ends.
// A key without a wait arrives only when the program blocks for a key.

#include "keyscript.h"

#include "../framework/keys.h"
#include "../framework/runtime.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

bool validShotName(std::string_view n) {
    if (n.empty() || n.size() > 100 || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// The length of the UTF-8 sequence at `s`, 0 when it is none (a stray byte, cut short, an
// overlong or surrogate form): a character the script holds is named as typed.
size_t utf8Length(std::string_view s) {
    auto c = static_cast<unsigned char>(s[0]);
    size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xc0) != 0x80) return 0;
    auto c1 = static_cast<unsigned char>(s[1]);
    if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) ||
        (c == 0xf4 && c1 >= 0x90))
        return 0;
    return n;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool parseKeyScript(std::string_view s, KeyScript &script, std::string &error) {
    script = KeyScript();
    ScriptKey next;
    bool haveWait = false;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) continue;
        if (c == '<') {
            size_t close = s.find('>', i);
            if (close == std::string_view::npos) {
                error = "key script: '<' without '>' at position " + std::to_string(i + 1);
                return false;
            }
            std::string_view name = s.substr(i + 1, close - i - 1);
            i = close;
            if (startsWithNoCase(name, "wait:")) {
                std::string_view ms = name.substr(5);
                bool digits = !ms.empty() && ms.find_first_not_of("0123456789") == ms.npos;
                // Leading zeros do not count against the length.
                size_t first = ms.find_first_not_of('0');
                std::string_view value = first == ms.npos ? "0" : ms.substr(first);
                if (!digits || value.size() > 9) {
                    error =
                        "key script: bad wait '<" + printable(name) + ">' (milliseconds expected)";
                    return false;
                }
                if (haveWait) {
                    error = "key script: two waits before one key at '<" + printable(name) + ">'";
                    return false;
                }
                next.waitMs = int32_t(std::strtol(std::string(value).c_str(), nullptr, 10));
                haveWait = true;
                continue;
            }
            if (startsWithNoCase(name, "shot:")) {
                std::string_view n = name.substr(5);
                if (!validShotName(n)) {
                    error = "key script: bad shot name '" + printable(n) +
                            "' (letters, digits, _ - . only, at most 100, not starting with .)";
                    return false;
                }
                script.shots.push_back({script.keys.size(), std::string(n)});
                continue;
            }
            if (startsWithNoCase(name, "lt") && name.size() == 2) {
                next.count = 1;
                next.bytes[0] = '<';
            } else if (const NamedKey *k = findNamedKey(name)) {
                next.count = k->extended ? 2 : 1;
                next.bytes[0] = k->extended ? 0 : k->code;
                next.bytes[1] = k->extended ? k->code : 0;
            } else {
                error = "key script: unknown key name '<" + printable(name) + ">'";
                return false;
            }
        } else if (c >= 33 && c <= 126) {
            next.count = 1;
            next.bytes[0] = c;
        } else if (size_t n = c >= 0x80 ? utf8Length(s.substr(i)) : 0) {
            error = "key script: '" + std::string(s.substr(i, n)) + "' at position " +
                    std::to_string(i + 1) +
                    " is not a key (a script types ASCII characters and named keys)";
            return false;
        } else {
            error = "key script: character " + std::to_string(int(c)) + " at position " +
                    std::to_string(i + 1) + " is not a key";
            return false;
        }
        script.keys.push_back(next);
        next = ScriptKey();
        haveWait = false;
    }
    if (haveWait) {
        error = "key script: a wait at the end has no key to deliver";
        return false;
    }
    return true;
}
