// Mac Roman text: upper-casing, comparison with case and diacritic options, and
// conversion to and from UTF-8.
//
// Ordering used by RelString and RelText (a total order suitable for sorting):
//  1. Primary: each byte is folded to its base character -- letters with a
//     diacritic to their plain letter (é, è, ê, ë -> e), lower case to upper
//     case -- and the folded sequences compare by Mac Roman byte value, the
//     shorter sequence first when one is a prefix of the other. So
//     "Äpfel" (folded "APFEL") sorts before "apple" (folded "APPLE").
//     Characters without a base letter (digits, punctuation, ligatures such as
//     æ or ß, symbols) keep their own upper-cased byte value.
//  2. When diacSens is true and the primary keys are equal: at the first
//     position where the characters (case folded) differ, the plain letter
//     comes before the accented one, and accented forms in Mac Roman byte order.
//  3. When caseSens is true and everything above is equal: at the first
//     position where the case differs, upper case comes first.
//  4. When both options are on and everything above is equal, the first
//     differing byte decides, so that only identical texts compare equal.
// With caseSens and diacSens both false, strings that differ only in case or
// diacritics compare equal (0). EqualString(a, b, c, d) is exactly
// RelString(a, b, c, d) == 0.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/mactypes.h"

// Upper-cases in place: a-z and the accented lower-case letters of Mac Roman
// that have an upper-case form (à -> À, é -> É, æ -> Æ, ø -> Ø, ÿ -> Ÿ).
// Bytes with no upper-case form in Mac Roman (ß, ı, ƒ, µ, ...) are left alone.
void UppercaseText(Ptr textPtr, int16_t len);
// Upper-cases a counted string; when diacSensitive is false, diacritics are
// removed as well (é -> E), as the toolbox's UpperString does.
void UpperString(StringPtr theString, bool diacSensitive);

unsigned char MacRomanToUpper(unsigned char c);
// The letter without its diacritic (é -> e, Å -> A); other bytes unchanged.
unsigned char MacRomanStripDiacritic(unsigned char c);

// Three-way comparisons returning -1, 0 or 1 (ordering described above).
int16_t RelString(ConstStringPtr a, ConstStringPtr b, bool caseSens, bool diacSens);
bool EqualString(ConstStringPtr a, ConstStringPtr b, bool caseSens, bool diacSens);
// The same on byte runs of any length (texts longer than 255 bytes).
int16_t RelText(const void* a, int32_t aLen, const void* b, int32_t bLen, bool caseSens, bool diacSens);
bool EqualText(const void* a, int32_t aLen, const void* b, int32_t bLen, bool caseSens, bool diacSens);
// Locale-style comparison of two runs: case and diacritics only break ties
// (RelText with both options on).
int16_t CompareText(const void* aPtr, const void* bPtr, int16_t aLen, int16_t bLen);

// The Unicode code point of a Mac Roman byte (all 256 defined; 0xDB is the
// euro sign, 0xF0 the private-use code point U+F8FF).
char32_t MacRomanToUnicode(unsigned char c);
// The Mac Roman byte of a code point, or -1 when Mac Roman lacks it.
int UnicodeToMacRoman(char32_t cp);

std::string MacRomanToUtf8(const void* bytes, size_t n);
std::string MacRomanToUtf8(std::string_view macRoman);
std::string PStrToUtf8(ConstStringPtr s);
// UTF-8 to Mac Roman. Characters Mac Roman lacks, and malformed UTF-8 (each
// undecodable byte), become '?'. *lossless (when given) is set to whether every
// character was converted exactly.
std::string Utf8ToMacRoman(std::string_view utf8, bool* lossless = nullptr);
