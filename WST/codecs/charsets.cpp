/*
 * Converts text between Mac Roman and ISO-8859-1 using 256-byte tables supplied by a host lookup,
 * and builds the HTML, URL and filter coders on that conversion. HtmlEncode maps Mac Roman bytes
 * to named entities from kEntities, converts the remaining text to ISO, and writes every remaining
 * high byte as a decimal reference. HtmlDecode goes the other way: it turns numeric references
 * into Mac bytes through the ISO-to-Mac table, then decodes markup entities and named entities.
 * UrlEncode and UrlDecode combine the table conversion with percent escapes. ApplyTextFilters
 * chains these coders and the MIME coders in a fixed order, chosen by bits.
 */
#include "WST/codecs/charsets.h"

#include <array>
#include <cstring>

#include "WST/codecs/mime.h"

namespace wst {
namespace {

// Set by SetCharsetLookup. While it is null, every table lookup returns nullptr and every
// conversion leaves the text unchanged.
CharsetLookup gLookup = nullptr;

struct Entity {
  const char* name;
  uint8_t byte;
  // HtmlDecode reads rows marked decodeOnly, but the encoder never picks them, so a plain '2' is
  // never written as "&sup2;".
  bool decodeOnly;
};

// Named entities and the Mac Roman byte each stands for, in the order both
// coders apply them. Mac Roman lacks the superscript digits, so their entities
// decode to the plain digits.
constexpr Entity kEntities[] = {
    {"&nbsp;", 0xCA, false},   {"&iexcl;", 0xC1, false},  {"&cent;", 0xA2, false},   {"&pound;", 0xA3, false},
    {"&curren;", 0xDB, false}, {"&yen;", 0xB4, false},    {"&brvbar;", 0x7C, true},  {"&sect;", 0xA4, false},
    {"&uml;", 0xAC, false},    {"&copy;", 0xA9, false},   {"&ordf;", 0xBB, false},   {"&laquo;", 0xC7, false},
    {"&not;", 0xC2, false},    {"&shy;", 0xD0, false},    {"&reg;", 0xA8, false},    {"&macr;", 0xF8, false},
    {"&deg;", 0xA1, false},    {"&plusmn;", 0xB1, false}, {"&sup2;", '2', true},     {"&sup3;", '3', true},
    {"&acute;", 0xAB, false},  {"&micro;", 0xB5, false},  {"&para;", 0xA6, false},   {"&middot;", 0xE1, true},
    {"&cedil;", 0xFC, false},  {"&sup1;", '1', true},     {"&ordm;", 0xBC, false},   {"&raquo;", 0xC8, false},
    {"&iquest;", 0xC0, false}, {"&Agrave;", 0xCB, false}, {"&Aacute;", 0xE7, false}, {"&Acirc;", 0xE5, false},
    {"&Atilde;", 0xCC, false}, {"&Auml;", 0x80, false},   {"&Aring;", 0x81, false},  {"&AElig;", 0xAE, false},
    {"&Ccedil;", 0x82, false}, {"&Egrave;", 0xE9, false}, {"&Eacute;", 0x83, false}, {"&Ecirc;", 0xE6, false},
    {"&Euml;", 0xE8, false},   {"&Igrave;", 0xED, false}, {"&Iacute;", 0xEA, false}, {"&Icirc;", 0xEB, false},
    {"&Iuml;", 0xEC, false},   {"&ETH;", 0xDC, false},    {"&Ntilde;", 0x84, false}, {"&Ograve;", 0xF1, false},
    {"&Oacute;", 0xEE, false}, {"&Ocirc;", 0xEF, false},  {"&Otilde;", 0xCD, false}, {"&Ouml;", 0x85, false},
    {"&times;", 'x', true},    {"&Oslash;", 0xAF, false}, {"&Ugrave;", 0xF4, false}, {"&Uacute;", 0xF2, false},
    {"&Ucirc;", 0xF3, false},  {"&Uuml;", 0x86, false},   {"&Yacute;", 0xA0, false}, {"&THORN;", 0xDE, false},
    {"&szlig;", 0xA7, false},  {"&agrave;", 0x88, false}, {"&aacute;", 0x87, false}, {"&acirc;", 0x89, false},
    {"&atilde;", 0x8B, false}, {"&auml;", 0x8A, false},   {"&aring;", 0x8C, false},  {"&aelig;", 0xBE, false},
    {"&ccedil;", 0x8D, false}, {"&egrave;", 0x8F, false}, {"&eacute;", 0x8E, false}, {"&ecirc;", 0x90, false},
    {"&euml;", 0x91, false},   {"&igrave;", 0x93, false}, {"&iacute;", 0x92, false}, {"&icirc;", 0x94, false},
    {"&iuml;", 0x95, false},   {"&eth;", 0xDD, false},    {"&ntilde;", 0x96, false}, {"&ograve;", 0x98, false},
    {"&oacute;", 0x97, false}, {"&ocirc;", 0x99, false},  {"&otilde;", 0x9B, false}, {"&ouml;", 0x9A, false},
    {"&divide;", 0xD6, false}, {"&oslash;", 0xBF, false}, {"&ugrave;", 0x9D, false}, {"&uacute;", 0x9C, false},
    {"&ucirc;", 0x9E, false},  {"&uuml;", 0x9F, false},   {"&yacute;", 0xE0, false}, {"&thorn;", 0xDF, false},
    {"&yuml;", 0xD8, false},
};

// Encoder: entity text per Mac Roman byte (first row in table order wins).
struct EncodeMap {
  // Indexed by byte; the entry is null where the byte has no entity the encoder may use.
  std::array<const char*, 256> name{};
  EncodeMap() {
    for (const Entity& e : kEntities)
      if (!e.decodeOnly && !name[e.byte]) name[e.byte] = e.name;
  }
};
const EncodeMap& Encoder() {
  // Built on first use and shared from then on.
  static const EncodeMap map;
  return map;
}

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Returns -1 for any non-hex character, so callers can keep the escape as written.
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Example: the prefix '%' and byte 0x2F give "%2F".
void AppendEscape(std::string& out, char prefix, uint8_t b) {
  out += prefix;
  out += kHexUpper[b >> 4];
  out += kHexUpper[b & 15];
}

}  // namespace

void SetCharsetLookup(CharsetLookup lookup) { gLookup = lookup; }

const uint8_t* CharsetTable(Charset dir, int32_t number, bool namedOnly) {
  if (!gLookup) return nullptr;
  // Table numbers of 0 or below select table 1.
  return gLookup(dir, number <= 0 ? 1 : number, namedOnly);
}

void ConvertInPlace(std::string& text, Charset dir, int32_t number) {
  const uint8_t* table = CharsetTable(dir, number);
  if (!table) return;
  // Each byte is replaced by the table entry it indexes, so the length never changes.
  for (char& c : text) c = char(table[uint8_t(c)]);
}

std::string MacToIso(std::string_view text, int32_t table) {
  std::string out(text);
  ConvertInPlace(out, Charset::MacToIso, table);
  return out;
}

std::string IsoToMac(std::string_view text, int32_t table) {
  std::string out(text);
  ConvertInPlace(out, Charset::IsoToMac, table);
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  // An empty pattern would match everywhere, so the text is returned unchanged.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(find, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(replacement);
    // Searching resumes after each match, so replacing "aa" in "aaa" changes only the first two
    // characters.
    pos = hit + find.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string HtmlEncode(std::string_view text, int32_t mode) {
  const EncodeMap& entities = Encoder();
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = uint8_t(text[i]);
    // Typographic characters first become their plain forms, which the markup
    // escaping below then sees.
    std::string_view plain;
    char one = char(b);
    switch (b) {
      case 0xB2: plain = "<="; break;
      case 0xB3: plain = ">="; break;
      // The curly quotes become straight ones. In mode 0 the double quotes then become "&quot;",
      // while apostrophes stay as they are.
      case 0xD2:
      case 0xD3:
        one = '"';
        plain = std::string_view(&one, 1);
        break;
      case 0xD4:
      case 0xD5:
        one = '\'';
        plain = std::string_view(&one, 1);
        break;
      default: plain = std::string_view(&one, 1); break;
    }
    for (char c : plain) {
      // Mode 0 escapes all four markup characters. Any other mode escapes only an original '&'
      // that is followed by a space, which leaves tags intact.
      if (mode == 0) {
        switch (c) {
          case '&': out += "&amp;"; continue;
          case '<': out += "&lt;"; continue;
          case '>': out += "&gt;"; continue;
          case '"': out += "&quot;"; continue;
          default: break;
        }
      } else if (c == '&' && plain.size() == 1 && i + 1 < n && text[i + 1] == ' ') {
        out += "&amp;";
        continue;
      }
      const uint8_t cb = uint8_t(c);
      // A high byte gets its named entity if it has one, otherwise an ASCII spelling for a few
      // characters. Every other high byte passes on to the numeric step.
      if (cb >= 0x80) {
        if (entities.name[cb]) {
          out += entities.name[cb];
          continue;
        }
        switch (cb) {
          case 0xA5: out += '*'; continue;
          case 0xAA: out += "(TM)"; continue;
          case 0xC9: out += "..."; continue;
          case 0xCF: out += "oe"; continue;
          case 0xCE: out += "OE"; continue;
          default: break;
        }
      }
      out += c;
    }
  }
  // Remaining high bytes are converted to ISO through table 1 and written as decimal references.
  // Example: a byte that the table maps to 233 becomes "&#233;".
  ConvertInPlace(out, Charset::MacToIso, 1);
  std::string escaped;
  escaped.reserve(out.size());
  for (char c : out) {
    const uint8_t b = uint8_t(c);
    if (b < 0x80) {
      escaped += c;
    } else {
      escaped += "&#";
      escaped += std::to_string(b);
      escaped += ';';
    }
  }
  return escaped;
}

std::string HtmlDecode(std::string_view text, int32_t mode) {
  std::string work;
  // Mode 2 drops everything from each '<' through the next '>' and then decodes as mode 0. An
  // unclosed tag drops the rest of the text.
  if (mode == 2) {
    bool inTag = false;
    for (char c : text) {
      if (inTag) {
        if (c == '>') inTag = false;
      } else if (c == '<') {
        inTag = true;
      } else {
        work += c;
      }
    }
    mode = 0;
  } else {
    work.assign(text);
  }

  // Numeric entities. A terminating ";" is part of the entity; any other
  // character that ends the digits belongs to the text and is kept. Values
  // above 255 name no Mac Roman byte and are left as written.
  const uint8_t* iso2mac = CharsetTable(Charset::IsoToMac, 1, true);
  std::string numeric;
  numeric.reserve(work.size());
  const size_t n = work.size();
  for (size_t i = 0; i < n;) {
    // A reference needs a decimal digit right after "&#", so "&#x41;" is copied as text.
    if (work[i] == '&' && i + 2 < n && work[i + 1] == '#' && work[i + 2] >= '0' && work[i + 2] <= '9') {
      size_t j = i + 2;
      uint32_t value = 0;
      while (j < n && work[j] >= '0' && work[j] <= '9') {
        // Digits past the cap are consumed but no longer added. A long number therefore cannot
        // overflow; it simply stays above 255 and is copied as text.
        if (value <= 0xFFFF) value = value * 10 + uint32_t(work[j] - '0');
        ++j;
      }
      if (value <= 255) {
        // Without the named ISO-to-Mac table, the value itself becomes the byte. Example: "&#65x"
        // gives "Ax", because only a ';' is consumed with the reference.
        numeric += char(iso2mac ? iso2mac[value] : uint8_t(value));
        i = (j < n && work[j] == ';') ? j + 1 : j;
        continue;
      }
      numeric.append(work, i, j - i);
      i = j;
      continue;
    }
    numeric += work[i++];
  }

  // Mode 1 leaves markup entities as written. All modes still decode the named entities below.
  if (mode == 0) {
    numeric = ReplaceAll(numeric, "&amp;", "&");
    numeric = ReplaceAll(numeric, "&lt;", "<");
    numeric = ReplaceAll(numeric, "&gt;", ">");
    numeric = ReplaceAll(numeric, "&quot;", "\"");
  }

  std::string out;
  out.reserve(numeric.size());
  const size_t m = numeric.size();
  for (size_t i = 0; i < m;) {
    if (numeric[i] == '&') {
      const std::string_view rest = std::string_view(numeric).substr(i);
      const Entity* hit = nullptr;
      // The first row, in table order, whose name starts at this position wins. Unmatched text
      // such as "&amp;" in mode 1 is copied byte by byte.
      for (const Entity& e : kEntities) {
        if (rest.starts_with(e.name)) {
          hit = &e;
          break;
        }
      }
      if (hit) {
        out += char(hit->byte);
        i += std::strlen(hit->name);
        continue;
      }
    }
    out += numeric[i++];
  }
  return out;
}

std::string UrlEncode(std::string_view text, int32_t mode) {
  std::string src = MacToIso(text, 1);
  // Modes outside 0 to 2 only convert the text to ISO, without escaping.
  if (mode < 0 || mode > 2) return src;
  std::string out;
  out.reserve(src.size() + src.size() / 2);
  for (char c : src) {
    const uint8_t b = uint8_t(c);
    bool escape = false;
    // Spaces become '+' in modes 0 and 2. In mode 1 they fall through and are escaped as "%20".
    if (b == ' ' && mode != 1) {
      out += '+';
      continue;
    }
    switch (mode) {
      // Mode 0 escapes every byte below '0', so "a/b" becomes "a%2Fb". Mode 1 escapes only control
      // bytes, space, '%', '<', '>' and high bytes. Mode 2 keeps only letters, digits, '?', '_'
      // and 0x7F.
      case 0: escape = b == '<' || b == '>' || b < 0x30 || b >= 0x80; break;
      case 1: escape = b == '<' || b == '>' || b == '%' || b <= 0x20 || b >= 0x80; break;
      default: {
        const bool kept = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '?' ||
                          b == '_' || b == 0x7F;
        escape = !kept;
        break;
      }
    }
    if (escape) {
      AppendEscape(out, '%', b);
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeHexEscapes(std::string_view text, char escape, bool plusIsSpace) {
  // One pass: a byte produced by an escape is never read again, so "%2B"
  // stays a "+".
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    // Both hex digits must lie inside the text. An escape at the end, or one followed by a non-hex
    // character, is copied as is, so "%G1" stays "%G1".
    if (c == escape && i + 2 < n) {
      const int hi = HexValue(uint8_t(text[i + 1])), lo = HexValue(uint8_t(text[i + 2]));
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += (c == '+' && plusIsSpace) ? ' ' : c;
  }
  return out;
}

std::string UrlDecode(std::string_view text, int32_t mode) {
  // Only mode 0 turns '+' into a space. The decoded bytes are then converted from ISO to Mac Roman
  // through table 1.
  std::string out = DecodeHexEscapes(text, '%', mode == 0);
  ConvertInPlace(out, Charset::IsoToMac, 1);
  return out;
}

void ApplyTextFilters(std::string& text, uint32_t filters) {
  if (filters == 0) return;
  // Steps run in a fixed order: charset, line ends, HTML, Base64, then quoted-printable. If both
  // line-end bits are set, "\r" becomes "\r\n" and then goes back to "\r". If both charset bits
  // are set, both tables are applied in turn.
  if (filters & kFilterMacToIso) ConvertInPlace(text, Charset::MacToIso, 1);
  if (filters & kFilterIsoToMac) ConvertInPlace(text, Charset::IsoToMac, 1);
  if (filters & kFilterCrToCrLf) text = ReplaceAll(text, "\r", "\r\n");
  if (filters & kFilterCrLfToCr) text = ReplaceAll(text, "\r\n", "\r");
  // Within each group every set bit converts the same input and only the
  // last one's result is kept, so only the highest set bit matters.
  if (filters & kFilterHtmlEncode1) {
    text = HtmlEncode(text, 1);
  } else if (filters & kFilterHtmlDecode0) {
    text = HtmlDecode(text, 0);
  } else if (filters & kFilterHtmlEncode0) {
    text = HtmlEncode(text, 0);
  }
  if (filters & kFilterBase64Decode) {
    text = Base64Decode(text);
  } else if (filters & kFilterBase64Encode) {
    text = Base64Encode(text, 0);
  }
  if (filters & kFilterQpDecode) {
    text = QpDecode(text, 0);
  } else if (filters & kFilterQpEncode) {
    text = QpEncode(text, 0);
  }
}

}  // namespace wst
