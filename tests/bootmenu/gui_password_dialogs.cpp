// The boot menu's password dialogs on the display, driven by real keys and
// clicks: the start-up prompt (a wrong password asks again, a cancel sends
// the power-off command, the right one lets the menu start), the entry
// prompt (right, wrong, cancelled, the factory area's notice) and the
// secret question (the right answer lets the entry run, a wrong one is
// refused and leaves the password dialog open).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "appframe/dialog_texts.h"
#include "appframe/password_dialog.h"
#include "bootmenu/password_dialogs.h"
#include "tests/bootmenu/password_disk.h"
#include "tests/support/gui_app_suite.h"
#include "tests/support/gui_typist.h"

using namespace FX;
using kvtest::typeInto;
using Processor::String;

namespace {

// The boot-menu window as far as the prompts see it: the owner of the
// dialogs and the receiver of the power-off command.
class TestShell : public FXMainWindow {
    FXDECLARE(TestShell)
public:
    explicit TestShell(FXApp* app)
        : FXMainWindow(app, "Boot menu test", nullptr, nullptr, DECOR_TITLE | DECOR_BORDER, 0, 0, 200, 100) {}
    long onCmdPowerOff(FXObject* sender, FXSelector, void*) {
        ++powerOffs;
        fromPrompt = dynamic_cast<FXKPasswordDialog*>(sender) != nullptr;
        return 1;
    }
    int powerOffs = 0;
    bool fromPrompt = false;

protected:
    TestShell() {}
};
FXDEFMAP(TestShell)
TestShellMap[] = {FXMAPFUNC(SEL_COMMAND, kShellPowerOffCommand, TestShell::onCmdPowerOff)};
FXIMPLEMENT(TestShell, FXMainWindow, TestShellMap, ARRAYNUMBER(TestShellMap))

// The entry prompt, counting its denials.
struct CountingEntryPrompt : BootmenuEntryPrompt {
    using BootmenuEntryPrompt::BootmenuEntryPrompt;
    void showAccessDenied() override {
        ++denied;
        BootmenuEntryPrompt::showAccessDenied();
    }
    int denied = 0;
};

using kvtest::encodedUnits;

// What the modal dialog shows, read on the GUI thread.
struct Shown {
    std::string windowTitle, header; // the header's lines joined by spaces
    bool headerFits = false;         // each line within the label's width
    bool secretButton = false;
    std::string secretClick; // the click on the "Secret Question" button
};

class PasswordDialogs : public GuiAppSuite, protected kvtest::PasswordDiskFixture {
protected:
    void SetUp() override {
        makeDisk();
        shell_ = new TestShell(app);
        shell_->create();
    }
    void TearDown() override {
        delete shell_;
        removeDisk();
    }
    void putFullFile() {
        putPasswordFile(encodedUnits(u"geheim") + u"\n" + encodedUnits(u"Pet & name?") + u"\n" +
                        encodedUnits(u"Rex"));
    }
    // Reads what the modal dialog shows once its loop runs.
    void readShown(Shown& shown) {
        app->callAsync([this, &shown] {
            auto* dialog = dynamic_cast<FXKOperationDialog*>(app->getModalWindow());
            if (!dialog)
                return;
            shown.windowTitle = dialog->getTitle().text();
            if (FXLabel* label = dialog->getTitleLabel()) {
                FXString text = label->getText();
                const FXint room = label->getWidth() - label->getPadLeft() - label->getPadRight();
                shown.headerFits = true;
                for (FXint i = 0; i < text.contains('\n') + 1; ++i)
                    shown.headerFits &= label->getFont()->getTextWidth(text.section('\n', i)) <= room;
                shown.header = text.substitute('\n', ' ').text();
                // Nothing under the header was pushed out of the dialog.
                FXWindow* last = dialog->getContentFrame();
                FXint x = 0, y = 0;
                last->translateCoordinatesTo(x, y, dialog, 0, last->getHeight());
                shown.headerFits &= y <= dialog->getHeight() && last->getHeight() >= last->getDefaultHeight();
            }
            if (auto* entry = dynamic_cast<BootmenuPasswordDialog*>(dialog)) {
                shown.secretButton = entry->getSecretQuestionButton() != nullptr;
                if (shown.secretButton)
                    shown.secretClick = kvtest::clickCommand(entry->getSecretQuestionButton());
            }
        });
    }
    // Presses Return in the next error box; true when one came.
    std::thread answerErrorBox(std::atomic<bool>& seen) {
        return std::thread([&seen] {
            seen = kvtest::waitForWindow("Error", 8);
            if (seen)
                typeInto("Error", "sleep 0.2 key Return").join();
        });
    }

    TestShell* shell_ = nullptr;
    kvtest::ModalSafety safety;
};

TEST_F(PasswordDialogs, StartupPromptAsksAgainPowersOffOnCancelAndLetsTheRightOneIn) {
    const std::u16string stored = encodedUnits(u"open sesame");
    const std::string again =
        "search --sync --onlyvisible --name '^Password Required$' windowfocus --sync %1";
    // Wrong, then typed and cancelled with Escape, then right.
    std::thread typist = typeInto("Password Required", "type wrong", "startup_password_prompt.png",
                                  "key Return; sleep 0.5; " + again + " type typed; key Escape; sleep 0.5; " +
                                      again + " type 'open sesame'; key Return");
    Shown shown;
    readShown(shown);
    safety.arm(app, 30000);
    BootmenuStartupPrompt prompt(shell_);
    checkStartupPassword(prompt, stored.c_str());
    typist.join();
    EXPECT_EQ(shell_->powerOffs, 1);
    EXPECT_TRUE(shell_->fromPrompt);
    EXPECT_EQ(shown.windowTitle, "Password Required");
    EXPECT_EQ(shown.header, dialogLabel(227).text());
    EXPECT_TRUE(shown.headerFits);
}

TEST_F(PasswordDialogs, EntryPromptRightWrongCancelledAndTheFactoryNotice) {
    putFullFile();
    struct Case {
        const char* keys;
        bool marker;
        bool allowed;
        int denied;
    } cases[] = {
        {"type geheim; key Return", false, true, 0},
        {"type Geheim; key Return", false, false, 1},
        {"type geheim; key Escape", false, false, 0}, // cancelled: no message
        {"type geheim; key Return", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        if (c.marker)
            putBytes("7BD613~1", "");
        std::atomic<bool> boxSeen{false};
        std::thread box;
        if (c.denied)
            box = answerErrorBox(boxSeen);
        // The first case keeps a picture of the dialog in the build tree.
        std::thread typist =
            &c == cases ? typeInto("Password", "type geheim", "entry_password_dialog.png", "key Return")
                        : typeInto("Password", c.keys);
        Shown shown;
        readShown(shown);
        safety.arm(app);
        CountingEntryPrompt prompt(shell_);
        EXPECT_EQ(checkEntryPassword(prompt, *disk_), c.allowed);
        typist.join();
        if (box.joinable())
            box.join();
        EXPECT_EQ(prompt.denied, c.denied);
        EXPECT_EQ(boxSeen.load(), c.denied != 0);
        EXPECT_EQ(shown.windowTitle, "Password");
        EXPECT_EQ(shown.header, dialogLabel(c.marker ? 226 : 223).text());
        EXPECT_TRUE(shown.headerFits);
        EXPECT_TRUE(shown.secretButton);
    }
}

TEST_F(PasswordDialogs, SecretQuestionRightAnswerLetsInAWrongOneKeepsTheDialogOpen) {
    putFullFile();
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right answer" : "wrong answer");
        Shown shown, question;
        readShown(shown);
        std::atomic<bool> boxSeen{false};
        std::thread typist([&] {
            // The button is clicked once the password dialog runs; the
            // question's dialog has no title.
            for (int i = 0; i < 100 && shown.secretClick.empty(); ++i)
                usleep(50000);
            typeInto("Password", "type ignored;" + shown.secretClick).join();
            if (!kvtest::waitForWindow("", 8))
                return;
            readShown(question);
            for (int i = 0; i < 100 && question.header.empty(); ++i)
                usleep(50000);
            typeInto("", right ? "type Rex; key Return" : "type rex; key Return").join();
            if (!right) {
                boxSeen = kvtest::waitForWindow("Error", 8);
                typeInto("Error", "sleep 0.2 key Return").join();
                typeInto("Password", "sleep 0.3 key Escape").join();
            }
        });
        safety.arm(app, 30000);
        CountingEntryPrompt prompt(shell_);
        EXPECT_EQ(checkEntryPassword(prompt, *disk_), right);
        typist.join();
        EXPECT_EQ(question.windowTitle, "");
        // The question is plain text: its "&" stays a letter.
        EXPECT_EQ(question.header, "Pet & name?");
        EXPECT_TRUE(question.headerFits);
        EXPECT_EQ(boxSeen.load(), !right);
        EXPECT_EQ(prompt.denied, 0);
    }
}

TEST_F(PasswordDialogs, ButtonOnlyWithAQuestionWidthAndTheTextReadOnce) {
    putPasswordFile(encodedUnits(u"geheim"));
    EntryPasswordFile noQuestion;
    noQuestion.read(*disk_);
    putFullFile();
    EntryPasswordFile full;
    full.read(*disk_);
    struct Case {
        const EntryPasswordFile* file;
        bool button;
    } cases[] = {{nullptr, false}, {&noQuestion, false}, {&full, true}};
    for (const Case& c : cases) {
        BootmenuPasswordDialog dialog(shell_, FXWString(u"Password"), FXWString(u"Notice"), c.file);
        EXPECT_EQ(dialog.getSecretQuestionButton() != nullptr, c.button);
        EXPECT_EQ(dialog.getStyle(), 3);
        auto* buttons = static_cast<FXPacker*>(dialog.getButtonFrame());
        EXPECT_EQ(dialog.getDefaultWidth(),
                  std::max(buttons->getDefaultWidth() + buttons->getPadLeft() + buttons->getPadRight(),
                           dialog.getMinimalWidth()));
        EXPECT_GE(dialog.getDefaultWidth(), FXKOperationDialog::kMinimalWidth);
        EXPECT_TRUE(dialog.getPasswordField()->getTextStyle() & TEXTFIELD_PASSWD);
        dialog.getPasswordField()->setText("typed");
        EXPECT_EQ(dialog.getText().toStdUTF8(), "typed");
        EXPECT_EQ(dialog.getPasswordField()->getText(), "");
    }
    BootmenuSecretQuestionDialog ask(shell_, FXWString(), FXWString(u"Pet?"));
    EXPECT_EQ(ask.getDefaultWidth(), ask.getMinimalWidth());
    EXPECT_TRUE(ask.getAnswerField()->getTextStyle() & TEXTFIELD_PASSWD);
    ask.getAnswerField()->setText("Rex");
    EXPECT_EQ(ask.getAnswer().toStdUTF8(), "Rex");
    EXPECT_EQ(ask.getAnswerField()->getText(), "");
}

TEST_F(PasswordDialogs, NoFileOnTheBootDiskAsksNothing) {
    // The process's boot disk (the directory the tests start in) holds no
    // entry-password file.
    ASSERT_EQ(OSFiles().open(kEntryPasswordFileName), nullptr);
    EXPECT_TRUE(checkItemPassword(shell_));
}

} // namespace
