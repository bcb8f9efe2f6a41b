// The resource library: files of the ZIP archive appended to a module file,
// and the loader of named strings.
//
// Archive paths are UTF-16 texts naming a file of the host: each unit below
// U+0100 is one byte of the 8-bit path, units U+F880 to U+F8FF stand for the
// bytes 0x80 to 0xFF, "\" separates like "/"; any other unit makes the path
// name no file. The empty path names the module that holds this library. The
// archive is found from the end-of-central-directory record at the end of the
// file, so a plain ZIP file and a ZIP archive appended to other data (the
// module's code) both work; the two open calls behave alike.
//
// Handles are 32-bit values, 0 meaning none. Every call is safe from any
// thread; one handle is used by one thread at a time. Every function answers
// true for success unless stated otherwise. Nothing reads past the archive's
// data: a file without an archive, a truncated or corrupt archive, a missing
// entry or a damaged one is a failure (an open that leaves the handle 0, or a
// call that answers false with an error), never a crash.
#pragma once

#include <cstddef>
#include <cstdint>

using ResourceHandle = uint32_t;

// The size of the buffer that `GetResourceFileErrorApi` fills.
constexpr size_t kResourceErrorBufferSize = 4096;

// Opens the archive entry `name` (8-bit; "\" separates like "/"; the exact
// name is looked for first, then one equal without regard to ASCII case).
// `dataFile` is a handle of `InitResourceDataFileApi` or 0. `*handle` is left
// 0 when the entry cannot be opened (no file, no archive, a truncated or
// corrupt archive, no such entry, a directory entry, an encrypted entry, or
// an entry whose sizes do not fit the archive).
bool OpenResourceFileExtApi(ResourceHandle* handle, const char16_t* archivePath, const char* name,
                            ResourceHandle dataFile);
bool OpenResourceFileZipApi(ResourceHandle* handle, const char16_t* archivePath, const char* name,
                            ResourceHandle dataFile);

void CloseResourceFileApi(ResourceHandle handle);

// Back to the first byte of the entry.
bool RewindResourceFileApi(ResourceHandle handle);

// The entry's uncompressed size.
bool SizeResourceFileApi(ResourceHandle handle, uint64_t* size);

// Reads up to `count` bytes at `buffer`; `*done` receives the number read
// (fewer than asked only at the end of the entry). False on a read error and
// on an entry whose data is damaged (checked when its end is reached); the
// file then keeps that error and later reads fail too.
bool ReadResourceFileApi(ResourceHandle handle, void* buffer, uint32_t count, uint32_t* done);

// When the file holds an error: writes it in the serialized error form into
// `buffer` (kResourceErrorBufferSize bytes) and answers true. `reserved` is 0.
bool GetResourceFileErrorApi(ResourceHandle handle, void* buffer, uint32_t reserved);

// A data file: the library's cache of opened archives. Opens that name the
// same data file share the parsed archive instead of reading its directory
// again; an archive whose file changed is read afresh. Open files keep their
// archive after the data file is closed.
ResourceHandle InitResourceDataFileApi();
void CloseResourceDataFileApi(ResourceHandle dataFile);

// The string loader: reads the markup resource `markupName` (binary markup)
// from the archive and keeps the texts of the "string" children of its root
// element by their "name" attribute (the first of a name wins; a string's
// text is its own text runs joined). `*loader` always receives a handle;
// `ValidResourceLoaderApi` tells whether it could read the resource.
void CreateResourceLoaderApi(ResourceHandle* loader, const char16_t* archivePath, const char* markupName,
                             ResourceHandle dataFile);
bool ValidResourceLoaderApi(ResourceHandle loader);
// The named string's UTF-16 text (NUL-terminated, alive until the loader is
// freed), or null.
const char16_t* StringResourceLoaderApi(ResourceHandle loader, const char* name);
// The number of named strings the loader holds (0 for an invalid loader).
uint32_t CommonStringResourceLoaderApi(ResourceHandle loader);
void FreeResourceLoaderApi(ResourceHandle loader);
