/*
 * Tests the two passwords of the boot menu. The entry password comes from a file on a temporary
 * disk: its lines are encoded with the runtime's own encoder, read back, and then used by the
 * check, which asks a scripted prompt. A missing or empty file means that no password is set,
 * while a damaged one or one that won't open refuses entry. The startup password is passed in as
 * encoded text and is asked for until it is right. Wiping a text from memory is tested as well.
 */
#include "bootmenu/passwords.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/bootmenu/password_disk.h"

using Processor::String;

namespace {

String encoded(const char16_t* text) {
    String out;
    EXPECT_TRUE(EncodeText(out, String(text)));
    return out;
}

// Takes the length from the string instead of looking for a NUL, so the comparison covers every
// stored unit.
std::u16string units(const String& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

class PasswordDisk : public ::testing::Test, protected kvtest::PasswordDiskFixture {
protected:
    // The assertions in makeDisk count as failures of the set-up, and the test's body does not run
    // after one.
    void SetUp() override { makeDisk(); }
    void TearDown() override { removeDisk(); }
};

// A prompt that answers as told and records what it was shown.
struct ScriptedEntryPrompt : EntryPasswordPrompt {
    bool accept = true;
    std::u16string typedText;
    bool answerWithSecret = false; // presses the button and gives `secretAnswer`
    std::u16string secretAnswer;
    int asked = 0, denied = 0;
    bool sawFactoryArea = false, sawSecretQuestion = false;

    // The typed text is handed over even when the prompt is cancelled, so the check has to go by
    // the return value. The secret answer is compared by the file object itself, and just when the
    // script says that the button was pressed.
    bool askPassword(bool factoryArea, const EntryPasswordFile& file, String& typed,
                     bool& secretQuestionUsed) override {
        ++asked;
        sawFactoryArea = factoryArea;
        sawSecretQuestion = file.offersSecretQuestion();
        typed = String(typedText.c_str());
        secretQuestionUsed = answerWithSecret && file.answerMatches(String(secretAnswer.c_str()));
        return accept;
    }
    void showAccessDenied() override { ++denied; }
};

// The three lines are password, question and answer. A bad first line damages the whole file,
// whereas a missing or undecodable second or third line merely takes away the secret question,
// which needs both.
TEST_F(PasswordDisk, LinesOfTheEntryPasswordFile) {
    const std::u16string pw = units(encoded(u"geheim")), q = units(encoded(u"Pet?")),
                         a = units(encoded(u"Rex"));
    struct Case {
        std::u16string content;
        EntryPasswordFile::Status status;
        std::u16string password, question, answer;
        bool secret;
    } cases[] = {
        {pw + u"\n" + q + u"\n" + a, EntryPasswordFile::kSet, u"geheim", u"Pet?", u"Rex", true},
        // One line: the question and its answer are missing, not the password.
        {pw, EntryPasswordFile::kSet, u"geheim", u"", u"", false},
        {pw + u"\n" + q, EntryPasswordFile::kSet, u"geheim", u"Pet?", u"", false},
        {pw + u"\n\n" + a, EntryPasswordFile::kSet, u"geheim", u"", u"Rex", false},
        // Line 3 runs to the end: a further line end spoils its decoding.
        {pw + u"\n" + q + u"\n" + a + u"\n", EntryPasswordFile::kSet, u"geheim", u"Pet?", u"", false},
        // U+000D stays part of the line.
        {pw + u"\r\n" + q + u"\n" + a, EntryPasswordFile::kDamaged, u"", u"", u"", false},
        {u"not encoded\n" + q + u"\n" + a, EntryPasswordFile::kDamaged, u"", u"", u"", false},
        {u"\n" + q + u"\n" + a, EntryPasswordFile::kDamaged, u"", u"", u"", false},
        {u"\uFEFF" + pw, EntryPasswordFile::kDamaged, u"", u"", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content.begin(), c.content.end()));
        putPasswordFile(c.content);
        // A new object for each case, so nothing read from the previous file can help the next one
        // pass.
        EntryPasswordFile file;
        file.read(*disk_);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(units(file.password), c.password);
        EXPECT_EQ(units(file.question), c.question);
        EXPECT_EQ(units(file.answer), c.answer);
        EXPECT_EQ(file.offersSecretQuestion(), c.secret);
        EXPECT_EQ(units(readPasswordFileLine(1, *disk_)), c.password);
        EXPECT_EQ(units(readPasswordFileLine(2, *disk_)), c.question);
        EXPECT_EQ(units(readPasswordFileLine(3, *disk_)), c.answer);
    }
}

// One object is read again and again, so each read must replace the status and texts of the one
// before.
TEST_F(PasswordDisk, MissingEmptyOddAndOversizedFiles) {
    EntryPasswordFile file;
    file.read(*disk_);
    EXPECT_EQ(file.status, EntryPasswordFile::kNone);
    putBytes("7E2F05~1", "");
    file.read(*disk_);
    EXPECT_EQ(file.status, EntryPasswordFile::kNone);
    EXPECT_TRUE(readPasswordFileLine(1, *disk_).IsEmpty());

    // A stray last byte is no code unit.
    putPasswordFile(units(encoded(u"pw")));
    std::ofstream(root_ + "/7E2F05~1", std::ios::binary | std::ios::app) << 'x';
    file.read(*disk_);
    EXPECT_EQ(file.status, EntryPasswordFile::kSet);
    EXPECT_EQ(units(file.password), u"pw");
    putBytes("7E2F05~1", "x"); // not empty, but no line to decode
    file.read(*disk_);
    EXPECT_EQ(file.status, EntryPasswordFile::kDamaged);

    // Each unit takes two bytes, so the filler brings the file up to the limit and the first line
    // with its line end takes it over. The password "pw" would decode, but the size alone makes
    // the file damaged.
    putPasswordFile(units(encoded(u"pw")) + u"\n" + std::u16string(kEntryPasswordFileLimit / 2, u'A'));
    file.read(*disk_);
    EXPECT_EQ(file.status, EntryPasswordFile::kDamaged);
    EXPECT_TRUE(file.password.IsEmpty());
}

TEST_F(PasswordDisk, EntryCheck) {
    // With no file on the disk, entry is allowed without a question or a message.
    ScriptedEntryPrompt none;
    EXPECT_TRUE(checkEntryPassword(none, *disk_));
    EXPECT_EQ(none.asked + none.denied, 0);

    putPasswordFile(units(encoded(u"geheim")) + u"\n" + units(encoded(u"Pet?")) + u"\n" +
                    units(encoded(u"Rex")));
    struct Case {
        bool accept;
        std::u16string typed;
        bool secret;
        std::u16string answer;
        bool allowed;
        int denied;
    } cases[] = {
        {true, u"geheim", false, u"", true, 0},
        {true, u"Geheim", false, u"", false, 1},
        {true, u"", false, u"", false, 1},
        {false, u"geheim", false, u"", false, 0}, // cancelled: no message
        {true, u"", true, u"Rex", true, 0},       // the answer stands in for the password
        {true, u"", true, u"rex", false, 1},
    };
    for (const Case& c : cases) {
        // A cancelled prompt and a wrong password both refuse, but just the wrong one shows the
        // message. The password and the secret answer are both compared with regard to case.
        ScriptedEntryPrompt p;
        p.accept = c.accept;
        p.typedText = c.typed;
        p.answerWithSecret = c.secret;
        p.secretAnswer = c.answer;
        EXPECT_EQ(checkEntryPassword(p, *disk_), c.allowed);
        EXPECT_EQ(p.asked, 1);
        EXPECT_EQ(p.denied, c.denied);
        EXPECT_TRUE(p.sawSecretQuestion);
        EXPECT_FALSE(p.sawFactoryArea);
    }

    // The marker file is empty: its being there is enough to change what the prompt is told. The
    // password is still asked for.
    putBytes("7BD613~1", "");
    ScriptedEntryPrompt marked;
    marked.typedText = u"geheim";
    EXPECT_TRUE(checkEntryPassword(marked, *disk_));
    EXPECT_TRUE(marked.sawFactoryArea);

    // Without a question the answer path lets no one in.
    putPasswordFile(units(encoded(u"geheim")));
    // The scripted answer is empty, and so is the answer of a file with one line. Two empty texts
    // must not count as a match.
    ScriptedEntryPrompt noQuestion;
    noQuestion.answerWithSecret = true;
    EXPECT_FALSE(checkEntryPassword(noQuestion, *disk_));
    EXPECT_FALSE(noQuestion.sawSecretQuestion);

    // A damaged file refuses without asking.
    putPasswordFile(u"damaged");
    ScriptedEntryPrompt damaged;
    damaged.typedText = u"geheim";
    EXPECT_FALSE(checkEntryPassword(damaged, *disk_));
    EXPECT_EQ(damaged.asked, 0);
    EXPECT_EQ(damaged.denied, 1);
}

TEST_F(PasswordDisk, AFileThatWontOpenRefusesWithoutAsking) {
    // A good password file elsewhere, reached through a link; a directory;
    // a pipe: each stands where the password file belongs and none opens.
    const std::string file = root_ + "/7E2F05~1";
    putPasswordFile(units(encoded(u"geheim")));
    // The moved file holds a valid password, so a link that was followed would lead to a prompt,
    // and the count of questions below would show it.
    ASSERT_EQ(rename(file.c_str(), (root_ + "/good").c_str()), 0);
    const std::function<bool()> makers[] = {
        [&] { return symlink((root_ + "/good").c_str(), file.c_str()) == 0; },
        [&] { return mkdir(file.c_str(), 0700) == 0; },
        [&] { return mkfifo(file.c_str(), 0600) == 0; },
    };
    for (const auto& make : makers) {
        // The previous case may have left a link or a directory under this name, and each maker
        // needs the name to be free.
        system(("rm -rf '" + file + "'").c_str());
        ASSERT_TRUE(make());
        // Makes sure that the case really is one where opening fails; otherwise the refusal below
        // could have another cause.
        ASSERT_EQ(disk_->open(kEntryPasswordFileName), nullptr);
        ScriptedEntryPrompt prompt;
        prompt.typedText = u"geheim";
        // This is where it differs from a missing file, which lets the user in: something that
        // stands there but can't be read has to refuse.
        EXPECT_FALSE(checkEntryPassword(prompt, *disk_));
        EXPECT_EQ(prompt.asked, 0);
        EXPECT_EQ(prompt.denied, 1);
        EXPECT_TRUE(readPasswordFileLine(1, *disk_).IsEmpty());
    }
}

TEST(PasswordText, WipeClearsTheStorage) {
    // Long enough to need storage outside the object, so the pointer taken next leads to memory
    // that can be looked at again after the wipe.
    String text(u"a long secret that lives on the heap, not inside the object");
    const char16_t* storage = text.getBuffer();
    // Taken before the wipe, which sets the length to 0; the loop below would otherwise check
    // nothing.
    int32_t length = text.length();
    wipeText(text);
    EXPECT_TRUE(text.IsEmpty());
    // Asks for no more than the present capacity, so no new storage is needed and the old units
    // can be inspected.
    const char16_t* after = text.getBuffer(text.getCapacity());
    ASSERT_EQ(after, storage); // the same storage, now zeros
    for (int32_t i = 0; i < length; ++i)
        EXPECT_EQ(after[i], 0);
    // Ends the direct access opened by getBuffer and leaves the string empty.
    text.releaseBuffer(0);
}

// The entries of answers and cancels belong together by index, so both lists need the same length.
struct ScriptedStartupPrompt : StartupPasswordPrompt {
    std::vector<std::u16string> answers; // "" with cancel = true: cancelled
    std::vector<bool> cancels;
    size_t next = 0;
    int powerOffs = 0;
    bool askPassword(String& typed) override {
        size_t i = next++;
        // The caller repeats until the password is right, so running out of answers must end the
        // test by an exception instead of looping for ever.
        if (i >= answers.size())
            throw std::runtime_error("asked once too often");
        typed = String(answers[i].c_str());
        return !cancels[i];
    }
    void powerOff() override { ++powerOffs; }
};

TEST(StartupPassword, AsksUntilTheRightPassword) {
    String stored = encoded(u"start");
    // The first argument is plain text and the second is the encoded form. Case matters, and an
    // empty text or a missing stored password never matches here.
    EXPECT_TRUE(startupPasswordMatches(String(u"start"), units(stored).c_str()));
    EXPECT_FALSE(startupPasswordMatches(String(u"Start"), units(stored).c_str()));
    EXPECT_FALSE(startupPasswordMatches(String(), units(stored).c_str()));
    EXPECT_FALSE(startupPasswordMatches(String(u"start"), nullptr));

    ScriptedStartupPrompt p;
    // A wrong password is simply asked for again. The cancelled prompt calls powerOff, which
    // returns in this script, so a third question follows and "start" ends the loop: three
    // questions, one power-off.
    p.answers = {u"wrong", u"", u"start"};
    p.cancels = {false, true, false};
    checkStartupPassword(p, units(stored).c_str());
    EXPECT_EQ(p.next, 3u);
    EXPECT_EQ(p.powerOffs, 1);

    // No password: no prompt. The module's resources hold none.
    ScriptedStartupPrompt silent;
    checkStartupPassword(silent, u"");
    // Without the second argument the stored password is the module's own, the one
    // hasStartupPassword reports on.
    checkStartupPassword(silent);
    EXPECT_FALSE(hasStartupPassword());
    EXPECT_EQ(silent.next, 0u);
}

} // namespace
