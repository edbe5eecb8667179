// The resource manager: read-only access to resource files in the real
// resource-fork format, with the toolbox's search rules.
//
// Open files form a chain searched most recently opened first. The Get*
// calls search from the current file (UseResFile) down the chain; the Get1*
// calls look in the current file only. Opening a file makes it current.
//
// A resource is returned as a handle holding a copy of its data, with the
// resource bit set in its state. Asking again for the same resource returns the
// same handle until ReleaseResource (which disposes it) or CloseResFile of its
// file. A handle disposed by other means is noticed and replaced by a new copy.
//
// Every call sets ResError(): noErr, resNotFound (no such resource),
// resFNotFound (bad reference number, or file not found), mapReadErr
// (malformed or truncated file), memFullErr.
#pragma once
#include "platform/core/mactypes.h"

// Opens a plain file whose whole content is a resource fork. Returns a
// reference number (> 0) or -1 with ResError set.
int16_t OpenResFile(const char* path);
// Opens a resource fork held in memory (the bytes are copied).
int16_t OpenResFileFromData(const void* bytes, size_t n);
// Opens the host-side resource file the build produces: the file named by the
// environment variable GW_HOST_RSRC when set, else host.rsrc beside the running
// program. While it stays open, later calls return the same reference number
// (without changing the current file).
int16_t OpenHostResFile();
// Closes a file and disposes every resource handle obtained from it.
void CloseResFile(int16_t refNum);
int16_t CurResFile();  // -1 when no file is open
// Makes a file current; 0 names the oldest open file (the system file's place).
void UseResFile(int16_t refNum);
OSErr ResError();
// Sets the value ResError reports (for families built on resources, e.g. alerts).
void SetResError(OSErr err);

Handle GetResource(ResType theType, int16_t theID);
Handle Get1Resource(ResType theType, int16_t theID);
// Names compare byte for byte (Mac Roman counted strings).
Handle GetNamedResource(ResType theType, ConstStringPtr name);
Handle Get1NamedResource(ResType theType, ConstStringPtr name);

// Number of resources of a type in all files in the search chain (Count) or
// in the current file (Count1), and the index-th one (1-based) of those.
int16_t CountResources(ResType theType);
int16_t Count1Resources(ResType theType);
Handle GetIndResource(ResType theType, int16_t index);
Handle Get1IndResource(ResType theType, int16_t index);
// Types present in the current file, 1-based.
int16_t Count1Types();
void Get1IndType(ResType* theType, int16_t index);

// Id, type and name (empty when unnamed) of a resource handle; name may be null.
void GetResInfo(Handle theResource, int16_t* theID, ResType* theType, Str255 name);
// The attributes byte, or -1 (ResError resNotFound) for a handle that is not a
// resource.
int16_t GetResAttrs(Handle theResource);
// Reference number of the file a resource handle came from, or -1.
int16_t HomeResFile(Handle theResource);
// Disposes a resource handle and forgets it.
void ReleaseResource(Handle theResource);
// Makes a resource handle an ordinary handle that the caller owns.
void DetachResource(Handle theResource);

// Entry `index` (1-based) of 'STR#' resource `strListID`, searched like
// GetResource; the empty string when the list or the entry is missing.
void GetIndString(Str255 theString, int16_t strListID, int16_t index);
