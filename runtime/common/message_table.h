// The message table: every user-visible text of the system and a few locale
// settings, loaded from the resource "ob_boot_dynamic.msg" of the archive
// appended to the module's file before any other initialiser of the system
// runs; a module without a valid table aborts at load. Also: the symbolic
// names of seventeen messages, and the module's own file path.
#pragma once

#include <cstddef>
#include <string>

constexpr unsigned kMessageCount = 2883;
constexpr const char* kMessageResourceName = "ob_boot_dynamic.msg";

// The text of message id: UTF-16, NUL-terminated, living until the module is
// unloaded. An id out of range, a text that lay outside the table's data or
// a UTF-16 text at an odd offset gives the empty text.
const char16_t* message_text(unsigned id);
// The same text taken as 8-bit text (the code-page names, the plural rule,
// the locale name, the font encodings and a few product texts).
const char* message_text_8bit(unsigned id);

// Loads a message file through the resource-open hook into table (count
// entries), allocating the text buffer (owned by the caller, freed with
// delete[]; null when nothing was allocated). The buffer ends with zero
// bytes after the data, so that every text ends inside it; an offset that
// does not lie inside the data makes its entry point at a static empty text.
// True when the whole table was read and holds exactly count messages.
bool load_message_table(const char* name, const char** table, unsigned count, char*& buffer,
                        std::size_t& data_size);

// The loaded text of the message with that symbolic name ("TEXT_EXIT" and
// so on, exact case), or null.
const char16_t* find_text_by_name(const char* name);

// The module's file path (8-bit, backslashes as separators); empty when it
// cannot be found. Computed on first use.
const char* get_module_path();
// The module path in UTF-16, bytes from 0x80 up mapped to U+F880..U+F8FF.
const char16_t* get_module_path_wide();
// The module path as UTF-16, each byte zero-extended (at most 512 units).
std::u16string module_path_string();

// The two UTF-16 forms of a path (exposed for tests): bytes from 0x80 up
// mapped to U+F880..U+F8FF (private) or zero-extended (at most 512 units).
std::u16string module_path_private_wide(const char* path);
std::u16string module_path_zero_extended(const char* path);

// How the path is composed from the module's load name and the host
// program's path (exposed for tests): a load name that starts with a drive
// ("X:") or is absolute ("/" or "\\" first) is kept as it is; otherwise the
// host program's directory (up to and including its last "\\", "/" or ":")
// comes first when the whole stays below 513 bytes, else the directory
// alone. Every "/" becomes "\\". At most 511 bytes of either input count.
std::string compose_module_path(const char* load_name, const char* host_path);
