/*
 * Loads and saves the program's settings as a text file of bracketed sections and key=value lines,
 * at a path derived from the module's path. read() parses the lines into one string dictionary per
 * section, and write() puts the marked entries back. The enquote and dequote functions are two
 * halves of one format and must change together. During a save a uni_file carries the open output
 * and its first error, and closeFile has to come last, since it releases the file and decides
 * whether the output is kept or discarded.
 */
#include "runtime/common/settings_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/common/message_table.h"

namespace FX {

namespace {

// The longest line the reader keeps; longer lines are dropped whole.
constexpr size_t kMaxLine = 65536;
constexpr FXint kLineBuffer = 2000;

// An input file over a file of the boot disk.
class disk_input : public i_file {
public:
    explicit disk_input(OSFile* file) : file_(file) {}
    // The adapter closes the disk file when it is destroyed, so deleting file.in in closeFile is
    // what ends a read.
    ~disk_input() override {
        if (file_)
            file_->close();
    }
    void read(void* buffer, uint32_t n, uint32_t& count) override {
        count = 0;
        if (!good())
            return;
        uint32_t done = 0;
        bool ok = file_->read(buffer, n, done);
        count = done;
        if (!ok)
            set_error(Common::Error(FXKRegistry::kDiskFullFirstId, FXKRegistry::kDiskFullSecondId,
                                    file_->error() ? file_->error() : kOSFileErrorRead));
    }

private:
    OSFile* file_;
};

// 8-bit form of a path of the module (bytes from 0x80 up travel as
// U+F880..U+F8FF in its wide form).
std::string narrowPath(const FXWString& path) {
    std::string out;
    out.reserve(size_t(path.length()));
    for (FXint i = 0; i < path.length(); ++i) {
        // A unit from U+F880 to U+F8FF gives its byte back when 0xF800 is subtracted, so U+F8E4
        // becomes 0xE4. Units below 0x100 are taken as they are, and one that fits neither range
        // becomes '?'.
        char16_t u = path.at(i);
        if (u < 0x100)
            out += char(u);
        else if (u >= 0xF880 && u <= 0xF8FF)
            out += char(u - 0xF800);
        else
            out += '?';
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

bool needsQuotes(const char* text) {
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x7f || c < 0x20 || c == '"' || c == '\'' || c == '\\')
            return true;
        // The reader trims blanks around a value, so a space calls for quotes only at either end:
        // "a b" may stay plain, but " a" would lose its space.
        if (c == ' ' && (p == text || p[1] == '\0'))
            return true;
    }
    return false;
}

// A key is quoted like a value when it needs it, and also when the reader
// would otherwise end it early or take its line for something else.
bool keyNeedsQuotes(const char* key) {
    if (*key == '\0' || *key == '#' || *key == ';' || *key == '[')
        return true;
    // An unquoted key ends at the first '=' or blank. For the line a b=1 the reader would take a
    // as the key, find b where it expects '=' and ignore the line.
    for (const char* p = key; *p; ++p)
        if (*p == '=' || isBlank(*p))
            return true;
    return needsQuotes(key);
}

// The position just past the closing quote of the quoted text that starts
// at `start`, or npos when it is not closed.
size_t quotedEnd(const std::string& text, size_t start, size_t end) {
    for (size_t i = start + 1; i < end; ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string enquoteSettingsValue(const char* value) {
    if (!value)
        return std::string();
    if (!needsQuotes(value))
        return std::string(value);
    std::string out("\"");
    for (const char* p = value; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\'':
            out += "\\'";
            break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                // Two digits are written even for small bytes, because the reader takes up to two:
                // byte 0x01 followed by the character 2 becomes \x012 and reads back as the same
                // pair. The array holds the backslash, the x, both digits and the terminator.
                char hex[5];
                snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string enquoteSettingsKey(const char* key) {
    if (!key)
        return std::string();
    if (!keyNeedsQuotes(key))
        return std::string(key);
    std::string quoted = enquoteSettingsValue(key);
    // A key such as a=b needs quotes only by the key rules, so enquoteSettingsValue returns it
    // plain and the quotes are added here. Nothing has to be escaped then, since a quote or
    // backslash in the key would have made that function quote it.
    return quoted.empty() || quoted[0] != '"' ? "\"" + quoted + "\"" : quoted;
}

std::string dequoteSettingsValue(const std::string& text) {
    if (text.empty() || text[0] != '"')
        return text;
    std::string out;
    size_t i = 1;
    // Decoding stops at the first unescaped quote and ignores what follows; without a closing
    // quote it runs to the end of the text. A backslash that is the very last character is kept.
    while (i < text.size() && text[i] != '"') {
        char c = text[i++];
        if (c != '\\' || i >= text.size()) {
            out += c;
            continue;
        }
        char e = text[i++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'x': {
            int v = 0, digits = 0;
            while (digits < 2 && i < text.size() && hexValue(text[i]) >= 0)
                v = v * 16 + hexValue(text[i++]), ++digits;
            if (digits)
                out += char(v);
            else
                out += 'x';
            break;
        }
        default:
            out += e;
            break; // \\ \" \' and anything else: the character itself
        }
    }
    return out;
}

FXWString settingsDiskName(const FXWString& path) {
    // Only one ASCII letter before the colon counts as a drive, so C:\a.ini becomes \a.ini. The
    // test against 0x80 must precede isalpha, which is defined only for unsigned char values and
    // EOF.
    if (path.length() >= 2 && path.at(1) == u':' && path.at(0) < 0x80 && isalpha(int(path.at(0))))
        return path.mid(2);
    return path;
}

FXKRegistry::FXKRegistry(const FXWString& application, const FXWString& vendor)
    : FXRegistry(application.toUTF8(), vendor.toUTF8()) {}

FXKRegistry::~FXKRegistry() {}

FXWString FXKRegistry::fileName() const {
    FXWString path(get_module_path_wide());
    return path.before(u'.', -1) + FXWString(u".ini");
}

// Entries from the file are marked because unparseFile skips unmarked ones; without the mark they
// would be missing from the file after the next write().
bool FXKRegistry::read() { return parseFile(fileName(), true); }

bool FXKRegistry::write() {
    bool ok = unparseFile(fileName());
    // The modified state is cleared only after a successful save, so a failed one leaves the
    // settings still due to be written.
    if (ok)
        setModified(false);
    return ok;
}

FXKRegistry::uni_file* FXKRegistry::openFileForRead(uni_file& file, const FXWString& name) {
    OSFile* f = OSFiles().open(narrowPath(settingsDiskName(name)).c_str(), 0);
    if (!f)
        return nullptr;
    file.in = new disk_input(f);
    return &file;
}

FXKRegistry::uni_file* FXKRegistry::openFileForWrite(uni_file& file, const FXWString& name) {
    file.out = OSFiles().create(narrowPath(settingsDiskName(name)).c_str(), 0, 0);
    return file.out ? &file : nullptr;
}

// Reads one piece of a line, at most size - 1 characters and a terminator. True means that at
// least one byte was consumed, even if it was a carriage return or a NUL that left the piece
// empty, so callers must not take an empty piece for the end of the file.
bool FXKRegistry::readLine(char* buffer, FXint size, uni_file& file) {
    if (size <= 0 || !buffer)
        return false;
    FXint n = 0;
    bool any = false;
    while (file.in && n < size - 1) {
        char c;
        read_exact(*file.in, &c, 1);
        if (!file.in->good())
            break;
        any = true;
        if (c == '\r')
            continue;
        if (c == '\0')
            break; // a damaged line: the piece ends here, short and without its line feed
        buffer[n++] = c;
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return any;
}

void FXKRegistry::closeFile(uni_file& file, bool keep) {
    if (file.in) {
        delete file.in;
        file.in = nullptr;
    }
    if (file.out) {
        OSFile* out = file.out;
        file.out = nullptr;
        if (!keep) {
            out->discard();
        } else if (!out->close() && file.error.ok()) {
            file.error = Common::Error(kDiskFullFirstId, kDiskFullSecondId, kOSFileErrorWrite);
        }
    }
}

// After the first error further writes do nothing, so unparseFile can write everything and look at
// the error once at the end. A short write is reported as a full disk whatever the call returned;
// a failure with the full count uses the file's own code when there is one.
void FXKRegistry::checkedWrite(uni_file& file, const char* bytes, FXuint length) {
    if (!file.out || !file.error.ok())
        return;
    uint32_t done = 0;
    bool ok = file.out->write(bytes, length, done);
    if (done != length)
        file.error =
            Common::Error(kDiskFullFirstId, kDiskFullSecondId, kDiskFullCode, message_text(kDiskFullMessage));
    else if (!ok)
        file.error = Common::Error(kDiskFullFirstId, kDiskFullSecondId,
                                   file.out->error() ? file.out->error() : kOSFileErrorWrite);
}

void FXKRegistry::writeToFile(const char* text, uni_file& file) {
    if (text)
        checkedWrite(file, text, FXuint(strlen(text)));
}

void FXKRegistry::writeEmptyLine(uni_file& file) { checkedWrite(file, "\r\n", 2); }

bool FXKRegistry::parseFile(const FXWString& name, bool mark) {
    uni_file file;
    if (!openFileForRead(file, name))
        return false;
    char buffer[kLineBuffer];
    std::string line;
    // A line that is too long or holds a NUL byte is dropped whole; the
    // lines after it are read as usual.
    bool dropped = false;
    bool cut = false; // the last piece ended at a NUL byte (or at the end of the file)
    FXStringDict* group = nullptr;
    for (;;) {
        bool got = readLine(buffer, sizeof buffer, file);
        if (got) {
            const size_t length = strlen(buffer);
            const bool ended = length > 0 && buffer[length - 1] == '\n';
            if (cut)
                dropped = true; // more of the line came after a NUL byte
            // A piece that has no line feed and did not fill the buffer ended at a NUL or where
            // reading stopped. A full piece of 1999 characters simply continues: a line of 4500
            // arrives as 1999, 1999 and 502.
            cut = !ended && length + 1 < sizeof buffer;
            if (line.size() + length > kMaxLine)
                dropped = true;
            if (!dropped)
                line.append(buffer, length);
            // Pieces are collected until the line feed. When readLine returns false, control falls
            // through to the code below, so a last line without a line feed is still parsed.
            if (!ended)
                continue;
        }
        if (!line.empty() && !dropped) {
            size_t end = line.size();
            while (end > 0 && isBlank(line[end - 1]))
                --end;
            size_t p = 0;
            while (p < end && isBlank(line[p]))
                ++p;
            if (p < end && line[p] != '#' && line[p] != ';') {
                if (line[p] == '[') {
                    // A header with no closing bracket or with an empty name sets group to null,
                    // and the entries under it are ignored until the next valid header. Blanks
                    // inside the brackets belong to the name.
                    size_t close = line.find(']', p + 1);
                    group = (close != std::string::npos && close < end && close > p + 1)
                                ? insert(line.substr(p + 1, close - p - 1).c_str())
                                : nullptr;
                } else if (group) {
                    size_t k = p;
                    std::string key;
                    if (line[p] == '"') {
                        // A quoted key that is never closed leaves key empty, so the whole line is
                        // ignored.
                        k = quotedEnd(line, p, end);
                        if (k != std::string::npos)
                            key = dequoteSettingsValue(line.substr(p, k - p));
                        else
                            k = end;
                    } else {
                        while (k < end && line[k] != '=' && !isBlank(line[k]))
                            ++k;
                        key = line.substr(p, k - p);
                    }
                    while (k < end && isBlank(line[k]))
                        ++k;
                    if (!key.empty() && k < end && line[k] == '=') {
                        ++k;
                        while (k < end && isBlank(line[k]))
                            ++k;
                        group->replace(key.c_str(), dequoteSettingsValue(line.substr(k, end - k)).c_str(),
                                       mark);
                    }
                }
            }
        }
        line.clear();
        dropped = cut = false;
        if (!got)
            break;
    }
    closeFile(file, false);
    return true;
}

bool FXKRegistry::unparseFile(const FXWString& name) {
    uni_file file;
    if (!openFileForWrite(file, name)) {
        lastError_ = Common::Error(kDiskFullFirstId, kDiskFullSecondId, kOSFileErrorWrite);
        return false;
    }
    for (FXint s = first(); s < size(); s = next(s)) {
        FXStringDict* group = data(FXuint(s));
        if (!group)
            continue;
        // The header waits for the first marked entry, so a section without one leaves no trace in
        // the file.
        bool header = false;
        for (FXint e = group->first(); e < group->size(); e = group->next(e)) {
            if (!group->mark(FXuint(e)))
                continue;
            if (!header) {
                std::string line = std::string("[") + key(FXuint(s)) + "]";
                writeToFile(line.c_str(), file);
                writeEmptyLine(file);
                header = true;
            }
            std::string line = enquoteSettingsKey(group->key(FXuint(e))) + "=" +
                               enquoteSettingsValue(group->data(FXuint(e)));
            writeToFile(line.c_str(), file);
            writeEmptyLine(file);
        }
        if (header)
            writeEmptyLine(file);
    }
    // The keep argument is worked out from the write errors so far, but lastError_ is copied only
    // after closeFile, because closing the output can still add an error.
    closeFile(file, file.error.ok());
    lastError_ = file.error;
    return file.error.ok();
}

} // namespace FX
