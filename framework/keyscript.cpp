// The key script reader: white space is ignored; a printable character is that key; the keys of
// the key table (<Enter>, <Up>, <PgDn>, <F1>...) and <lt> (the '<' key) are named keys;
// <wait:MS> makes the next key arrive MS virtual milliseconds after the previous key was
// consumed; <shot:NAME> writes NAME.png when the program reads the next key or the script ends.
// A key without a wait arrives only when the program blocks for a key.

#include "keyscript.h"

#include "keys.h"
#include "runtime.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The name becomes part of a file name: without '/' and a leading dot it cannot lead to another
// folder, so ".." is refused while "a.b" passes.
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
    // Some lead bytes narrow the range of the second one: E0 followed by less than A0 and F0
    // followed by less than 90 are overlong, ED from A0 up is a surrogate, and F4 from 90 up lies
    // beyond U+10FFFF.
    if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) ||
        (c == 0xf4 && c1 >= 0x90))
        return 0;
    return n;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool parseKeys(std::string_view s, KeyScript &script, std::string &error);

} // namespace

uint32_t sessionChecksum(std::string_view text) {
    // The product wraps modulo 2^32 by design of the hash. An empty text gives the start value,
    // 811c9dc5 in hexadecimal.
    uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

bool parseKeyScript(std::string_view s, KeyScript &script, std::string &error) {
    // parseKeys appends to the script, so it must start empty. After a failure it may hold the
    // keys read before the error.
    script = KeyScript();
    // A saved session is taken only whole: one cut short or changed says so, whatever part of
    // it no longer reads as keys.
    std::string program, lesson;
    if (readSessionMarks(s, program, lesson)) {
        size_t last = s.find_last_not_of(" \t\r\n");
        size_t end = s.rfind("<end:");
        // The last character that is not blank must be the '>' that closes the last "<end:". A
        // text ending in "<end:12" fails here, before its keys are parsed and some lesser error is
        // reported.
        if (last == s.npos || s[last] != '>' || end == s.npos || s.find('>', end) != last) {
            error = "key script: the session is cut short (it has no <end:...>)";
            return false;
        }
        if (!parseKeys(s, script, error)) {
            // Each error of parseKeys starts with "key script: ", 12 characters, which substr
            // drops so that the prefix does not appear twice. The checksum's own message already
            // says "changed or damaged" and stays as it is.
            if (error.find("changed or damaged") == error.npos)
                error = "key script: the session was changed or damaged (" + error.substr(12) + ")";
            return false;
        }
        return true;
    }
    return parseKeys(s, script, error);
}

namespace {

bool parseKeys(std::string_view s, KeyScript &script, std::string &error) {
    // Collects one key: a wait is stored here first and stays until the key after it is pushed.
    ScriptKey next;
    bool haveWait = false, ended = false;
    size_t bodyStart = 0; // where a session's keys start, after its mark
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
            const size_t open = i;
            // From here `i` stands on the '>', so each `continue` below goes on after the tag;
            // `open` keeps the position of the '<' for the session checks.
            i = close;
            if (startsWithNoCase(name, "wait:")) {
                std::string_view ms = name.substr(5);
                bool digits = !ms.empty() && ms.find_first_not_of("0123456789") == ms.npos;
                // Leading zeros do not count against the length.
                size_t first = ms.find_first_not_of('0');
                // "0000000500" becomes "500" and "000" becomes "0". With at most 9 digits left,
                // the largest wait is 999999999, which fits in int32_t.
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
                // The number of keys so far is the index of the next one: in "ab<shot:x>c" the
                // shot gets 2 and belongs to the reading of 'c'. A pending wait is left alone and
                // still applies to that key.
                script.shots.push_back({script.keys.size(), std::string(n)});
                continue;
            }
            if (startsWithNoCase(name, "session:") || startsWithNoCase(name, "lesson:")) {
                // Both tags share the name check, which takes lower case letters, digits and '-'
                // only. A second session mark is misplaced because the first one precedes it; a
                // lesson is also refused after another lesson, a wait or a shot.
                bool mark = startsWithNoCase(name, "session:");
                std::string_view n = name.substr(mark ? 8 : 7);
                if (n.empty() || n.size() > 100 ||
                    n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != n.npos) {
                    error = "key script: bad name in '<" + printable(name) + ">'";
                    return false;
                }
                // A session's mark is its first word; its lesson comes before any key.
                bool misplaced = mark ? s.find_first_not_of(" \t\r\n") != open
                                      : !script.keys.empty() || !script.lesson.empty() ||
                                            haveWait || !script.shots.empty();
                if (misplaced) {
                    error = "key script: '<" + printable(name) + ">' " +
                            (mark ? "is not at the start" : "comes after a key");
                    return false;
                }
                (mark ? script.session : script.lesson) = std::string(n);
                // The checksum covers all the text from here to the '<' of the end tag, the lesson
                // tag and white space included, so even an added blank changes it.
                if (mark) bodyStart = close + 1;
                continue;
            }
            if (startsWithNoCase(name, "end:")) {
                if (script.session.empty()) {
                    error = "key script: '<" + printable(name) + ">' ends no session";
                    return false;
                }
                if (s.find_first_not_of(" \t\r\n", close + 1) != s.npos) {
                    error = "key script: keys after the session's end";
                    return false;
                }
                if (haveWait) {
                    error = "key script: a wait at the end has no key to deliver";
                    return false;
                }
                char want[16];
                std::snprintf(want, sizeof want, "%08x",
                              unsigned(sessionChecksum(s.substr(bodyStart, open - bodyStart))));
                // The comparison is exact: eight hexadecimal digits, in lower case and with
                // leading zeros.
                if (name.substr(4) != want) {
                    error = "key script: the session was changed or damaged (its check does not "
                            "match)";
                    return false;
                }
                ended = true;
                break;
            }
            // The length test makes the prefix test a match of the whole name. A wait given before
            // the tag stays with it.
            if (startsWithNoCase(name, "back") && name.size() == 4) {
                next.count = 0; // Back: no key the program reads
            } else if (startsWithNoCase(name, "code:")) {
                // A key by its code: <code:N> one byte, <code:0:N> an extended key.
                std::string_view v = name.substr(5);
                // "0:72" is longer than two characters and gives the bytes 0 and 72; "13" gives
                // the single byte 13. A bare "0:" is not taken as extended and then fails the
                // digit test on its colon.
                bool extended = v.size() > 2 && v[0] == '0' && v[1] == ':';
                if (extended) v = v.substr(2);
                bool digits =
                    !v.empty() && v.size() <= 3 && v.find_first_not_of("0123456789") == v.npos;
                int code = digits ? std::atoi(std::string(v).c_str()) : 0;
                // Code 0 is refused because a 0 byte announces an extended key. Leading zeros
                // count here, unlike in a wait: "0013" has four digits and is refused.
                if (!digits || code < 1 || code > 255) {
                    error = "key script: bad code '<" + printable(name) + ">' (1 to 255)";
                    return false;
                }
                next.count = extended ? 2 : 1;
                next.bytes[0] = extended ? 0 : uint8_t(code);
                next.bytes[1] = extended ? uint8_t(code) : 0;
            } else if (startsWithNoCase(name, "lt") && name.size() == 2) {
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
            // '<' lies in this range but was handled above as the start of a tag, and a blank was
            // skipped as white space; as keys they are written <lt> and <Space>.
            next.count = 1;
            next.bytes[0] = c;
        } else if (size_t n = c >= 0x80 ? utf8Length(s.substr(i)) : 0) {
            error = "key script: '" + std::string(s.substr(i, n)) + "' at position " +
                    std::to_string(i + 1) +
                    " is not a key (a script types ASCII characters and named keys)";
            return false;
        } else {
            // Control characters and bytes that form no UTF-8 sequence are reported by number,
            // since copying them into the message would not show them readably.
            error = "key script: character " + std::to_string(int(c)) + " at position " +
                    std::to_string(i + 1) + " is not a key";
            return false;
        }
        script.keys.push_back(next);
        // Resets the wait to -1, so that it delays one key only.
        next = ScriptKey();
        haveWait = false;
    }
    // In "abc<wait:500>" no key follows to carry the wait, so the script is refused instead of
    // dropping it.
    if (haveWait) {
        error = "key script: a wait at the end has no key to deliver";
        return false;
    }
    // `ended` is set only when an end tag has passed its checksum, so a session cannot succeed by
    // merely running out of text.
    if (!script.session.empty() && !ended) {
        error = "key script: the session is cut short (it has no <end:...>)";
        return false;
    }
    return true;
}

} // namespace

bool readSessionMarks(std::string_view text, std::string &program, std::string &lesson) {
    // Reads one tag at the front of `text` and then cuts it off, so the next call looks at what
    // follows. `text` is a local view, so the caller's is unchanged.
    auto mark = [&](std::string_view name, std::string &value) {
        size_t at = text.find_first_not_of(" \t\r\n");
        if (at == text.npos || !startsWithNoCase(text.substr(at + 1), name) || text[at] != '<')
            return false;
        size_t close = text.find('>', at);
        // An unclosed mark is no session here; parseKeyScript then leaves it to parseKeys, which
        // reports the missing '>'.
        if (close == text.npos) return false;
        value = std::string(text.substr(at + 1 + name.size(), close - at - 1 - name.size()));
        text = text.substr(close + 1);
        return true;
    };
    program.clear();
    lesson.clear();
    if (!mark("session:", program)) return false;
    // The result is ignored because a session may have no lesson, which leaves `lesson` empty.
    // "<session:abc><lesson:one>x" gives "abc" and "one".
    mark("lesson:", lesson);
    return true;
}
