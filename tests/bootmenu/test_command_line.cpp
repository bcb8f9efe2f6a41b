/*
 * Tests how the command line in the loader's record is edited. Beginning an edit returns the text
 * to show, and the first time it puts "quiet" into the record in place of the loader's text.
 * Accepting stores the new text and marks the record as edited. The "first time" state is a flag
 * passed in by the caller, so it carries over from one record to the next.
 */
#include "bootmenu/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using FX::FXWString;

namespace {

// Adds no NUL of its own: a shorter line ends at the zeroed rest of the field, and one of 256
// characters fills it completely.
HostBootMenuBlock loaderRecord(const std::string& line, uint8_t flags) {
    HostBootMenuBlock record{};
    record.flags = flags;
    std::memcpy(record.commandLine, line.data(), std::min(line.size(), sizeof record.commandLine));
    return record;
}

TEST(CommandLine, FirstOpeningStartsFromQuietAndAcceptedLinesStay) {
    EXPECT_TRUE(firstCommandLineEdit()) << "set when the module is loaded";

    bool first = true;
    HostBootMenuBlock record = loaderRecord("root=/dev/sda1 splash", kHostFlagNoContinue);
    EXPECT_EQ(beginCommandLineEdit(&record, first).toStdUTF8(), "quiet");
    EXPECT_FALSE(first);
    // Cancelled: "quiet" stays in the record, the flags stay the loader's.
    EXPECT_EQ(readHostCommandLine(record), "quiet");
    EXPECT_EQ(record.flags, kHostFlagNoContinue);
    EXPECT_EQ(beginCommandLineEdit(&record, first).toStdUTF8(), "quiet");

    acceptCommandLine(&record, FXWString(u"quiet nomodeset"));
    // The flags are compared as a whole, so the loader's kHostFlagNoContinue must be gone after
    // accepting, not merely joined by the new flag.
    EXPECT_EQ(record.flags, kHostFlagCommandLineEdited);
    EXPECT_EQ(beginCommandLineEdit(&record, first).toStdUTF8(), "quiet nomodeset");

    // Without a record the first opening is used up all the same.
    first = true;
    EXPECT_EQ(beginCommandLineEdit(nullptr, first).toStdUTF8(), "");
    EXPECT_FALSE(first);
    acceptCommandLine(nullptr, FXWString(u"ignored"));
    HostBootMenuBlock later = loaderRecord("from the loader", 0);
    EXPECT_EQ(beginCommandLineEdit(&later, first).toStdUTF8(), "from the loader");

    // A loader's line that fills the field without a NUL is read to its end.
    HostBootMenuBlock full = loaderRecord(std::string(256, 'x'), 0);
    EXPECT_EQ(beginCommandLineEdit(&full, first).length(), 256);
}

TEST(CommandLine, AcceptedLineFitsTheFieldWithItsNul) {
    // With the two characters added below this makes 256 units. The cut to 255 drops the "b" and
    // keeps the accented letter, stored as the single byte E9.
    const std::u16string a254(254, u'a');
    struct Case {
        std::u16string text;
        std::string stored;
    } cases[] = {
        {u"", ""},
        {std::u16string(255, u'a'), std::string(255, 'a')},
        {std::u16string(256, u'a'), std::string(255, 'a')},
        {std::u16string(1000, u'b'), std::string(255, 'b')},
        {a254 + u"\u00E9b", std::string(254, 'a') + "\xE9"},
    };
    for (const Case& c : cases) {
        // The field starts out full of "z", so a missing NUL would show as old text behind the new
        // line.
        HostBootMenuBlock record = loaderRecord(std::string(256, 'z'), kHostFlagNoContinue);
        acceptCommandLine(&record, FXWString(c.text));
        EXPECT_EQ(readHostCommandLine(record), c.stored);
        EXPECT_EQ(record.commandLine[c.stored.size()], '\0');
        EXPECT_EQ(record.flags, kHostFlagCommandLineEdited);
    }
}

} // namespace
