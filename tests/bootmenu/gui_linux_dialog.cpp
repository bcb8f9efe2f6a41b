// The kernel command-line editor on the display, driven by real keys and
// clicks: the first opening shows "quiet", OK stores the edited line and
// marks the record, a later opening shows what was accepted, Cancel and
// Escape leave the record alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "bootmenu/command_line.h"
#include "bootmenu/linux_dialog.h"
#include "tests/support/gui_app_suite.h"
#include "tests/support/gui_typist.h"

using namespace FX;
using kvtest::typeInto;

namespace {

class CommandLineEditor : public GuiAppSuite {
protected:
    // Runs the editor over the record while `keys` are typed into it; with
    // `clickOk`, the OK button is clicked after them. Answers the field's
    // text when the dialog opened and whether it was accepted.
    bool run(HostBootMenuBlock* record, const std::string& keys, std::string& shown, bool clickOk = false,
             const char* screenshot = nullptr) {
        linux_dialog dialog(app->getRootWindow(), record);
        shown = dialog.getField()->getText().text();
        std::thread typist;
        if (clickOk)
            app->callAsync([&] {
                typist = typeInto("Bootmenu", keys + ";" + kvtest::clickCommand(dialog.getAcceptButton()));
            });
        else if (screenshot)
            typist = typeInto("Bootmenu", "sleep 0.1", screenshot, keys);
        else
            typist = typeInto("Bootmenu", keys);
        safety.arm(app);
        bool accepted = dialog.execute(TK_PLACEMENT_MAXIMIZED) == 1;
        typist.join();
        return accepted;
    }
    kvtest::ModalSafety safety;
};

TEST_F(CommandLineEditor, QuietFirstThenTheAcceptedLine) {
    firstCommandLineEdit() = true;
    HostBootMenuBlock record{};
    record.flags = kHostFlagNoContinue;
    std::strcpy(record.commandLine, "root=/dev/sda1 splash");

    // First opening: "quiet" whatever the loader held; Escape keeps the
    // loader's flags and leaves "quiet" in the record.
    std::string shown;
    EXPECT_FALSE(run(&record, "key Escape", shown, false, "command_line_editor.png"));
    EXPECT_EQ(shown, "quiet");
    EXPECT_EQ(readHostCommandLine(record), "quiet");
    EXPECT_EQ(record.flags, kHostFlagNoContinue);
    EXPECT_FALSE(firstCommandLineEdit());

    // Typed at the end and accepted with Return: the line and flags 1.
    EXPECT_TRUE(run(&record, "key End type ' nomodeset'; key Return", shown));
    EXPECT_EQ(shown, "quiet");
    EXPECT_EQ(readHostCommandLine(record), "quiet nomodeset");
    EXPECT_EQ(record.flags, kHostFlagCommandLineEdited);

    // A later opening shows the accepted line; edited, then Cancel by
    // Escape: the record keeps the accepted one.
    EXPECT_FALSE(run(&record, "key End BackSpace BackSpace; key Escape", shown));
    EXPECT_EQ(shown, "quiet nomodeset");
    EXPECT_EQ(readHostCommandLine(record), "quiet nomodeset");

    // The OK button, clicked.
    EXPECT_TRUE(run(&record, "key ctrl+a type 'init=/bin/sh'", shown, true));
    EXPECT_EQ(readHostCommandLine(record), "init=/bin/sh");
}

TEST_F(CommandLineEditor, LongLinesAreCutAndNoRecordChangesNothing) {
    firstCommandLineEdit() = false;
    HostBootMenuBlock record{};
    std::strcpy(record.commandLine, "quiet");
    {
        // 300 letters: 255 bytes and the NUL reach the record.
        linux_dialog dialog(app->getRootWindow(), &record);
        dialog.getField()->setText(FXString('a', 300));
        std::thread typist = typeInto("Bootmenu", "key Return");
        safety.arm(app);
        EXPECT_EQ(dialog.execute(TK_PLACEMENT_MAXIMIZED), 1u);
        typist.join();
    }
    EXPECT_EQ(readHostCommandLine(record), std::string(255, 'a'));
    EXPECT_EQ(record.commandLine[255], '\0');

    // No loader: an empty field, and OK is harmless.
    firstCommandLineEdit() = true;
    std::string shown = "unset";
    EXPECT_TRUE(run(nullptr, "type 'quiet'; key Return", shown));
    EXPECT_EQ(shown, "");
    EXPECT_FALSE(firstCommandLineEdit());
}

} // namespace
