/*
 * Keeps a process-wide chain of open resource forks, each held as a private byte copy and indexed
 * once by IndexResourceFork, and hands out handles holding copies of resource data. Lookups build
 * a search list from the current file toward the oldest, scan each file's entries in file order,
 * and go through Load, which caches one handle per entry. Each file's loaded map and the global
 * handles map mirror each other: Load adds to both, and Forget and CloseResFile remove from both.
 * Each public call sets the shared error that ResError reports.
 */
#include "platform/resources/resources.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/memory/handles.h"
#include "platform/resources/resfork.h"
#include "platform/strings/pstrings.h"

namespace {

// One open fork: its bytes, the entries indexed from them (their offsets point into bytes), and
// the handles already loaded from it.
struct ResFile {
  int16_t refNum = 0;
  std::vector<uint8_t> bytes;
  std::vector<ResourceEntry> entries;
  std::unordered_map<size_t, Handle> loaded;  // entry index -> its handle
};

struct Loaded {
  int16_t refNum;
  size_t index;
};

// current is -1 exactly while chain is empty: opening makes the new file current, UseResFile
// accepts only open files, and closing the current file picks another.
struct State {
  // Oldest first; searches walk from the current file toward the front.
  std::vector<std::unique_ptr<ResFile>> chain;
  int16_t current = -1;
  int16_t nextRef = 1;
  OSErr err = noErr;
  // Reverse of each ResFile::loaded, so a handle alone leads back to its file and entry.
  std::unordered_map<Handle, Loaded> handles;
};

State& state() {
  static State s;
  return s;
}

OSErr SetErr(OSErr e) { return state().err = e; }

int PositionOf(int16_t refNum) {
  auto& chain = state().chain;
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i]->refNum == refNum) return int(i);
  return -1;
}

ResFile* CurrentFile() {
  int pos = PositionOf(state().current);
  return pos < 0 ? nullptr : state().chain[pos].get();
}

// The files a search looks at, in search order.
std::vector<ResFile*> SearchList(bool oneFile) {
  std::vector<ResFile*> files;
  auto& chain = state().chain;
  int pos = PositionOf(state().current);
  // pos is -1 with no file open, so the list is then empty. Example: chain [A, B, C] with B
  // current gives [B, A], or [B] for oneFile.
  for (int i = pos; i >= 0; --i) {
    files.push_back(chain[i].get());
    if (oneFile) break;
  }
  return files;
}

// Wraps from 32767 back to 1 and skips numbers held by open files, so open files never share a
// number and numbers stay positive.
int16_t NewRefNum() {
  auto& s = state();
  for (;;) {
    int16_t ref = s.nextRef;
    s.nextRef = s.nextRef == 32767 ? 1 : int16_t(s.nextRef + 1);
    if (PositionOf(ref) < 0) return ref;
  }
}

// Indexing comes before anything is stored, so a malformed image leaves the chain and the current
// file untouched.
int16_t OpenFromBytes(std::vector<uint8_t> bytes) {
  auto file = std::make_unique<ResFile>();
  OSErr err = IndexResourceFork(bytes.data(), bytes.size(), &file->entries);
  if (err != noErr) {
    SetErr(err);
    return -1;
  }
  file->bytes = std::move(bytes);
  file->refNum = NewRefNum();
  auto& s = state();
  s.current = file->refNum;
  s.chain.push_back(std::move(file));
  SetErr(noErr);
  return s.current;
}

// The handle of entry `index` of a file, loading it when needed.
Handle Load(ResFile* f, size_t index) {
  auto& s = state();
  // A cached handle is reused only while valid; one disposed elsewhere is dropped from both maps
  // and a new copy is made.
  auto it = f->loaded.find(index);
  if (it != f->loaded.end()) {
    if (IsValidHandle(it->second)) {
      SetErr(noErr);
      return it->second;
    }
    s.handles.erase(it->second);  // disposed behind our back: load a fresh copy
    f->loaded.erase(it);
  }
  const ResourceEntry& e = f->entries[index];
  // Keeps the length within 0x7FFFFFFF before it is converted to Size.
  if (e.dataLength > 0x7FFFFFFF) {
    SetErr(memFullErr);
    return nullHandle;
  }
  Handle h = nullHandle;
  if (PtrToHand(f->bytes.data() + e.dataOffset, &h, Size(e.dataLength)) != noErr || !h) {
    SetErr(memFullErr);
    return nullHandle;
  }
  HSetRBit(h);
  // Both maps let a repeated lookup return this same handle and let EntryOf find its entry.
  f->loaded[index] = h;
  s.handles[h] = {f->refNum, index};
  SetErr(noErr);
  return h;
}

// The first accepted entry wins, so a newer file's resource hides an older one with the same type
// and id. No match gives resFNotFound when no file is open, else resNotFound.
template <typename Match>
Handle Find(bool oneFile, Match match) {
  for (ResFile* f : SearchList(oneFile))
    for (size_t i = 0; i < f->entries.size(); ++i)
      if (match(f->entries[i])) return Load(f, i);
  SetErr(state().chain.empty() ? resFNotFound : resNotFound);
  return nullHandle;
}

// Unknown or already disposed handles give null; the returned entry lives until its file is
// closed.
const ResourceEntry* EntryOf(Handle h, ResFile** fileOut = nullptr) {
  auto& s = state();
  auto it = s.handles.find(h);
  if (it == s.handles.end() || !IsValidHandle(h)) return nullptr;
  int pos = PositionOf(it->second.refNum);
  if (pos < 0) return nullptr;
  ResFile* f = s.chain[pos].get();
  if (fileOut) *fileOut = f;
  return &f->entries[it->second.index];
}

// Removes a handle from both maps without disposing it, so CloseResFile will no longer dispose it.
void Forget(Handle h) {
  auto& s = state();
  auto it = s.handles.find(h);
  if (it == s.handles.end()) return;
  int pos = PositionOf(it->second.refNum);
  if (pos >= 0) s.chain[pos]->loaded.erase(it->second.index);
  s.handles.erase(it);
}

int16_t Count(ResType type, bool oneFile) {
  int32_t n = 0;
  for (ResFile* f : SearchList(oneFile))
    for (const auto& e : f->entries)
      if (e.type == type) ++n;
  SetErr(noErr);
  return int16_t(n > 32767 ? 32767 : n);
}

// index is 1-based across files in search order: with the newer file holding DATA 1, 3 and the
// older DATA 1, 2, index 3 is the older DATA 1.
Handle Indexed(ResType type, int16_t index, bool oneFile) {
  if (index < 1) {
    SetErr(resNotFound);
    return nullHandle;
  }
  int n = 0;
  for (ResFile* f : SearchList(oneFile))
    for (size_t i = 0; i < f->entries.size(); ++i)
      if (f->entries[i].type == type && ++n == index) return Load(f, i);
  SetErr(resNotFound);
  return nullHandle;
}

// The first byte of name is its length; a null name or an unnamed entry never matches.
bool NameMatches(const ResourceEntry& e, ConstStringPtr name) {
  return e.hasName && name && e.name.size() == name[0] && std::memcmp(e.name.data(), name + 1, name[0]) == 0;
}

}  // namespace

int16_t OpenResFile(const char* path) {
  if (!path) {
    SetErr(paramErr);
    return -1;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetErr(fnfErr);
    return -1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    SetErr(ioErr);
    return -1;
  }
  return OpenFromBytes(std::move(bytes));
}

int16_t OpenResFileFromData(const void* bytes, size_t n) {
  if (!bytes && n) {
    SetErr(paramErr);
    return -1;
  }
  const auto* p = static_cast<const uint8_t*>(bytes);
  return OpenFromBytes(std::vector<uint8_t>(p, p + n));
}

int16_t OpenHostResFile() {
  // Reused only while that file is still open; a reused number leaves the current file unchanged,
  // and a failed open stores -1 so the next call tries again.
  static int16_t hostRef = -1;
  if (hostRef > 0 && PositionOf(hostRef) >= 0) {
    SetErr(noErr);
    return hostRef;
  }
  std::string path;
  if (const char* env = std::getenv("GW_HOST_RSRC"); env && *env) {
    path = env;
  } else {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
      SetErr(fnfErr);
      return -1;
    }
    path = (exe.parent_path() / "host.rsrc").string();
  }
  hostRef = OpenResFile(path.c_str());
  return hostRef;
}

void CloseResFile(int16_t refNum) {
  auto& s = state();
  int pos = PositionOf(refNum);
  if (pos < 0) {
    SetErr(resFNotFound);
    return;
  }
  ResFile* f = s.chain[pos].get();
  // Only handles still valid are disposed; released and detached handles were already forgotten.
  for (auto& [index, h] : f->loaded) {
    s.handles.erase(h);
    if (IsValidHandle(h)) DisposeHandle(h);
  }
  s.chain.erase(s.chain.begin() + pos);
  // Closing the current file makes the next older one current, as the
  // toolbox falls back on the file below it.
  if (s.current == refNum) {
    // Closing the oldest file (pos 0) makes the next newer one current instead. Example: with
    // chain [A, B, C], closing current B makes A current.
    if (s.chain.empty()) s.current = -1;
    else s.current = s.chain[pos > 0 ? pos - 1 : 0]->refNum;
  }
  SetErr(noErr);
}

int16_t CurResFile() {
  SetErr(noErr);
  return state().current;
}

void UseResFile(int16_t refNum) {
  auto& s = state();
  // 0 names the oldest open file, the one playing the system file's part.
  if (refNum == 0 && !s.chain.empty()) refNum = s.chain.front()->refNum;
  if (PositionOf(refNum) < 0) {
    SetErr(resFNotFound);
    return;
  }
  s.current = refNum;
  SetErr(noErr);
}

OSErr ResError() { return state().err; }
void SetResError(OSErr err) { state().err = err; }

Handle GetResource(ResType theType, int16_t theID) {
  return Find(false, [&](const ResourceEntry& e) { return e.type == theType && e.id == theID; });
}

Handle Get1Resource(ResType theType, int16_t theID) {
  return Find(true, [&](const ResourceEntry& e) { return e.type == theType && e.id == theID; });
}

Handle GetNamedResource(ResType theType, ConstStringPtr name) {
  return Find(false, [&](const ResourceEntry& e) { return e.type == theType && NameMatches(e, name); });
}

Handle Get1NamedResource(ResType theType, ConstStringPtr name) {
  return Find(true, [&](const ResourceEntry& e) { return e.type == theType && NameMatches(e, name); });
}

int16_t CountResources(ResType theType) { return Count(theType, false); }
int16_t Count1Resources(ResType theType) { return Count(theType, true); }
Handle GetIndResource(ResType theType, int16_t index) { return Indexed(theType, index, false); }
Handle Get1IndResource(ResType theType, int16_t index) { return Indexed(theType, index, true); }

int16_t Count1Types() {
  ResFile* f = CurrentFile();
  std::vector<ResType> types;
  // A type counts each time it differs from the previous entry's type, which counts each type once
  // when the index lists a type's references together.
  if (f)
    for (const auto& e : f->entries)
      if (types.empty() || types.back() != e.type) types.push_back(e.type);
  SetErr(noErr);
  return int16_t(types.size() > 32767 ? 32767 : types.size());
}

void Get1IndType(ResType* theType, int16_t index) {
  if (!theType) return;
  *theType = 0;
  ResFile* f = CurrentFile();
  int n = 0;
  // The n-th entry that starts a new type run gives the n-th type, as Count1Types counts;
  // otherwise *theType stays 0 with resNotFound.
  if (f && index >= 1)
    for (size_t i = 0; i < f->entries.size(); ++i)
      if ((i == 0 || f->entries[i - 1].type != f->entries[i].type) && ++n == index) {
        *theType = f->entries[i].type;
        SetErr(noErr);
        return;
      }
  SetErr(resNotFound);
}

void GetResInfo(Handle theResource, int16_t* theID, ResType* theType, Str255 name) {
  const ResourceEntry* e = EntryOf(theResource);
  if (!e) {
    SetErr(resNotFound);
    return;
  }
  if (theID) *theID = e->id;
  if (theType) *theType = e->type;
  if (name) PStrFromString(name, e->name);
  SetErr(noErr);
}

int16_t GetResAttrs(Handle theResource) {
  const ResourceEntry* e = EntryOf(theResource);
  SetErr(e ? noErr : resNotFound);
  return e ? int16_t(e->attrs) : int16_t(-1);
}

int16_t HomeResFile(Handle theResource) {
  ResFile* f = nullptr;
  if (!EntryOf(theResource, &f)) {
    SetErr(resNotFound);
    return -1;
  }
  SetErr(noErr);
  return f->refNum;
}

void ReleaseResource(Handle theResource) {
  // Validating first keeps this from disposing an ordinary handle.
  if (!EntryOf(theResource)) {
    SetErr(resNotFound);
    return;
  }
  Forget(theResource);
  DisposeHandle(theResource);
  SetErr(noErr);
}

void DetachResource(Handle theResource) {
  if (!EntryOf(theResource)) {
    SetErr(resNotFound);
    return;
  }
  // Once forgotten, closing the file leaves this handle to the caller.
  Forget(theResource);
  HClrRBit(theResource);
  SetErr(noErr);
}

void GetIndString(Str255 theString, int16_t strListID, int16_t index) {
  if (!theString) return;
  theString[0] = 0;
  Handle h = GetResource(FourCC("STR#"), strListID);
  if (!h) return;
  const auto* p = reinterpret_cast<const uint8_t*>(DerefHandle(h));
  const Size size = GetHandleSize(h);
  if (!p || size < 2) {
    SetErr(resNotFound);
    return;
  }
  // A big-endian entry count, then each entry as a length byte and its bytes.
  const int count = (p[0] << 8) | p[1];
  if (index < 1 || index > count) {
    SetErr(resNotFound);
    return;
  }
  Size at = 2;
  // Stops at the end so a short list never reads past size. Example: for {"first", "", "third"},
  // at goes 2, 8, 9, and index 3 reads the 5 bytes after offset 9, ending exactly at size 15.
  for (int i = 1; i < index; ++i) {
    if (at >= size) break;
    at += 1 + p[at];
  }
  // A list shorter than its count: the missing entries are empty.
  if (at >= size || at + 1 + p[at] > size) {
    SetErr(resNotFound);
    return;
  }
  PStrFromBytes(theString, p + at + 1, p[at]);
  SetErr(noErr);
}
