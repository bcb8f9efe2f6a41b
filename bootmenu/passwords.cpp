#include "bootmenu/passwords.h"

#include <string.h>

#include <vector>

#include "runtime/common/resources.h"

using Processor::String;

namespace {

template <typename T>
void wipeVector(std::vector<T>& v) {
    if (!v.empty())
        explicit_bzero(v.data(), v.size() * sizeof(T));
    v.clear();
}

// The units [begin, end) of `units`, decoded; empty when the range is empty
// or does not decode. `decoded` tells whether decoding succeeded.
String decodeLine(const std::vector<char16_t>& units, size_t begin, size_t end, bool* decoded = nullptr) {
    String out;
    if (decoded)
        *decoded = false;
    if (begin >= end)
        return out;
    String line(units.data() + begin, int32_t(end - begin));
    if (DecodeStoredText(out, line)) {
        if (decoded)
            *decoded = true;
    } else {
        out.remove();
    }
    wipeText(line);
    return out;
}

// Reads the whole file as UTF-16 units. False when it exists but can't be
// opened or read whole (or is too large to be a password file); `empty`
// tells a missing or empty file.
bool readUnits(OSFileSystem& disk, std::vector<char16_t>& units, bool& empty) {
    units.clear();
    empty = true;
    OSFile* file = disk.open(kEntryPasswordFileName);
    if (file == nullptr) {
        // Something that won't open in its place (no permission, a link, a
        // directory) must not switch the protection off.
        int64_t size = -1;
        return !disk.exists(kEntryPasswordFileName, &size) || size == 0;
    }
    int64_t size = file->size();
    if (size == 0) {
        file->close();
        return true;
    }
    if (size < 0 || size > int64_t(kEntryPasswordFileLimit)) {
        file->close();
        return false;
    }
    empty = false;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    uint32_t done = 0;
    bool ok = file->read(bytes.data(), uint32_t(size), done) && done == uint32_t(size);
    file->close();
    if (ok) {
        units.resize(bytes.size() / 2); // a stray last byte is no unit
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    wipeVector(bytes);
    return ok;
}

} // namespace

void wipeText(String& text) {
    int32_t capacity = text.getCapacity();
    if (char16_t* units = text.getBuffer(capacity)) {
        explicit_bzero(units, size_t(text.getCapacity()) * sizeof(char16_t));
        text.releaseBuffer(0);
    }
    text.remove();
}

void EntryPasswordFile::clear() {
    status = kNone;
    wipeText(password);
    wipeText(question);
    wipeText(answer);
}

void EntryPasswordFile::read(OSFileSystem& disk) {
    clear();
    std::vector<char16_t> units;
    bool empty = true;
    if (!readUnits(disk, units, empty)) {
        status = kDamaged;
        return;
    }
    if (empty)
        return;
    const size_t end = units.size();
    size_t first = 0;
    while (first < end && units[first] != u'\n')
        ++first;
    bool decoded = false;
    password = decodeLine(units, 0, first, &decoded);
    status = decoded ? kSet : kDamaged;
    if (decoded && first < end) {
        size_t second = first + 1;
        while (second < end && units[second] != u'\n')
            ++second;
        question = decodeLine(units, first + 1, second);
        answer = decodeLine(units, second + 1, end); // later line ends belong to it
    }
    if (!decoded)
        wipeText(password);
    wipeVector(units);
}

String readPasswordFileLine(int n, OSFileSystem& disk) {
    EntryPasswordFile file;
    file.read(disk);
    String& line = n == 1 ? file.password : n == 2 ? file.question : file.answer;
    String out;
    if (n >= 1 && n <= 3)
        out = line; // a copy: the file's own texts are wiped on the way out
    return out;
}

bool isFactoryAreaMarked(OSFileSystem& disk) {
    OSFile* marker = disk.open(kFactoryAreaMarkerName);
    if (marker == nullptr)
        return false;
    marker->close();
    return true;
}

bool checkEntryPassword(EntryPasswordPrompt& prompt, OSFileSystem& disk) {
    EntryPasswordFile file;
    file.read(disk);
    if (file.status == EntryPasswordFile::kNone)
        return true;
    if (file.status == EntryPasswordFile::kDamaged) {
        prompt.showAccessDenied();
        return false;
    }
    String typed;
    bool secretQuestionUsed = false;
    if (!prompt.askPassword(isFactoryAreaMarked(disk), file, typed, secretQuestionUsed)) {
        wipeText(typed);
        return false;
    }
    bool allowed = (secretQuestionUsed && file.offersSecretQuestion()) || file.passwordMatches(typed);
    wipeText(typed);
    if (!allowed)
        prompt.showAccessDenied();
    return allowed;
}

bool hasStartupPassword(const char16_t* stored) { return stored != nullptr && stored[0] != 0; }

bool hasStartupPassword() { return hasStartupPassword(Common::GetResourceString("password")); }

bool startupPasswordMatches(const String& typed, const char16_t* stored) {
    if (!hasStartupPassword(stored))
        return false;
    String encoded;
    bool matches = EncodeText(encoded, typed) && encoded == String(stored);
    wipeText(encoded);
    return matches;
}

void checkStartupPassword(StartupPasswordPrompt& prompt, const char16_t* stored) {
    if (!hasStartupPassword(stored))
        return;
    for (;;) {
        String typed;
        if (prompt.askPassword(typed)) {
            bool matches = startupPasswordMatches(typed, stored);
            wipeText(typed);
            if (matches)
                return;
        } else {
            prompt.powerOff();
        }
    }
}

void checkStartupPassword(StartupPasswordPrompt& prompt) {
    checkStartupPassword(prompt, Common::GetResourceString("password"));
}
