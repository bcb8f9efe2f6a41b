// Matching menu entries to the loader's entries, power-off through APM and
// the warm restart, against the host's machine in-process.

#include "bootmenu/loader_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/machine_fixture.h"

namespace {

using kvhost::ApmMode;
using kvhost::Ending;
using kvhost::MachineConfig;

class LoaderLink : public kvtest::MachineTest {
protected:
    // The trace lines that contain any of the texts, in order.
    std::vector<std::string> calls(const std::vector<std::string>& texts) const {
        // Collects the text that matched instead of the whole trace line, so the result can be
        // compared directly with the list searched for. A text appears once for each line that
        // contains it, which makes repeated calls visible.
        std::vector<std::string> out;
        for (const std::string& line : trace_)
            for (const std::string& t : texts)
                if (line.find(t) != std::string::npos)
                    out.push_back(t);
        return out;
    }
};

// A record and name table made by hand, for what a loader may write that the
// host's own loader does not (NUL padding, names of exactly 16 bytes).
struct Table {
    HostBootMenuBlock record{};
    char names[4080] = {};

    // Names are cut to the slot, and one of exactly 16 bytes leaves no padding, so its end is
    // given by the slot alone.
    Table(std::initializer_list<const char*> entries, uint8_t flags = 0) {
        record.flags = flags;
        for (const char* e : entries) {
            char* slot = names + record.entryCount * kHostEntryNameSize;
            std::memset(slot, ' ', kHostEntryNameSize);
            std::memcpy(slot, e, std::min(std::strlen(e), kHostEntryNameSize));
            ++record.entryCount;
        }
    }
};

TEST_F(LoaderLink, FindHostEntryMatchesTrimmedNamesIgnoringCase) {
    // The fourth name has 16 letters and fills its slot. Searching for it with one letter more or
    // one less must fail, so neither a cut nor a prefix may count as a match.
    Table t({"Start", "safe_start", "continue", "abcdefghijklmnop", "original"});
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"start", 0},
        {"START", 0},
        {"Safe_Start", 1},
        {"Continue", 2},
        {"abcdefghijklmnop", 3},
        {"ABCDEFGHIJKLMNOP", 3},
        {"abcdefghijklmnopq", -1},
        {"abcdefghijklmno", -1},
        {"star", -1},
        {"start ", -1},
        {"", -1},
        {"original", 4},
        {"shutdown", 100},
        {"ShutDown", 100},
        {"nothing", -1},
    };
    // The padding is trimmed from the table's name but not from the name searched for: "start "
    // with a space finds nothing. An empty name finds nothing either, and "shutdown" gives 100
    // without being in the table.
    for (const Case& c : cases)
        EXPECT_EQ(findHostEntry(&t.record, t.names, c.name), c.expected) << c.name;

    // A name that ends with NULs inside its 16 bytes ends there.
    std::memset(t.names + 4 * kHostEntryNameSize, 0, kHostEntryNameSize);
    // The slot now holds eight letters followed by eight NULs, where the constructor would have
    // put spaces.
    std::memcpy(t.names + 4 * kHostEntryNameSize, "original", 8);
    EXPECT_EQ(findHostEntry(&t.record, t.names, "original"), 4);
    // Only entry-count names are looked at.
    t.record.entryCount = 2;
    // "continue" is still in slot 2, but a count of 2 covers slots 0 and 1.
    EXPECT_EQ(findHostEntry(&t.record, t.names, "continue"), -1);
}

TEST_F(LoaderLink, ShutdownContinueAndNoRecord) {
    // "shutdown" needs no table entry, but it does need a record: with a null record it gives
    // kHostEntryNone like every other name tried here.
    Table empty({});
    EXPECT_EQ(findHostEntry(&empty.record, empty.names, "shutdown"), kHostEntryShutdown);
    EXPECT_EQ(findHostEntry(nullptr, empty.names, "shutdown"), kHostEntryNone);
    EXPECT_EQ(findHostEntry(nullptr, empty.names, "start"), kHostEntryNone);

    // "continue" stands in slot 1 and would match; the flag hides it in whatever case it is asked
    // for, and leaves "start" alone.
    Table noContinue({"start", "continue"}, kHostFlagNoContinue);
    EXPECT_EQ(findHostEntry(&noContinue.record, noContinue.names, "continue"), kHostEntryNone);
    EXPECT_EQ(findHostEntry(&noContinue.record, noContinue.names, "CONTINUE"), kHostEntryNone);
    EXPECT_EQ(findHostEntry(&noContinue.record, noContinue.names, "start"), 0);
    // The other flag bits do not hide it.
    Table edited({"start", "continue"}, 0x01);
    EXPECT_EQ(findHostEntry(&edited.record, edited.names, "continue"), 1);
}

TEST_F(LoaderLink, FindHostEntryOverTheLoadersRecord) {
    MachineConfig config;
    config.entries = {"Start", "safe_start", "ABCDEFGHIJKLMNOP", "continue"};
    config.flags = kHostFlagNoContinue;
    install(config);
    // Not initialised here, because the read below fills it. A result of 0 would mean that no
    // record was found, so both reads are asserted before the data is used.
    HostBootMenuBlock record;
    ASSERT_NE(readHostBootMenuBlock(&record), 0u);
    char names[4080];
    ASSERT_NE(readHostEntryNames(names, record), 0u);
    EXPECT_EQ(findHostEntry(&record, names, "start"), 0);
    EXPECT_EQ(findHostEntry(&record, names, "abcdefghijklmnop"), 2);
    EXPECT_EQ(findHostEntry(&record, names, "continue"), -1);
    EXPECT_EQ(findHostEntry(&record, names, "shutdown"), 100);
}

TEST_F(LoaderLink, PowerOffPollsTheKeyboardThenRunsTheApmSequence) {
    kvhost::Machine& m = install();
    powerOffMachine();
    EXPECT_EQ(m.ending(), Ending::PowerOff);
    // The full sequence must appear in this order and each step just once. The version 0102 in the
    // answer to the first APM call comes back as CX in AX=530E.
    const std::vector<std::string> sequence = {
        "int 16h AH=01",
        "int 15h AX=5300 BX=0000 CX=0000 -> CF=0 AX=0102 BX=504D", // version 1.2
        "int 15h AX=5301 BX=0000",
        "int 15h AX=530E BX=0000 CX=0102",
        "int 15h AX=5307 BX=0001 CX=0003",
        "int 15h AX=5304",
    };
    EXPECT_EQ(calls(sequence), sequence);
}

TEST_F(LoaderLink, ApmRefusalsStopBeforePowerOff) {
    struct Case {
        ApmMode mode;
        std::vector<std::string> expected;
    } cases[] = {
        {ApmMode::Absent, {"AX=5300"}},
        {ApmMode::V10, {"AX=5300"}}, // version 1.00 is too old
        {ApmMode::RefuseConnect, {"AX=5300", "AX=5301"}},
    };
    // The trace is emptied after each install, so the expected list holds the calls of one mode. A
    // refused connection gets one step further than a missing or too old APM.
    for (const Case& c : cases) {
        MachineConfig config;
        config.apm = c.mode;
        kvhost::Machine& m = install(config);
        trace_.clear();
        EXPECT_EQ(apm_power_off(), 0);
        EXPECT_EQ(m.ending(), Ending::None);
        // Searches for the later steps as well, so a call made after the refusal would show up as
        // an extra item.
        EXPECT_EQ(calls({"AX=5300", "AX=5301", "AX=530E", "AX=5307", "AX=5304"}), c.expected) << int(c.mode);
    }
}

TEST_F(LoaderLink, RestartSetsTheWarmBootFlagAndCallsTheResetVector) {
    kvhost::Machine& m = install();
    restartMachine();
    EXPECT_EQ(m.ending(), Ending::Restart);
    uint16_t flag = 0;
    ASSERT_TRUE(m.read(kvhost::kWarmBootFlag, &flag, 2));
    EXPECT_EQ(flag, 0x1234);
    // The order matters: the flag must be in memory before the jump, since the code at the reset
    // vector looks at it to choose a warm start.
    const std::vector<std::string> sequence = {"int 16h AH=01", "poke16 0010:00000472 <- 1234",
                                               "far call F000:FFF0"};
    EXPECT_EQ(calls(sequence), sequence);

    // A restart that does not happen comes back to the caller.
    MachineConfig config;
    config.restart = kvhost::RestartMode::Fails;
    kvhost::Machine& failing = install(config);
    // Calls warmReboot directly, without the keyboard poll. The failing machine returns from the
    // far call, and the function must then return too instead of hanging.
    warmReboot();
    EXPECT_EQ(failing.ending(), Ending::None);
    EXPECT_TRUE(traced("far call F000:FFF0 (restart, warm-boot flag 1234) -> returns"));
}

} // namespace
