/*
 * Compiles resource source text into resource records in two stages. A Lexer turns one source's
 * characters into tokens (words, numbers, quoted texts converted from UTF-8 to Mac Roman,
 * four-character codes and braces) and counts lines as it goes. A Parser holds one token of
 * lookahead and appends the bytes of each `resource` block to a record. CompileResourceSources
 * runs one Parser per source, in order, and all of them share a map from type and id to where that
 * pair was first defined, so duplicates are caught across sources. Any problem throws CompileError
 * with a line number, which is caught once and turned into a PATH:LINE message while every record
 * compiled so far is discarded.
 */
#include "platform/tools/rescomp_lib.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "platform/strings/macroman.h"

namespace {

// Thrown by the Lexer and Parser at the first problem. The line is the source line the message
// refers to; the path is added only when CompileResourceSources catches it.
struct CompileError {
  int line;
  std::string message;
};

enum class Tok { End, Word, Number, Quad, String, LBrace, RBrace };

struct Token {
  Tok kind = Tok::End;
  int line = 0;
  std::string text;  // word, or Mac Roman bytes of a string or four-character code
  int64_t number = 0;
  bool lineBreak = false;  // a quoted text that spans lines
};

// Reads one source by reference, so that text must outlive the Lexer. pos_ and line_ advance
// together as characters are consumed, which keeps every token's line correct.
class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  // Dispatches on the first character after spaces and comments. At end of input it returns an End
  // token carrying the last line, which the Parser uses both to stop and to report an unexpected
  // end of file.
  Token Next() {
    SkipSpace();
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    if (c == '{' || c == '}') {
      ++pos_;
      t.kind = c == '{' ? Tok::LBrace : Tok::RBrace;
      return t;
    }
    if (c == '"' || c == '\'') {
      t.kind = c == '"' ? Tok::String : Tok::Quad;
      t.text = Quoted(c, &t.lineBreak);
      return t;
    }
    // A leading '-' always commits to a number, so a lone '-' fails as a malformed number rather
    // than as an unexpected character.
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = Tok::Number;
      t.number = Number();
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Tok::Word;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
        t.text += s_[pos_++];
      return t;
    }
    throw CompileError{line_, std::string("unexpected character '") + c + "'"};
  }

 private:
  // A '#' skips to the end of the line but leaves the newline for the next pass, so the line is
  // still counted. A '#' inside quotes never gets here, because Quoted consumes the whole text.
  void SkipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Builds the magnitude and applies the sign at the end, so "-0x10" reads 16 and returns -16. The
  // check after each digit caps the magnitude at 0xFFFFFFFF, so int64_t never overflows;
  // TakeNumber then applies each item's own range.
  int64_t Number() {
    size_t start = pos_;
    bool neg = s_[pos_] == '-';
    if (neg) ++pos_;
    int base = 10;
    if (pos_ + 1 < s_.size() && s_[pos_] == '0' && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
    }
    int64_t v = 0;
    size_t digits = 0;
    while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
      char c = s_[pos_];
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
      // isxdigit also admits a-f in decimal, and this stop handles that. "12abc" reads 12, stops
      // at 'a', and then fails the trailing-alphanumeric check below.
      if (d >= base) break;
      v = v * base + d;
      if (v > 0xFFFFFFFFLL) throw CompileError{line_, "number out of range"};
      ++pos_;
      ++digits;
    }
    // Rejects input with no digits, such as "-" or "0x", and a letter or digit glued to the
    // number. The message shows the consumed text plus the offending character.
    if (!digits || (pos_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[pos_]))))
      throw CompileError{line_, "malformed number '" + s_.substr(start, pos_ + 1 - start) + "'"};
    return neg ? -v : v;
  }

  // A quoted text: UTF-8 in the source, Mac Roman bytes out; escapes \xHH,
  // \", \', \\, \r, \n, \t. A raw line break is kept and reported through
  // *lineBreak (only hexadecimal texts may span lines).
  std::string Quoted(char quote, bool* lineBreak) {
    // Kept so that an unterminated text is reported at the line of its opening quote, even though
    // line_ goes on counting the newlines inside it.
    int startLine = line_;
    ++pos_;
    std::string out, pendingUtf8;
    // Plain characters gather as UTF-8 and are converted a run at a time. Flushing before every
    // escape keeps the bytes an escape produces, such as \xAA, out of the conversion, so they land
    // as raw Mac Roman bytes.
    auto flush = [&] {
      if (pendingUtf8.empty()) return;
      bool lossless = true;
      std::string mac = Utf8ToMacRoman(pendingUtf8, &lossless);
      if (!lossless) throw CompileError{line_, "text has a character that Mac Roman lacks: \"" + pendingUtf8 + "\""};
      out += mac;
      pendingUtf8.clear();
    };
    for (;;) {
      if (pos_ >= s_.size()) throw CompileError{startLine, "unterminated quoted text"};
      char c = s_[pos_++];
      // The newline is counted before the closing-quote test and kept in the text. TakeString
      // decides afterwards whether a line break is allowed.
      if (c == '\n') {
        ++line_;
        *lineBreak = true;
      }
      if (c == quote) break;
      if (c != '\\') {
        pendingUtf8 += c;
        continue;
      }
      flush();
      if (pos_ >= s_.size()) throw CompileError{line_, "unterminated quoted text"};
      char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\'':
        case '\\': out += e; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x': {
          if (pos_ + 2 > s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_])) ||
              !std::isxdigit(static_cast<unsigned char>(s_[pos_ + 1])))
            throw CompileError{line_, "\\x needs two hexadecimal digits"};
          // Exactly two digits are taken, so "\x0D1" gives byte 13 followed by '1'.
          out += char(std::stoi(s_.substr(pos_, 2), nullptr, 16));
          pos_ += 2;
          break;
        }
        default: throw CompileError{line_, std::string("unknown escape \\") + e};
      }
    }
    flush();
    return out;
  }

  const std::string& s_;
  size_t pos_ = 0;
  int line_ = 1;
};

// Keeps exactly one lookahead token in tok_. The constructor primes it; each Take* checks it and
// then consumes it, so on failure tok_ is the token that failed. Records are appended in source
// order.
class Parser {
 public:
  Parser(const ResSource& src, std::map<std::pair<uint32_t, int16_t>, std::string>& seen,
         std::vector<std::string>* filesRead)
      : src_(src), lex_(src.text), seen_(seen), filesRead_(filesRead) {
    Advance();
  }

  void Run(std::vector<ResourceRecord>* out) {
    while (tok_.kind != Tok::End) out->push_back(Resource());
  }

 private:
  void Advance() { tok_ = lex_.Next(); }

  // Uses the line of the current lookahead token, which is the one that failed the check.
  [[noreturn]] void Fail(const std::string& msg) { throw CompileError{tok_.line, msg}; }

  std::string Describe() const {
    switch (tok_.kind) {
      case Tok::End: return "end of file";
      case Tok::Word: return "'" + tok_.text + "'";
      case Tok::Number: return "number " + std::to_string(tok_.number);
      case Tok::Quad: return "four-character code";
      case Tok::String: return "quoted text";
      case Tok::LBrace: return "'{'";
      case Tok::RBrace: return "'}'";
    }
    return "?";
  }

  void Expect(Tok kind, const char* what) {
    if (tok_.kind != kind) Fail(std::string("expected ") + what + ", found " + Describe());
  }

  // Both bounds are inclusive.
  int64_t TakeNumber(int64_t lo, int64_t hi, const char* what) {
    Expect(Tok::Number, what);
    int64_t v = tok_.number;
    if (v < lo || v > hi) Fail(std::string(what) + " out of range: " + std::to_string(v));
    Advance();
    return v;
  }

  // Packs the bytes big-endian with the first character highest, so 'STR#' becomes 0x53545223. The
  // size is counted in Mac Roman bytes after conversion.
  uint32_t TakeQuad() {
    Expect(Tok::Quad, "a four-character code in single quotes");
    if (tok_.text.size() != 4) Fail("a four-character code must have exactly four characters");
    uint32_t v = 0;
    for (unsigned char c : tok_.text) v = (v << 8) | c;
    Advance();
    return v;
  }

  // Only hex items pass true; every other text must stay on one line.
  std::string TakeString(bool mayBreakLines = false) {
    Expect(Tok::String, "quoted text");
    if (tok_.lineBreak && !mayBreakLines)
      Fail("quoted text runs past the end of its line (write \\n for a line break)");
    std::string s = std::move(tok_.text);
    Advance();
    return s;
  }

  // Writes the low `bytes` bytes, most significant first. Negative values arrive in two's
  // complement through uint64_t, so int16 -2 gives FF FE, and int8 255 and int8 -1 both give FF.
  static void Put(std::vector<uint8_t>& d, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) d.push_back(uint8_t(v >> (8 * i)));
  }

  // The header order is fixed: type, id, an optional quoted name, an optional `attrs N`, then the
  // braced body.
  ResourceRecord Resource() {
    if (tok_.kind != Tok::Word || tok_.text != "resource") Fail("expected 'resource', found " + Describe());
    const int line = tok_.line;
    Advance();
    ResourceRecord r;
    r.type = TakeQuad();
    r.id = int16_t(TakeNumber(INT16_MIN, INT16_MAX, "resource id"));
    if (tok_.kind == Tok::String) {
      r.name = TakeString();
      if (r.name.size() > 255) Fail("resource name longer than 255 bytes");
      r.hasName = true;
    }
    if (tok_.kind == Tok::Word && tok_.text == "attrs") {
      Advance();
      r.attrs = uint8_t(TakeNumber(0, 255, "attributes"));
    }
    std::string where = src_.path + ":" + std::to_string(line);
    // Checked before the body is parsed, so a duplicate is reported at the second header even if
    // its body is also bad. seen_ spans all sources, so the first definition may be in another
    // file.
    auto [it, inserted] = seen_.emplace(std::make_pair(r.type, r.id), where);
    if (!inserted)
      throw CompileError{line,
                         "resource " + std::to_string(r.id) + " of this type is already defined at " + it->second};
    Expect(Tok::LBrace, "'{'");
    Advance();
    while (tok_.kind != Tok::RBrace) Item(r.data);
    Advance();
    return r;
  }

  void Item(std::vector<uint8_t>& d) {
    Expect(Tok::Word, "an item (int8, int16, int32, ostype, pstring, cstring, text, hex, file, strlist) or '}'");
    const std::string w = tok_.text;
    Advance();
    // Each integer width accepts both its signed and its unsigned range, and Put stores either
    // form as the same bytes.
    if (w == "int8") Put(d, uint64_t(TakeNumber(-128, 255, "int8 value")), 1);
    else if (w == "int16") Put(d, uint64_t(TakeNumber(-32768, 65535, "int16 value")), 2);
    else if (w == "int32") Put(d, uint64_t(TakeNumber(INT32_MIN, UINT32_MAX, "int32 value")), 4);
    else if (w == "ostype") Put(d, TakeQuad(), 4);
    else if (w == "pstring") PString(d, TakeString());
    else if (w == "cstring") {
      std::string s = TakeString();
      // A zero byte inside would be indistinguishable from the terminator appended below.
      if (s.find('\0') != std::string::npos) Fail("cstring holds a zero byte");
      d.insert(d.end(), s.begin(), s.end());
      d.push_back(0);
    } else if (w == "text") {
      std::string s = TakeString();
      d.insert(d.end(), s.begin(), s.end());
    } else if (w == "hex") Hex(d, TakeString(true));
    else if (w == "file") File(d, TakeString());
    else if (w == "strlist") StrList(d);
    else Fail("unknown item '" + w + "'");
  }

  void PString(std::vector<uint8_t>& d, const std::string& s) {
    if (s.size() > 255) Fail("counted string longer than 255 bytes");
    d.push_back(uint8_t(s.size()));
    d.insert(d.end(), s.begin(), s.end());
  }

  // Skips whitespace, including raw line breaks, and pairs digits high nibble first, so "0a 0B\n
  // 0c" gives 0A 0B 0C. hi is -1 while no nibble is pending.
  void Hex(std::vector<uint8_t>& d, const std::string& s) {
    int hi = -1;
    for (char c : s) {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail(std::string("not a hexadecimal digit: '") + c + "'");
      int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
      if (hi < 0) {
        hi = v;
      } else {
        d.push_back(uint8_t(hi << 4 | v));
        hi = -1;
      }
    }
    if (hi >= 0) Fail("odd number of hexadecimal digits");
  }

  // The path is resolved against the source's folder, not the working directory. It is recorded
  // only after the open succeeds, and the contents are appended unchanged.
  void File(std::vector<uint8_t>& d, const std::string& rel) {
    namespace fs = std::filesystem;
    fs::path p = fs::path(src_.path).parent_path() / fs::path(rel);
    std::ifstream in(p, std::ios::binary);
    if (!in) Fail("cannot read file " + p.string());
    if (filesRead_) filesRead_->push_back(p.string());
    d.insert(d.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Reserves two zero bytes for the count and fills them in big-endian once '}' is reached, so an
  // empty list is just 00 00. Each entry is a counted string.
  void StrList(std::vector<uint8_t>& d) {
    Expect(Tok::LBrace, "'{'");
    Advance();
    size_t countAt = d.size();
    Put(d, 0, 2);
    uint32_t count = 0;
    while (tok_.kind != Tok::RBrace) {
      PString(d, TakeString());
      if (++count > 32767) Fail("too many strings in one list");
    }
    Advance();
    d[countAt] = uint8_t(count >> 8);
    d[countAt + 1] = uint8_t(count);
  }

  const ResSource& src_;
  Lexer lex_;
  // Owned by CompileResourceSources and shared by every Parser it creates.
  std::map<std::pair<uint32_t, int16_t>, std::string>& seen_;
  // May be null when the caller does not want the paths.
  std::vector<std::string>* filesRead_;
  Token tok_;
};

}  // namespace

// Clears *out at the start and again on failure, so callers never see a partial list. *filesRead
// is only appended to.
bool CompileResourceSources(const std::vector<ResSource>& sources, std::vector<ResourceRecord>* out,
                            std::string* error, std::vector<std::string>* filesRead) {
  out->clear();
  std::map<std::pair<uint32_t, int16_t>, std::string> seen;
  for (const auto& src : sources) {
    try {
      Parser(src, seen, filesRead).Run(out);
    } catch (const CompileError& e) {
      if (error) *error = src.path + ":" + std::to_string(e.line) + ": " + e.message;
      out->clear();
      return false;
    }
  }
  return true;
}
