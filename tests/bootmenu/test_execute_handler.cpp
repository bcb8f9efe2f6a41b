// Executing an entry against the host's machine in-process: confirmation,
// the loader's index, power-off, the entry password and the close request.

#include "bootmenu/execute_handler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "appframe/message_box.h"
#include "bootmenu/loader_link.h"
#include "shell/shell_command.h"
#include "tests/host/machine_fixture.h"

using namespace FX;

namespace {

// The window's side, recorded.
struct FakeShell : ExecuteHost {
    ShellCommand* current = nullptr;
    // The defaults let an entry through, so a case sets just the answers that should stop it.
    FXuint answer = MESSAGEBOX_YES;
    bool passwordOk = true;
    int confirmations = 0, passwordChecks = 0, powerOffs = 0, closes = 0;
    FXWString asked;

    ShellCommand* currentEntry() override { return current; }
    FXuint askConfirmation(const FXWString& text) override {
        ++confirmations;
        asked = text;
        return answer;
    }
    bool checkItemPassword() override {
        ++passwordChecks;
        return passwordOk;
    }
    void powerOff() override {
        // Also switches the test machine off, so that a test can check the machine's ending and
        // not just the counter.
        ++powerOffs;
        powerOffMachine();
    }
    void closeMenu() override { ++closes; }
};

// Each test installs a machine, reads the loader's record from it and runs a handler with
// FakeShell as the window. Results are read from two places: the counters in the shell and the
// selection byte in the machine's memory.
class ExecuteHandler : public kvtest::MachineTest {
protected:
    // Installs a machine and reads its record as the shell window does.
    void loader(kvhost::MachineConfig config = kvhost::MachineConfig()) {
        install(std::move(config));
        address_ = readHostBootMenuBlock(&record_);
        // A failed assertion here leaves just this helper, not the test that called it.
        ASSERT_NE(address_, 0u);
        readHostEntryNames(names_, record_);
    }
    // The commands are held by pointer, so a returned reference stays valid when later calls make
    // the vector grow.
    ShellCommand& entry(const char* name, const char* confirmation = nullptr) {
        commands_.emplace_back(std::make_unique<ShellCommand>(name, FXuint(commands_.size() + 1)));
        ShellCommand& c = *commands_.back();
        c.setPropertyNarrow("name", name);
        if (confirmation)
            c.setPropertyNarrow("messagebox_confirmation", confirmation);
        return c;
    }
    // The selection byte of the loader's record in the machine.
    uint8_t written() const {
        // Reads the record from the machine again, because record_ is a copy taken when the
        // machine was installed. The byte is 0xFF as long as no entry has been selected.
        HostBootMenuBlock now{};
        machine_->read(address_, &now, sizeof now);
        return now.selectedEntry;
    }
    FXint run(ShellCommand* current) {
        shell_.current = current;
        // An address of 0 stands for "no loader" and passes a null record, even if record_ still
        // holds data from an earlier machine.
        execute_handler handler(&shell_, address_ ? &record_ : nullptr, FXuint(address_), names_);
        return handler.execute(0);
    }

    HostBootMenuBlock record_{};
    unsigned long address_ = 0;
    char names_[4080] = {};
    std::vector<std::unique_ptr<ShellCommand>> commands_;
    FakeShell shell_;
};

TEST_F(ExecuteHandler, WritesTheLoadersIndexAndCloses) {
    kvhost::MachineConfig config;
    // The index written must come from this table: "start" is found as "START" at 2 whatever its
    // place in the menu, and "Continue" at 0.
    config.entries = {"continue", "original", "START"}; // not the menu's order
    loader(config);
    struct Case {
        const char* name;
        uint8_t index;
        int passwordChecks;
    } cases[] = {
        {"start", 2, 1}, {"Continue", 0, 0}, // never asks for the entry password
    };
    for (const Case& c : cases) {
        // Clears the counters but not the machine, so the second case must overwrite the 2 that
        // the first one wrote.
        shell_ = FakeShell();
        EXPECT_EQ(run(&entry(c.name)), 0);
        EXPECT_EQ(written(), c.index) << c.name;
        EXPECT_EQ(shell_.passwordChecks, c.passwordChecks) << c.name;
        EXPECT_EQ(shell_.closes, 1) << c.name;
    }
}

// An entry that is not offered must stop before the password question: the selection byte stays
// 0xFF and the menu stays open.
TEST_F(ExecuteHandler, NothingHappensWithoutAnOfferedEntry) {
    kvhost::MachineConfig noContinue;
    noContinue.entries = {"start", "continue"};
    noContinue.flags = kHostFlagNoContinue;
    loader(noContinue);
    EXPECT_EQ(run(&entry("continue")), 0);   // refused by the flags
    EXPECT_EQ(run(&entry("safe_start")), 0); // not in the table
    EXPECT_EQ(run(nullptr), 0);              // no current entry
    EXPECT_EQ(written(), 0xFF);
    EXPECT_EQ(shell_.closes, 0);
    EXPECT_EQ(shell_.passwordChecks, 0);

    // No loader at all: no record, nothing to write.
    kvtest::MachineTest::TearDown();
    install(kvhost::MachineConfig::plainDos());
    address_ = 0;
    EXPECT_EQ(run(&entry("start")), 0);
    EXPECT_EQ(shell_.closes, 0);
}

// The steps run in a fixed order: confirmation, password, writing the index, closing. A refusal at
// one step must keep the later ones from happening, so "No" leaves the password unasked.
TEST_F(ExecuteHandler, ConfirmationAndPasswordGuardTheRecord) {
    loader();
    const char* text = "Do you want to proceed with restoring?";
    struct Case {
        FXuint answer;
        bool passwordOk;
        uint8_t written;
        int passwordChecks;
    } cases[] = {
        {MESSAGEBOX_NO, true, 0xFF, 0},
        {MESSAGEBOX_CANCEL, true, 0xFF, 0}, // Escape
        {MESSAGEBOX_YES, false, 0xFF, 1},   // Yes, then a refused password
        {MESSAGEBOX_YES, true, 2, 1},
    };
    // The machine keeps its selection byte between the cases, so the accepted case has to come
    // last; after it the byte would no longer be 0xFF.
    for (const Case& c : cases) {
        shell_ = FakeShell();
        shell_.answer = c.answer;
        shell_.passwordOk = c.passwordOk;
        run(&entry("original", text));
        EXPECT_EQ(shell_.confirmations, 1);
        EXPECT_EQ(shell_.asked, FXWString::fromLatin1(text));
        EXPECT_EQ(shell_.passwordChecks, c.passwordChecks) << c.answer;
        EXPECT_EQ(written(), c.written) << c.answer;
        EXPECT_EQ(shell_.closes, c.written == 0xFF ? 0 : 1) << c.answer;
    }
}

TEST_F(ExecuteHandler, ShutdownPowersOffAfterItsConfirmationWithoutPassword) {
    kvhost::MachineConfig config;
    config.entries = {}; // "shutdown" needs no table entry
    loader(config);
    shell_.answer = MESSAGEBOX_NO;
    run(&entry("shutdown", "Switch off?"));
    EXPECT_EQ(machine_->ending(), kvhost::Ending::None);
    shell_.answer = MESSAGEBOX_YES;
    // The name is spelled differently from the first run to show that case does not matter. The
    // shell's counters are not reset in between, so the zeros below hold for both runs.
    run(&entry("Shutdown", "Switch off?"));
    EXPECT_EQ(machine_->ending(), kvhost::Ending::PowerOff);
    EXPECT_EQ(shell_.passwordChecks, 0);
    // Powering off takes the place of the close request, and no index is written for the loader.
    EXPECT_EQ(shell_.closes, 0);
    EXPECT_EQ(written(), 0xFF);
}

TEST_F(ExecuteHandler, UpdateEnablesTheControl) {
    struct Control : Processor::VerbControl {
        // Starts at -1 so that a missing call to Enable can be told from Enable(false).
        int enabled = -1;
        void Enable(bool on) override { enabled = on ? 1 : 0; }
        void Check(bool) override {}
        void SetThirdState(bool) override {}
        void Show(bool) override {}
        void SetText(const FXWString&) override {}
    } control;
    // Built without a record or names: enabling the control must not depend on a loader being
    // there.
    execute_handler handler(&shell_, nullptr, 0, nullptr);
    handler.Update(&control);
    EXPECT_EQ(control.enabled, 1);
}

} // namespace
