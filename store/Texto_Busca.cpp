#include "Texto_Busca.h"

namespace {

// U+00C0 to U+00FF, folded to ASCII where the letter has a plain form; 0 keeps the character.
constexpr char LATIN1[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // À..Ï
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   0,    // Ð..ß
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // à..ï
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y',  // ð..ÿ
};

}  // namespace

std::string Dobra_Texto(std::string_view t) {
    std::string r;
    r.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            r += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            continue;
        }
        // Two-byte sequences C3 80..C3 BF are U+00C0..U+00FF.
        if (c == 0xC3 && i + 1 < t.size()) {
            const unsigned char d = static_cast<unsigned char>(t[i + 1]);
            if (d >= 0x80 && d <= 0xBF) {
                const char simples = LATIN1[d - 0x80];
                if (simples) {
                    r += simples;
                } else if (d >= 0x80 && d <= 0x9E && d != 0x97) {
                    // Æ Ð Þ and the like: the lower-case letter, 32 code points on.
                    r += static_cast<char>(0xC3);
                    r += static_cast<char>(d + 0x20);
                } else {
                    r += static_cast<char>(c);
                    r += static_cast<char>(d);
                }
                ++i;
                continue;
            }
        }
        r += static_cast<char>(c);
    }
    return r;
}
