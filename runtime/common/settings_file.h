// FXKRegistry: the settings store kept in the settings file beside the
// module (the module path up to its last "." followed by ".ini").
//
// The store is the toolkit's registry (sections of key/value strings); the
// file is in the toolkit's registry format ("[section]" lines, "key=value"
// lines, values quoted with escapes where they need it), every line ended
// with "\r\n" when written; carriage returns are dropped when reading, so
// files with line feeds alone read the same. Lines up to 64 KiB are read
// whole; a longer line, or one holding a NUL byte, is dropped and the lines
// after it are read as usual. Keys that hold "=" or blanks are quoted like
// values, so every key reads back as written.
//
// The file is read and written through the boot disk's files (OSFiles). A
// write goes to a new file that replaces the old one only when it was
// written whole: a failed write leaves the old file as it was, reports its
// error and leaves the store marked modified.
#pragma once

#include <fox-1.6/fx.h>

#include "platform/osfiles.h"
#include "platform/toolkit/fxwstring.h"
#include "runtime/common/error.h"
#include "runtime/markup/file.h"

namespace FX {

class FXKRegistry : public FXRegistry {
public:
    // The error stored when fewer bytes were written than asked.
    static constexpr FXuint kDiskFullFirstId = 0x7ef132fe;
    static constexpr FXuint kDiskFullSecondId = 0xd18a9c75;
    static constexpr FXuint kDiskFullCode = 0x40004;
    static constexpr FXuint kDiskFullMessage = 1051; // "The disk is full."

    // The file of one read or write.
    struct uni_file {
        i_file* in = nullptr;  // reading: the opened file
        OSFile* out = nullptr; // writing: the created file
        Common::Error error;   // writing: the first failure
    };

    FXKRegistry(const FXWString& application, const FXWString& vendor);
    virtual ~FXKRegistry();

    // The settings file's name: the module path up to its last "." and ".ini".
    virtual FXWString fileName() const;

    // Reads the settings file into the store (entries read are kept when
    // written back). False when the file could not be opened.
    virtual bool read();
    // Writes the store to the settings file. True when the file was written
    // whole; then the modified flag is cleared. On failure the old file is
    // left as it was, the flag stays set and lastError() holds the reason.
    virtual bool write();
    const Common::Error& lastError() const { return lastError_; }

    bool parseFile(const FXWString& name, bool mark);
    bool unparseFile(const FXWString& name);

protected:
    // The file operations of the format.
    // Opens `name` for reading; null when it cannot be opened.
    virtual uni_file* openFileForRead(uni_file& file, const FXWString& name);
    // Creates `name` for writing; null when it cannot be made.
    virtual uni_file* openFileForWrite(uni_file& file, const FXWString& name);
    // Reads one line into `buffer` of `size` bytes, NUL-terminated: up to and
    // including a line feed, at most size - 1 bytes, carriage returns
    // dropped. A NUL byte of the file ends the piece (it is not kept). True
    // when at least one byte was read.
    virtual bool readLine(char* buffer, FXint size, uni_file& file);
    // Ends the use of the file. A written file is kept with `keep` (it then
    // replaces the old file; a failure to keep it is stored in the handle),
    // else dropped.
    virtual void closeFile(uni_file& file, bool keep);
    // A checked write of the text's bytes / of "\r\n".
    virtual void writeToFile(const char* text, uni_file& file);
    virtual void writeEmptyLine(uni_file& file);

    void checkedWrite(uni_file& file, const char* bytes, FXuint length);

private:
    Common::Error lastError_;
};

// The name handed to the boot disk's files for a settings path: a leading
// drive ("C:") is dropped, the rest is kept. (The boot disk is the drive.)
FXWString settingsDiskName(const FXWString& path);

// The registry format's value quoting (compatible with the toolkit's):
// quotes and escapes a value that needs it, and reads one back.
std::string enquoteSettingsValue(const char* value);
// A key quoted the same way when it holds "=", blanks or bytes that need
// escapes, or starts like a comment or a section; others stay as they are.
std::string enquoteSettingsKey(const char* key);
std::string dequoteSettingsValue(const std::string& text);

} // namespace FX
