// The release list text: what the client accepts and what the release tool writes.
#include <gtest/gtest.h>
#include <sodium.h>

#include "Release_Manifest.h"

namespace {

// Sixty-four hex digits, the written length of a SHA-256, so this hash passes the parser and a
// refused list fails for some other reason.
const std::string kHash(64, 'a');

// Puts the lines under test between a good app line and a good release of stable 1.0.3. The middle
// must end in its own newline, or its last line would run into the release line.
std::string List(const std::string& middle) {
    return "app Quiral_Serial_TCP\n" + middle + "release stable 1.0.3 Q-1.0.3.tar.gz 10 " + kHash + "\n";
}

TEST(ReleaseList, FormatReadsBackTheSame) {
    ReleaseManifest m;
    m.app = "Quiral_Serial_TCP";
    // The largest unsigned 64-bit value; the refusal table below tries the number one higher.
    m.sequence = 18446744073709551615u;
    m.expires = *Parse_Utc_Time("2038-01-19T03:14:08Z");  // past 32-bit time
    ReleaseEntry r;
    r.channel = "stable";
    r.version = "1.0.3";
    r.file = "Quiral_Serial_TCP-1.0.3.tar.gz";
    r.size = 6123456;
    // Gives each byte its own value, from 0 up to 31 * 7 = 217, so a byte that is lost, swapped or
    // sign-extended on the way through hex shows up.
    for (std::size_t i = 0; i < r.sha256.size(); ++i) r.sha256[i] = static_cast<unsigned char>(i * 7);
    m.releases = {r, r};
    m.releases[1].channel = "beta";
    m.releases[1].version = "2.0";

    const std::string text = Format_Manifest(m);
    std::string error;
    const auto back = Parse_Manifest(text, &error);
    ASSERT_TRUE(back) << error;
    // Equal texts alone would not reveal a field that the writer leaves out both times, so the
    // checks below compare the values read with the ones set above.
    EXPECT_EQ(Format_Manifest(*back), text);
    EXPECT_EQ(back->sequence, m.sequence);
    EXPECT_EQ(back->expires, m.expires);
    ASSERT_EQ(back->releases.size(), 2u);
    EXPECT_EQ(back->releases[0].sha256, r.sha256);
    // The 70 characters are 22 for the app line, 30 for the sequence line and 18 for the expiry up
    // to its date, which pins the order and spelling of the first three lines.
    EXPECT_EQ(text.substr(0, 70), "app Quiral_Serial_TCP\nsequence 18446744073709551615\nexpires 2038-01-19");
}

TEST(ReleaseList, RefusesWhatItDoesNotKnow) {
    const std::string fresh = "sequence 3\nexpires 2030-01-01T00:00:00Z\n";
    // The unaltered list has to pass first; otherwise the rows below could be refused for a fault
    // they all share.
    ASSERT_TRUE(Parse_Manifest(List(fresh), nullptr));
    struct Row {
        // A std::string rather than a C string, because one row carries a NUL byte in the middle
        // of a file name.
        std::string text;
        const char* why;
    };
    // Each row breaks one thing in a list that otherwise passes. The sequence 18446744073709551616
    // is one past 64 bits, 2030-02-30 has the right shape but is no real day, the double space
    // leaves an empty channel, and the hash ending in g keeps its length of 64 but is not hex. Two
    // rows spell out the whole list because they change or drop the app line that List() supplies.
    const Row rows[] = {
        {List("expires 2030-01-01T00:00:00Z\n"), "no sequence"},
        {List("sequence 3\n"), "no expiry"},
        {List(fresh + "sequence 4\n"), "not understood"},
        {List("sequence 3\nexpires 2030-01-01T00:00:00Z\nexpires 2031-01-01T00:00:00Z\n"), "not understood"},
        {List("sequence +3\nexpires 2030-01-01T00:00:00Z\n"), "bad sequence"},
        {List("sequence 18446744073709551616\nexpires 2030-01-01T00:00:00Z\n"), "bad sequence"},
        {List("sequence 3\nexpires 2030-01-01 00:00:00\n"), "line"},
        {List("sequence 3\nexpires 2030-02-30T00:00:00Z\n"), "bad expiry"},
        {List(fresh + "release stable 1.0.4 x.tar.gz 0 " + kHash + "\n"), "bad size"},
        {List(fresh + "release  1.0.4 x.tar.gz 5 " + kHash + "\n"), "bad channel"},
        {List(fresh + "release stable 1.0.4 x.tar.gz 5 " + kHash.substr(1) + "g\n"), "bad sha-256"},
        {fresh + "release stable 1.0.3 Q.tar.gz 10 " + kHash + "\n", "names no application"},
        // A line ends at one CR at most; anything else below a blank is no part of a field.
        {"app Quiral_Serial_TCP\r\r\n" + fresh + "release stable 1.0.3 Q.tar.gz 10 " + kHash + "\n",
         "control character"},
        {List(fresh + "release stable\t1.0.4 x.tar.gz 5 " + kHash + "\n"), "control character"},
        {List(fresh + std::string("release stable 1.0.4 x") + '\0' + ".tar.gz 5 " + kHash + "\n"), "control character"},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that a message left by one row cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(Parse_Manifest(row.text, &error)) << row.text;
        EXPECT_NE(error.find(row.why), std::string::npos) << row.text << " -> " << error;
    }
}

std::string Base64(const std::string& text) {
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the closing NUL that libsodium writes. For one byte of input that
    // is 5, cut here to the 4 characters of text.
    out.resize(out.size() - 1);
    return out;
}

// What a release declares beside its package: the unpacked size and the notes, read back as written.
TEST(ReleaseList, UnpackedSizeAndNotesReadBack) {
    const std::string fresh = "sequence 3\nexpires 2030-01-01T00:00:00Z\n";
    // The line break, the tab and the multi-byte letters are allowed inside notes, though a raw
    // tab in a list line is refused; base64 keeps them all on one line.
    const std::string notes = "Correções:\n\t- o painel abre mais depressa — ✓";
    const std::string text = List(fresh) + "unpacked stable 1.0.3 123456\nnotes stable 1.0.3 " + Base64(notes) + "\n";
    std::string error;
    const auto m = Parse_Manifest(text, &error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->releases.size(), 1u);
    EXPECT_EQ(m->releases[0].unpacked, 123456u);
    EXPECT_EQ(m->releases[0].notes, notes);
    const auto back = Parse_Manifest(Format_Manifest(*m), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->releases[0].unpacked, 123456u);
    EXPECT_EQ(back->releases[0].notes, notes);
    EXPECT_EQ(Format_Manifest(*back), Format_Manifest(*m));
    // Declared before their release, the lines still belong to it.
    const auto before = Parse_Manifest("app Quiral_Serial_TCP\n" + fresh + "unpacked stable 1.0.3 7\n" +
                                           "release stable 1.0.3 Q-1.0.3.tar.gz 10 " + kHash + "\n",
                                       &error);
    ASSERT_TRUE(before) << error;
    EXPECT_EQ(before->releases[0].unpacked, 7u);
}

// A later publisher may add kinds of line: this program skips them, and still refuses a kind it knows
// when it is malformed.
TEST(ReleaseList, SkipsKindsItDoesNotKnow) {
    const std::string fresh = "sequence 3\nexpires 2030-01-01T00:00:00Z\n";
    std::string error;
    const auto m = Parse_Manifest(List(fresh + "mirror https://elsewhere/ 5\nchecksum-v2 x y z\n"), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->releases.size(), 1u);
    struct Row {
        std::string extra;
        const char* why;
    };
    // These lines follow the good stable 1.0.3 release. Version 1.0.9 and channel beta each miss
    // it by one half, so both channel and version must match. The byte e9 opens a UTF-8 sequence
    // that never continues, and the long notes are one byte over the limit before encoding.
    const Row rows[] = {
        {"unpacked stable 1.0.3 0\n", "bad unpacked size"},
        {"unpacked stable 1.0.3 -5\n", "bad unpacked size"},
        {"unpacked stable 1.0.3\n", "not understood"},
        {"unpacked stable 1.0.9 5\n", "no such release"},
        {"unpacked stable 1.0.3 5\nunpacked stable 1.0.3 6\n", "unpacked size given twice"},
        {"notes stable 1.0.3 !!!\n", "bad notes"},
        {"notes stable 1.0.3 " + Base64("a\x01b") + "\n", "control character"},
        {"notes stable 1.0.3 " + Base64("caf\xe9") + "\n", "not UTF-8"},
        {"notes stable 1.0.3 " + Base64(std::string(MAX_NOTES_BYTES + 1, 'a')) + "\n", "longer than"},
        {"notes beta 1.0.3 " + Base64("x") + "\n", "no such release"},
        {"notes stable 1.0.3 " + Base64("x") + "\nnotes stable 1.0.3 " + Base64("y") + "\n", "notes given twice"},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(Parse_Manifest(List(fresh) + row.extra, &error)) << row.extra;
        EXPECT_NE(error.find(row.why), std::string::npos) << row.extra << " -> " << error;
    }
}

// A signature file carries one signature per line: the list verifies when any of them does under any of
// the program's keys.
TEST(ReleaseList, AnySignatureUnderAnyKey) {
    // libsodium must be initialised before keys are made; it returns 1 when that was already done,
    // which is fine too.
    ASSERT_GE(sodium_init(), 0);
    struct Key {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
        std::string pub;
        std::string Sign(const std::string& data) const {
            unsigned char sig[crypto_sign_BYTES];
            crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk);
            return Base64(std::string(reinterpret_cast<char*>(sig), sizeof sig));
        }
    };
    Key a, b, c;
    for (Key* k : {&a, &b, &c}) {
        crypto_sign_keypair(k->pk, k->sk);
        // A 32-byte key encodes to 44 characters ending in one =, so 43 remain once the padding is
        // stripped. Signatures keep theirs, so the verifier meets both forms.
        std::string pub = Base64(std::string(reinterpret_cast<char*>(k->pk), sizeof k->pk));
        while (!pub.empty() && pub.back() == '=') pub.pop_back();
        k->pub = pub;
    }
    const std::string list = "app Q\n";
    // One signature line ends in LF, the other in CRLF, and a blank line follows; the split
    // further down must still count two.
    const std::string both = a.Sign(list) + "\n" + b.Sign(list) + "\r\n\n";
    EXPECT_EQ(Verify_Any_Signature(list, both, {a.pub}), 0);
    EXPECT_EQ(Verify_Any_Signature(list, both, {b.pub}), 0);
    // The result is the position of the key that matched, not of the signature: c signed nothing,
    // so b at index 1 answers. With no match it is -1.
    EXPECT_EQ(Verify_Any_Signature(list, both, {c.pub, b.pub}), 1);
    EXPECT_EQ(Verify_Any_Signature(list, both, {c.pub}), -1);
    // A single added space changes the signed bytes, so neither signature holds even with both
    // right keys.
    EXPECT_EQ(Verify_Any_Signature(list + " ", both, {a.pub, b.pub}), -1);
    EXPECT_EQ(Verify_Any_Signature(list, a.Sign(list) + "\n", {a.pub}), 0);  // the one-signature file
    EXPECT_EQ(Split_Signatures(both).size(), 2u);
    EXPECT_EQ(Key_Label(a.pub + "\n"), a.pub.substr(0, 8));
}

TEST(ReleaseList, UtcTimes) {
    struct Row {
        const char* text;
        std::int64_t seconds;
    };
    // Checked in both directions. 2000 is a leap year because it divides by 400, and the last row
    // is the final second of a leap year.
    const Row good[] = {{"1970-01-01T00:00:00Z", 0},
                        {"2000-02-29T12:00:00Z", 951825600},
                        {"2024-12-31T23:59:59Z", 1735689599}};
    for (const Row& r : good) {
        EXPECT_EQ(Parse_Utc_Time(r.text), r.seconds) << r.text;
        EXPECT_EQ(Format_Utc_Time(r.seconds), r.text);
    }
    // 1900 divides by 100 but not by 400, so it has no 29 February. Hour 24, a missing Z, a
    // numeric offset, a one-digit month and a small t are refused, as is the second before the
    // epoch, which does not come back as -1.
    for (const char* bad : {"", "1900-02-29T00:00:00Z", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
                            "2024-01-01T24:00:00Z", "2024-01-01T00:00:00", "2024-01-01T00:00:00+01:00",
                            "2024-1-01T00:00:00Z", "2024-01-01t00:00:00Z", "1969-12-31T23:59:59Z"})
        EXPECT_FALSE(Parse_Utc_Time(bad)) << bad;
}

}  // namespace
