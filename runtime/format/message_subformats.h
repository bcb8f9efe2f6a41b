// The message formatter's subformats (one per keyword) and what they share
// with the pattern compiler.
#pragma once

#include "runtime/format/message_format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Processor {

// Switches a literal mode on and off in patterns.
constexpr char16_t kLiteralMark = 0xF800;

// The text a formatter writes: units kept in the buffer's own block (on the
// heap once they outgrow it). With a target string, they are moved to its
// end before a subformat appends to that string, and when Flush is called;
// without one, such a subformat appends to a string of its own, which is
// then copied in.
class MessageBuffer {
public:
    explicit MessageBuffer(String* target) : target_(target) {}
    MessageBuffer(const MessageBuffer&) = delete;
    MessageBuffer& operator=(const MessageBuffer&) = delete;

    void Append(const char16_t* text, int32_t count) {
        if (count <= 0)
            return;
        if (static_cast<size_t>(count) > capacity_ - length_)
            Grow(static_cast<size_t>(count));
        std::memcpy(data_ + length_, text, sizeof(char16_t) * static_cast<size_t>(count));
        length_ += static_cast<size_t>(count);
    }
    // A bogus text appends nothing.
    void Append(const String& text) { Append(text.getBuffer(), text.length()); }
    void Append(char16_t unit) { Append(&unit, 1); }
    // Runs a subformat that appends to a string.
    void Run(SubformatBase& format, const Variant& value, const MessageField& field);
    // Moves the units into the target.
    void Flush();

    const char16_t* Data() const { return data_; }
    int32_t Length() const { return static_cast<int32_t>(length_); }

private:
    void Grow(size_t count);

    static constexpr size_t kOwnUnits = 256;
    String* target_;
    char16_t* data_ = own_;
    size_t length_ = 0;
    size_t capacity_ = kOwnUnits;
    std::unique_ptr<char16_t[]> heap_;
    char16_t own_[kOwnUnits];
};

// A subformat that writes its commonest values straight into the
// formatter's buffer.
class DirectSubformat : public SubformatBase {
public:
    // Appends what Format would append and answers true, or answers false
    // having written nothing when the value takes Format's way.
    virtual bool Append(const Variant& value, const MessageField& field, MessageBuffer& out) = 0;
};

// atoi of the 32-bit C library over the 8-bit copy of a part.
int32_t PartNumber(const String& part);

// Registers the subformats of every keyword, in the order listed in
// message_format.h.
void RegisterStandardSubformats(MessageFormatImpl& format);

// The rendering of a field without a keyword (by the argument's type).
std::unique_ptr<DirectSubformat> NewDefaultSubformat();

} // namespace Processor
