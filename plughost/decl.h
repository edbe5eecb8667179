// Command declarations: "Name(kinds):result", one per command number.
//
//   TcpReceive(L;T*;I;L;I;S;L):L
//
// Parameter kinds: I 16-bit integer, L 32-bit integer, R real (8-byte double),
// S counted string, T TextBlock text, B blob handle, P picture handle,
// D date (day, month, year), A longint array (variable record), V any host
// variable or array by reference (variable record).
// Suffixes: "*" var (passed in, written back, returned after the result),
// ">" out (not passed from Lua, returned after the result), "{N}" the
// parameter repeats N times (storage for all N is always supplied; the caller
// may give fewer values); "{N@K}" on an out parameter: as many of the N
// values come back as parameter K (an earlier integer) asks for, held within
// 0..N. The result kind follows ":" (I, L, R, S, T, B, P);
// no ":" means no result.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace plughost {

struct ParamDecl {
  char kind = 'L';
  bool isVar = false;  // in and out
  bool isOut = false;  // out only
  int repeat = 1;
  int countParam = 0;  // "{N@K}": parameter K (from 1) says how many out values come back
};

struct CommandDecl {
  std::string name;
  std::vector<ParamDecl> params;
  char result = 0;  // 0 = none
};

// Parses one declaration; nullopt with a message in *error when malformed.
std::optional<CommandDecl> ParseDeclaration(const std::string& text, std::string* error);

// Number of parameter slots after expanding repeats.
int SlotCount(const CommandDecl& d);

// The parameter list as declared, without var and out marks ("L;I;V{255}").
std::string ParameterText(const CommandDecl& d);
// Whether two declarations pass the same kinds in the same slots (repeats
// expanded, var and out marks ignored: they do not change the storage).
bool SameSlots(const CommandDecl& a, const CommandDecl& b);

}  // namespace plughost
