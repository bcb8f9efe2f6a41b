// The boot menu's two passwords, without their dialogs.
//
// The start-up password is the named string "password" of the module's
// resources, held encoded; the typed text is encoded and compared, never the
// stored one decoded. The entry password lives in a hidden file in the root
// of the boot disk: UTF-16 little-endian text, lines ended by U+000A, each
// line encoded by the runtime's stored-text encoder:
//   1  the entry password
//   2  a secret question
//   3  the answer to it (to the end of the file)
// A missing second or third line is an empty line. Texts of passwords and
// answers are overwritten in memory once a check is done with them.
#pragma once

#include "platform/osfiles.h"
#include "runtime/processor/string.h"

// The entry-password file and the marker file that selects the protected
// area's notice (only whether it opens matters).
constexpr char kEntryPasswordFileName[] = "\\7E2F05~1";
constexpr char kFactoryAreaMarkerName[] = "\\7BD613~1";

// Files larger than this are not password files: refused as unreadable.
constexpr uint32_t kEntryPasswordFileLimit = 64 * 1024;

// Overwrites the text's storage with zeros and empties it.
void wipeText(Processor::String& text);

// The entry-password file, read and decoded once per check.
struct EntryPasswordFile {
    enum Status {
        kNone,    // no file, or an empty one: entries run without a password
        kSet,     // line 1 decoded
        kDamaged, // a file that can't be read or whose first line doesn't decode
    };
    Status status = kNone;
    Processor::String password; // decoded line 1
    Processor::String question; // decoded line 2; empty when missing or undecodable
    Processor::String answer;   // decoded line 3; likewise

    EntryPasswordFile() = default;
    EntryPasswordFile(const EntryPasswordFile&) = delete;
    EntryPasswordFile& operator=(const EntryPasswordFile&) = delete;
    ~EntryPasswordFile() { clear(); }

    // Reads `kEntryPasswordFileName` of `disk` anew (a changed file counts at
    // once); what was held before is wiped first.
    void read(OSFileSystem& disk);
    void clear();

    // The secret question is offered only when it and its answer are there.
    bool offersSecretQuestion() const { return status == kSet && !question.IsEmpty() && !answer.IsEmpty(); }
    bool passwordMatches(const Processor::String& typed) const { return status == kSet && typed == password; }
    bool answerMatches(const Processor::String& typed) const {
        return offersSecretQuestion() && typed == answer;
    }
};

// Line `n` (1, 2 or 3) of the entry-password file, decoded; empty when the
// file, the line or its decoding is missing.
Processor::String readPasswordFileLine(int n, OSFileSystem& disk = OSFiles());

// True when the marker file of the factory-installation area opens.
bool isFactoryAreaMarked(OSFileSystem& disk = OSFiles());

// What the entry check asks of its dialogs (the shell window supplies them).
class EntryPasswordPrompt {
public:
    virtual ~EntryPasswordPrompt() = default;
    // Runs the password prompt: the notice of the factory area when
    // `factoryArea`, else that of the backup area; the secret-question button
    // when `file.offersSecretQuestion()` (its answer is checked with
    // `file.answerMatches`). False when cancelled; else `typed` holds the field's
    // text and `secretQuestionUsed` tells whether the answer let the user in.
    virtual bool askPassword(bool factoryArea, const EntryPasswordFile& file, Processor::String& typed,
                             bool& secretQuestionUsed) = 0;
    // "The password is incorrect. Access denied."
    virtual void showAccessDenied() = 0;
};

// The entry check before an entry other than "continue" runs: true when it
// may run. No file (or an empty one): true without asking. A damaged file:
// access denied. Otherwise the prompt decides; a wrong password is denied.
bool checkEntryPassword(EntryPasswordPrompt& prompt, OSFileSystem& disk = OSFiles());

// The start-up password: `stored` is the encoded text (the named string
// "password" of the module's resources when not given).
bool hasStartupPassword(const char16_t* stored);
bool hasStartupPassword();
// True when `typed` encodes to `stored` (an empty `typed` never does).
bool startupPasswordMatches(const Processor::String& typed, const char16_t* stored);

class StartupPasswordPrompt {
public:
    virtual ~StartupPasswordPrompt() = default;
    // Runs the start-up prompt; false when cancelled, else `typed` is filled.
    virtual bool askPassword(Processor::String& typed) = 0;
    // Cancelled: the power-off command of the shell window. Returns when the
    // machine keeps running.
    virtual void powerOff() = 0;
};

// Returns once the stored start-up password was typed, at once when there is
// none. A wrong password asks again without a message; a cancel tries to
// switch off and asks again when the machine keeps running.
void checkStartupPassword(StartupPasswordPrompt& prompt, const char16_t* stored);
void checkStartupPassword(StartupPasswordPrompt& prompt);
