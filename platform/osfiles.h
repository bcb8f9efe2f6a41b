// Files on the boot disk.
//
// Names are DOS names on the boot disk: "\" and "/" both separate, a leading
// separator names the disk's root (a name without one is taken from the root
// too: the disk has no current directory of its own), and each part matches
// a file or directory whose name is equal without regard to the case of ASCII
// letters, as on a FAT disk ("\7E2F05~1" finds the file "7E2F05~1"). A name
// that could leave the boot disk ("..", "." and other all-dot parts, a drive
// or any ":", control characters, empty parts, symbolic links on the way) is
// refused exactly like a missing file: the open answers null.
//
// The boot disk of the process (`OSFiles()`) is the directory that was
// current when the module was loaded.
#pragma once

#include <cstdint>
#include <string>

// Class-4 (files) error codes that file objects answer from `error()`.
enum : uint32_t {
    kOSFileErrorRead = 0x40001,
    kOSFileErrorWrite = 0x40003,
    kOSFileErrorDiskFull = 0x40004,
    kOSFileErrorSeek = 0x40005,
    kOSFileErrorUnsupported = 0x4000e,
};

enum class OSFileOrigin {
    Begin,
    Current,
    End
};

// One open file. Made by `OSFileSystem::open` (reading) or
// `OSFileSystem::create` (writing); ended by exactly one of the two release
// operations, which also free the object.
class OSFile {
public:
    // Reads up to `count` bytes; `done` receives the number read (less than
    // `count` at the end of the file). False on a read error (or on a file made
    // for writing), with `done` the bytes read before it.
    virtual bool read(void* buffer, uint32_t count, uint32_t& done) = 0;
    // Writes `count` bytes; `done` receives the number written. False when not
    // all were written (a full disk, an error, or a file opened for reading).
    virtual bool write(const void* buffer, uint32_t count, uint32_t& done) = 0;
    // Moves the read position; answers the new position, or -1 (the position
    // is then unchanged). Files made for writing cannot seek.
    virtual int64_t seek(int64_t offset, OSFileOrigin origin) = 0;
    // Size in bytes: of the file read, or of what was written so far.
    virtual int64_t size() = 0;
    // The class-4 code of the first failure, 0 while none occurred.
    virtual uint32_t error() const = 0;

    // Release 1: ends the use of the file and keeps it. A created file takes
    // its name only now, replacing any earlier file of that name as a whole;
    // until then the earlier file stays as it was. False when the file could
    // not be kept (then nothing of it remains). Frees the object.
    virtual bool close() = 0;
    // Release 2: ends the use of the file without keeping anything written:
    // a created file is dropped and an earlier file of its name stays as it
    // was. Frees the object.
    virtual void discard() = 0;

protected:
    virtual ~OSFile() = default;
};

// A boot disk: a directory of the host standing for the disk's root.
class OSFileSystem {
public:
    // `root`: the directory (it must exist; `valid` tells whether it did).
    explicit OSFileSystem(const std::string& root);
    ~OSFileSystem();
    OSFileSystem(const OSFileSystem&) = delete;
    OSFileSystem& operator=(const OSFileSystem&) = delete;

    bool valid() const { return root_ >= 0; }

    // Opens an existing regular file for reading; null when there is none or
    // the name is refused. `flags` is accepted for the callers' sake and has no
    // meaning on this disk.
    OSFile* open(const char* name, unsigned flags = 0);

    // Whether the name stands for anything on the disk, whether or not it can
    // be opened: a file that `open` refuses (no permission, a directory, a
    // symbolic link, a device) counts too. A refused name answers false, like
    // a missing one. `size`, when given, receives a regular file's size in
    // bytes and -1 for anything else (or when there is nothing).
    bool exists(const char* name, int64_t* size = nullptr);

    // Creates a file for writing in an existing directory of the disk; an
    // existing file of that name (matched without regard to case) is replaced
    // when the new one is closed. Null when the name is refused, the directory
    // is missing or the file cannot be made. `attributes` (the FAT attribute
    // bits) and `flags` have no meaning on this disk and are not used.
    OSFile* create(const char* name, unsigned attributes = 0, unsigned flags = 0);

private:
    int root_ = -1; // directory descriptor of the root
};

// The process's boot disk: the directory that was current when the module
// was loaded.
OSFileSystem& OSFiles();
