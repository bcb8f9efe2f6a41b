// The dialogs on the display, driven by real key presses and clicks
// (xdotool): the operation dialog's styles, veto and busy state, the
// password dialog, the message box asked for from a worker thread, the
// error dialog behind the event loop, and the help pop-up. Screenshots of
// the confirmation box, the password dialog and the error dialog are kept
// in the build tree.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "appframe/app.h"
#include "appframe/error_dialog.h"
#include "appframe/help_popup.h"
#include "appframe/message_box.h"
#include "appframe/operation_dialog.h"
#include "appframe/password_dialog.h"
#include "richtext/text_view.h"
#include "tests/support/gui_typist.h"
#include "tests/toolkit/gui_support.h"

using namespace FX;

namespace {

char g_name[] = "gui_dialogs";
char* g_argv[] = {g_name, nullptr};

class DialogApp : public FXKelvaneApp {
public:
    DialogApp() : FXKelvaneApp(FXWString(u"test"), FXWString(u"vendor")) {
        int argc = 1;
        init(argc, g_argv, true);
        create();
    }
    // Arms the safety timer (again) for the next run.
    void guard(FXuint ms = 20000) { safety.arm(this, ms); }
    kvtest::ModalSafety safety;
};

using kvtest::typeInto;

class TestOperationDialog : public FXKOperationDialog {
public:
    TestOperationDialog(FXWindow* owner, FXint style, FXuint buttons,
                        const FXWString& text = FXWString(u"Header"))
        : FXKOperationDialog(owner, FXWString(u"Operation"), text, nullptr, DECOR_TITLE | DECOR_BORDER,
                             style) {
        new FXLabel(getContentFrame(), "x");
        buildPage(buttons, BUTTON_OK);
    }
    bool canAccept() override {
        ++acceptAsked;
        return allowAccept;
    }
    bool isIdle() override { return idle; }
    bool canExtra() override { return allowApply; }
    bool allowAccept = true;
    bool allowApply = true;
    bool idle = true;
    int acceptAsked = 0;
};

TEST(OperationDialog, StylesHeaderAndMinimalWidth) {
    DialogApp app;
    auto* main = new FXMainWindow(&app, "main", nullptr, nullptr, DECOR_NONE, 0, 0, 100, 100);
    main->create();
    FXTheme& theme = FXTheme::of(&app);
    // The white theme chooses style 3, and so does a dialog inside a style-3 one.
    auto* white =
        new TestOperationDialog(main, 0, FXKOperationDialog::BUTTON_OK | FXKOperationDialog::BUTTON_CANCEL);
    EXPECT_EQ(white->getStyle(), 3);
    theme.setKind(TK_THEME_CLASSIC);
    auto* inner = new TestOperationDialog(white, 0, FXKOperationDialog::BUTTON_OK);
    EXPECT_EQ(inner->getStyle(), 3);
    auto* banner =
        new TestOperationDialog(main, 0, FXKOperationDialog::BUTTON_OK | FXKOperationDialog::BUTTON_APPLY);
    EXPECT_EQ(banner->getStyle(), 1);
    EXPECT_NE(banner->getTitleLabel(), nullptr);
    EXPECT_NE(banner->getDescriptionView(), nullptr);
    // No icon and no text: no header.
    auto* bare = new TestOperationDialog(main, 2, FXKOperationDialog::BUTTON_OK, FXWString());
    EXPECT_EQ(bare->getHeaderFrame(), nullptr);
    EXPECT_EQ(bare->getTitleLabel(), nullptr);
    theme.setKind(TK_THEME_WHITE);
    app.create();
    // OK and Cancel only: at least 350 wide, however narrow the content.
    for (FXKOperationDialog* d :
         {static_cast<FXKOperationDialog*>(white), static_cast<FXKOperationDialog*>(banner)})
        EXPECT_GE(d->getDefaultWidth(), 350);
    // Yes and No of the white styles, the answer ids of the toolkit's dialog.
    auto* yesNo =
        new TestOperationDialog(main, 3, FXKOperationDialog::BUTTON_YES | FXKOperationDialog::BUTTON_NO);
    ASSERT_NE(yesNo->getAcceptButton(), nullptr);
    EXPECT_EQ(yesNo->getAcceptButton()->getSelector(), FXuint(FXDialogBox::ID_ACCEPT));
    EXPECT_EQ(yesNo->getCancelButton()->getSelector(), FXuint(FXDialogBox::ID_CANCEL));
    EXPECT_EQ(yesNo->getAcceptButton()->getText(), "Yes");
    // Apply disables itself unless vetoed; the extra value answers COMMAND 32.
    ASSERT_NE(banner->getApplyButton(), nullptr);
    EXPECT_FALSE(banner->getApplyButton()->isEnabled());
    banner->enableApply(true);
    banner->allowApply = false;
    banner->handle(banner, FXSEL(SEL_COMMAND, FXKOperationDialog::ID_APPLY_BUTTON), nullptr);
    EXPECT_TRUE(banner->getApplyButton()->isEnabled());
    banner->allowApply = true;
    banner->handle(banner, FXSEL(SEL_COMMAND, FXKOperationDialog::ID_APPLY_BUTTON), nullptr);
    EXPECT_FALSE(banner->getApplyButton()->isEnabled());
    EXPECT_EQ(banner->handle(banner, FXSEL(SEL_COMMAND, FXKOperationDialog::ID_EXTRA_VALUE), nullptr), 0);
    delete main;
}

// Ends the busy state after a while and notes what the buttons showed.
class IdleLater : public FXObject {
    FXDECLARE(IdleLater)
public:
    TestOperationDialog* dialog = nullptr;
    bool sawDisabled = false;
    long onTimeout(FXObject*, FXSelector, void*) {
        sawDisabled = dialog->isBusy() && !dialog->getAcceptButton()->isEnabled() &&
                      !dialog->getCancelButton()->isEnabled();
        dialog->idle = true;
        return 1;
    }
};
FXDEFMAP(IdleLater) IdleLaterMap[] = {FXMAPFUNC(SEL_TIMEOUT, 1, IdleLater::onTimeout)};
FXIMPLEMENT(IdleLater, FXObject, IdleLaterMap, ARRAYNUMBER(IdleLaterMap))

TEST(OperationDialog, VetoAndBusyStateByRealKeys) {
    DialogApp app;
    auto* dialog = new TestOperationDialog(app.getRootWindow(), 3,
                                           FXKOperationDialog::BUTTON_OK | FXKOperationDialog::BUTTON_CANCEL);
    dialog->create();
    // A vetoed OK leaves the dialog open; Escape then cancels.
    dialog->allowAccept = false;
    std::thread keys = typeInto("Operation", "key Return sleep 0.3 key Escape");
    app.guard();
    EXPECT_EQ(dialog->execute(TK_PLACEMENT_SCREEN), 0u);
    keys.join();
    EXPECT_EQ(dialog->acceptAsked, 1);
    EXPECT_TRUE(dialog->getAcceptButton()->isEnabled());

    // OK while work runs: busy, then closed with the accept result once idle.
    dialog->allowAccept = true;
    dialog->idle = false;
    IdleLater later;
    later.dialog = dialog;
    keys = typeInto("Operation", "key Return");
    app.addTimeout(&later, 1, 1500);
    app.guard();
    EXPECT_EQ(dialog->execute(TK_PLACEMENT_SCREEN), 1u);
    keys.join();
    EXPECT_TRUE(later.sawDisabled);
    EXPECT_FALSE(dialog->isBusy());
    delete dialog;
}

TEST(PasswordDialog, ModesMismatchAndTheTypedPassword) {
    DialogApp app;
    FXWindow* root = app.getRootWindow();
    {
        FXKPasswordDialog plain(root, FXWString(u"Password"), FXWString(u"Enter it"),
                                DECOR_TITLE | DECOR_BORDER, 1);
        EXPECT_EQ(plain.getStyle(), 2);
        EXPECT_EQ(plain.getDefaultWidth(), 335);
        EXPECT_EQ(plain.getMinimalWidth(), 335);
        ASSERT_NE(plain.getPasswordField(), nullptr);
        EXPECT_EQ(plain.getNewPasswordField(), nullptr);
        // Masked through the toolkit's masked option, never FOX's ENTER_ONLY.
        EXPECT_TRUE(plain.getPasswordField()->getTextStyle() & TEXTFIELD_PASSWD);
        EXPECT_FALSE(plain.getPasswordField()->getTextStyle() & TEXTFIELD_ENTER_ONLY);
        plain.create();
        // The banner look's button row lies inside the dialog, under the page.
        plain.resize(plain.getDefaultWidth(), plain.getDefaultHeight());
        FXint x = 0, y = 0;
        FXButton* ok = plain.getAcceptButton();
        ok->translateCoordinatesTo(x, y, &plain, 0, 0);
        EXPECT_LE(y + ok->getHeight(), plain.getHeight());
        EXPECT_GE(y, plain.getPasswordField()->getY());
        std::thread keys = typeInto("Password", "type s3cr3t!; key Return");
        app.guard();
        EXPECT_EQ(plain.execute(TK_PLACEMENT_SCREEN), 1u);
        keys.join();
        EXPECT_EQ(plain.getPassword().toStdUTF8(), "s3cr3t!");
        // Read once: the field no longer holds it.
        EXPECT_EQ(plain.getPasswordField()->getText(), "");
    }
    FXKPasswordDialog change(
        root, FXWString(u"New password"), FXWString(u"Choose one"),
        DECOR_TITLE | DECOR_BORDER | PASSWORDDIALOG_USER_NAME | PASSWORDDIALOG_NEW_PASSWORD, 0);
    EXPECT_EQ(change.getStyle(), 3);
    EXPECT_EQ(change.getDefaultWidth(), 335);
    ASSERT_NE(change.getUserNameField(), nullptr);
    EXPECT_NE(change.getPasswordField(), nullptr);
    change.create();
    // Differing texts: OK shows "Passwords do not match." and the dialog
    // stays open with both fields unchanged; Escape then cancels.
    change.getUserNameField()->setText("user");
    change.getPasswordField()->setText("old");
    change.getNewPasswordField()->setText("abc");
    change.getConfirmField()->setText("abd");
    std::atomic<bool> boxShown{false};
    std::thread keys = typeInto("New password", "sleep 0.2", "password_dialog.png", "key Return");
    std::thread box([&] {
        boxShown = kvtest::waitForWindow("Error");
        typeInto("Error", "sleep 0.2 key Return").join();
        typeInto("New password", "sleep 0.3 key Escape").join();
    });
    app.guard();
    EXPECT_EQ(change.execute(TK_PLACEMENT_SCREEN), 0u);
    keys.join();
    box.join();
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(change.getConfirmField()->getText(), "abd");
    // Equal texts close it with the accept result.
    change.getConfirmField()->setText("abc");
    keys = typeInto("New password", "key Return");
    app.guard();
    EXPECT_EQ(change.execute(TK_PLACEMENT_SCREEN), 1u);
    keys.join();
    EXPECT_EQ(change.getUserName().toStdUTF8(), "user");
    EXPECT_EQ(change.getPassword().toStdUTF8(), "old");
    EXPECT_EQ(change.getNewPassword().toStdUTF8(), "abc");
    FXKPasswordDialog fresh(root, FXWString(u"P"), FXWString(u"T"),
                            DECOR_TITLE | PASSWORDDIALOG_NEW_PASSWORD | PASSWORDDIALOG_NO_OLD, 0);
    EXPECT_EQ(fresh.getPasswordField(), nullptr);
    EXPECT_NE(fresh.getConfirmField(), nullptr);
}

// Runs the loop until a worker's call answers.
FXuint answerFromWorker(DialogApp& app, const FXKMessageBoxParams& params) {
    std::atomic<FXuint> answer{0};
    std::thread worker([&] {
        answer = showMessageBox(params);
        app.callAsync([&app] { app.stop(0); });
    });
    app.guard();
    app.run();
    worker.join();
    return answer;
}

TEST(MessageBox, ConfirmationAskedFromAWorkerThread) {
    DialogApp app;
    FXKMessageBoxParams p;
    p.owner = app.getRootWindow();
    p.options = MESSAGEBOX_CONFIRMATION;
    p.buttons = 0x1000000C;
    p.header = FXWString(u"Start <the> recovery & restore?");
    // Yes is the default (Return), No answers 8 (its hot key), Escape 2.
    const struct {
        const char* keys;
        FXuint answer;
    } cases[] = {
        {"key Return", MESSAGEBOX_YES}, {"key alt+n", MESSAGEBOX_NO}, {"key Escape", MESSAGEBOX_CANCEL}};
    bool first = true;
    for (const auto& c : cases) {
        std::thread typist = first ? typeInto("Confirmation", "sleep 0.2", "confirmation_box.png", c.keys)
                                   : typeInto("Confirmation", c.keys);
        first = false;
        EXPECT_EQ(answerFromWorker(app, p), c.answer) << c.keys;
        typist.join();
    }
}

TEST(MessageBox, BoxBuiltFromItsParameters) {
    DialogApp app;
    FXKMessageBoxParams p;
    p.owner = app.getRootWindow();
    p.options = MESSAGEBOX_CONFIRMATION;
    p.buttons = 0x1000000C;
    {
        FXKMessageBoxImpl box(normalizeMessageBoxParams(p));
        EXPECT_EQ(box.getTitle(), "Confirmation");
        FXWindow* first = box.getButtonRow()->getFirst();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(static_cast<FXButton*>(first)->getText(), "No"); // made first: rightmost
        EXPECT_FALSE(first->isDefault());
        EXPECT_TRUE(first->getNext()->isDefault());
    }
    // The error box: "Error", one OK.
    p.options = MESSAGEBOX_ERROR;
    p.buttons = 0;
    {
        FXKMessageBoxImpl box(normalizeMessageBoxParams(p));
        EXPECT_EQ(box.getTitle(), "Error");
        EXPECT_EQ(box.getButtonRow()->numChildren(), 1);
        EXPECT_EQ(static_cast<FXButton*>(box.getButtonRow()->getFirst())->getText(), "OK");
    }
    // Custom texts: A (0x200, id 584) and B (0x400, id 1096) left of it; a
    // default index past the last button gives no default.
    p.options = 0;
    p.buttons = 0x70000600;
    p.customButtonTexts = FXWString(u"A\tB");
    {
        FXKMessageBoxImpl box(normalizeMessageBoxParams(p));
        box.create();
        box.resize(box.getDefaultWidth(), box.getDefaultHeight());
        box.layout();
        auto* a = static_cast<FXButton*>(box.getButtonRow()->getFirst());
        auto* b = static_cast<FXButton*>(a->getNext());
        EXPECT_EQ(a->getText(), "A");
        EXPECT_EQ(a->getSelector(), 584u);
        EXPECT_EQ(b->getText(), "B");
        EXPECT_EQ(b->getSelector(), 1096u);
        EXPECT_LT(b->getX(), a->getX());
        EXPECT_FALSE(a->isDefault() || b->isDefault());
    }
}

TEST(MessageBox, CountdownSuppressionAndTheCheckBox) {
    DialogApp app;
    FXKMessageBoxParams p;
    p.owner = app.getRootWindow();
    p.options = MESSAGEBOX_CONFIRMATION | MESSAGEBOX_COUNTDOWN;
    {
        FXKMessageBoxImpl box(normalizeMessageBoxParams(p));
        EXPECT_EQ(box.getSecondsLeft(), 15);
        EXPECT_EQ(box.formatCountdownText(15).toUTF8(), "Remaining: 15 seconds");
    }
    // A short countdown: at 0 the default button (Yes) answers.
    p.countdownSeconds = 2;
    p.buttons = 0x1000000C;
    EXPECT_EQ(answerFromWorker(app, p), MESSAGEBOX_YES);
    // The answered box leaves the screen before the typist looks for the next.
    guitest::settle(app);

    // Suppressible: ticking the box and pressing No answers 0x2008 and
    // writes nothing; Yes answers 0x2004 and stores the key; then the box is
    // no longer shown and answers Yes.
    p.countdownSeconds = 0;
    p.options = MESSAGEBOX_CONFIRMATION | MESSAGEBOX_SUPPRESSIBLE;
    p.suppressionKey = FXWString(u"confirm-start");
    p.checkText = FXWString(u"\u2382Don't ask again");
    FXSettingsStore* store = app.getSettingsStore();
    FXint value = 0;
    std::thread typist = typeInto("Confirmation", "sleep 0.3 key alt+d sleep 0.3 key alt+n");
    EXPECT_EQ(answerFromWorker(app, p), 0x2008u);
    typist.join();
    guitest::settle(app);
    EXPECT_FALSE(store->readInt("DontShow", "confirm-start", value));
    typist = typeInto("Confirmation", "sleep 0.3 key alt+d sleep 0.3 key alt+y");
    EXPECT_EQ(answerFromWorker(app, p), 0x2004u);
    typist.join();
    guitest::settle(app);
    ASSERT_TRUE(store->readInt("DontShow", "confirm-start", value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(showMessageBox(p), MESSAGEBOX_YES);
    p.buttons = MESSAGEBOX_OK | MESSAGEBOX_CANCEL;
    EXPECT_EQ(showMessageBox(p), MESSAGEBOX_OK);
}

TEST(MessageBox, KnowledgeBaseDetailsAndANoButtonBox) {
    DialogApp app;
    FXKMessageBoxParams p;
    p.owner = app.getRootWindow();
    p.options = MESSAGEBOX_ERROR | MESSAGEBOX_KB_ON_DEMAND;
    p.header = FXWString(u"Disk error");
    p.eventCode = FXWString(u"E<12>");
    p.knowledgeBaseAddress = FXWString(u"kb");
    {
        FXKMessageBoxImpl box(normalizeMessageBoxParams(p));
        box.create();
        ASSERT_NE(box.getKnowledgeBaseView(), nullptr);
        EXPECT_FALSE(box.getKnowledgeBaseView()->shown());
        box.resize(box.getDefaultWidth(), box.getDefaultHeight());
        FXint closed = box.getHeight();
        box.handle(&box, FXSEL(SEL_COMMAND, FXKMessageBoxImpl::ID_DETAILS), nullptr);
        EXPECT_TRUE(box.getKnowledgeBaseView()->shown());
        EXPECT_GT(box.getHeight(), closed);
        box.handle(&box, FXSEL(SEL_COMMAND, FXKMessageBoxImpl::ID_DETAILS), nullptr);
        EXPECT_FALSE(box.getKnowledgeBaseView()->shown());
        EXPECT_EQ(box.getHeight(), closed);
    }
    // A box without buttons refuses answers while it counts down.
    p.options = MESSAGEBOX_INFORMATION | MESSAGEBOX_NO_BUTTONS | MESSAGEBOX_COUNTDOWN;
    FXKMessageBoxImpl box(normalizeMessageBoxParams(p));
    EXPECT_EQ(box.getButtonRow(), nullptr);
    EXPECT_EQ(box.formatCountdownText(1).toStdUTF8(), "Remaining: <bold>1 second</bold>");
    box.create();
    box.show(TK_PLACEMENT_SCREEN);
    box.handle(&box, FXSEL(SEL_COMMAND, FXKMessageBoxImpl::ID_CANCEL_ANSWER), nullptr);
    EXPECT_TRUE(box.shown());
}

TEST(MessageLine, CodeLetterBoldAndEscaping) {
    DialogApp app;
    // No details: no bold and no stray closing tag.
    FXWString line = formatMessageLine(1, 0x12, 0x34, FXWString(u"a <b> & c"), FXWString());
    EXPECT_EQ(line.toStdUTF8(), "a &#60;b&#62; &#38; c\n\n");
    line = formatMessageLine(1, 0x12, 0x34, FXWString(u"Failed"), FXWString(u"advice"));
    EXPECT_EQ(line.toStdUTF8(), "<bold>Failed</bold>\n\nadvice");
}

// Throws from a key press.
class Thrower : public FXMainWindow {
    FXDECLARE(Thrower)
public:
    Thrower(FXApp* app) : FXMainWindow(app, "thrower", nullptr, nullptr, DECOR_TITLE, 0, 0, 200, 100) {}
    long onKey(FXObject*, FXSelector, void*) {
        ++thrown;
        throw Common::Error(1, 2, 0x10003, "the <key> failed");
    }
    long onStop(FXObject*, FXSelector, void*) {
        static_cast<FXKelvaneApp*>(getApp())->stop(0);
        static_cast<FXKelvaneApp*>(getApp())->unfreeze();
        return 1;
    }
    int thrown = 0;

protected:
    Thrower() {}
};
FXDEFMAP(Thrower)
ThrowerMap[] = {FXMAPFUNC(SEL_KEYPRESS, 0, Thrower::onKey), FXMAPFUNC(SEL_TIMEOUT, 1, Thrower::onStop)};
FXIMPLEMENT(Thrower, FXMainWindow, ThrowerMap, ARRAYNUMBER(ThrowerMap))

TEST(ErrorDialog, ShownForAnErrorOfAHandlerIgnoreGoesOnQuitExits) {
    DialogApp app;
    auto* window = new Thrower(&app);
    window->create();
    window->show(PLACEMENT_SCREEN);
    // A key press throws; the dialog shows; Ignore (Return) goes on, and
    // the loop is still running when a second press throws again.
    std::thread typist = typeInto("thrower", "key a");
    std::thread ignore = typeInto("Error occurred", "sleep 0.2", "error_dialog.png", "key Return");
    app.addTimeout(window, 1, 4000);
    EXPECT_EQ(app.run(), 0);
    typist.join();
    ignore.join();
    EXPECT_EQ(window->thrown, 1);
    EXPECT_FALSE(app.isExiting());
    // Quit (its hot key) ends the application with 0.
    typist = typeInto("thrower", "key a");
    std::thread quit = typeInto("Error occurred", "key alt+q");
    app.addTimeout(window, 1, 8000);
    EXPECT_EQ(app.run(), 0);
    typist.join();
    quit.join();
    EXPECT_TRUE(app.isExiting());
}

TEST(ErrorDialog, DetailsToggleSizesAndTheClipboard) {
    DialogApp app;
    Common::Error error(1, 2, 0x40005, u"Cannot read the disk <sda>");
    FXKErrorDialog dialog(app.getRootWindow(), error, DECOR_TITLE | DECOR_BORDER);
    dialog.create();
    EXPECT_NE(dialog.getSummaryText().find(FXWString(u"&#60;sda&#62;")), -1)
        << dialog.getSummaryText().toStdUTF8();
    EXPECT_NE(dialog.getSummaryText().find(FXWString(u"<bold>")), -1);
    EXPECT_FALSE(dialog.getDetailsFrame()->shown());
    FXint w = dialog.getDefaultWidth();
    EXPECT_GE(w, 360);
    EXPECT_LE(w, std::max<FXint>(420, dialog.getButtonRow()->getDefaultWidth() + 8));
    dialog.resize(w, dialog.getDefaultHeight());
    FXint closed = dialog.getHeight();
    EXPECT_GE(closed, 130);
    EXPECT_EQ(dialog.getDetailsButton()->getText(), "Details >>");
    dialog.handle(&dialog, FXSEL(SEL_COMMAND, FXKErrorDialog::ID_DETAILS), nullptr);
    EXPECT_TRUE(dialog.getDetailsFrame()->shown());
    EXPECT_EQ(dialog.getDetailsButton()->getText(), "Details <<");
    EXPECT_GE(dialog.getHeight(), closed + 200);
    dialog.handle(&dialog, FXSEL(SEL_COMMAND, FXKErrorDialog::ID_DETAILS), nullptr);
    EXPECT_EQ(dialog.getDetailsButton()->getText(), "Details >>");
    EXPECT_EQ(dialog.getHeight(), closed);
    // Buttons and the gap equally wide, at least 80.
    FXint first = -1;
    dialog.layout();
    for (FXWindow* c = dialog.getButtonRow()->getFirst(); c; c = c->getNext()) {
        if (first < 0)
            first = c->getWidth();
        EXPECT_EQ(c->getWidth(), first);
    }
    EXPECT_GE(first, 80);
    // The copy button puts the details text on the clipboard as plain text.
    EXPECT_EQ(dialog.handle(&dialog, FXSEL(SEL_COMMAND, FXKErrorDialog::ID_COPY), nullptr), 1);
    FXString pasted;
    auto* other = new FXMainWindow(&app, "paste", nullptr, nullptr, DECOR_NONE, 0, 0, 10, 10);
    other->create();
    EXPECT_TRUE(other->getDNDData(FROM_CLIPBOARD, FXWindow::stringType, pasted));
    EXPECT_EQ(pasted, dialog.getDetailsText().toUTF8());
    EXPECT_NE(pasted.find("Cannot read the disk <sda>"), -1);
    delete other;
}

TEST(HelpPopup, PlacedAboveThePointWrappedAndClosedByAClick) {
    DialogApp app;
    auto* owner = new FXMainWindow(&app, "owner", nullptr, nullptr, DECOR_NONE, 0, 0, 50, 50);
    owner->create();
    auto* popup = new FXKHelpPopup(owner);
    popup->setText(FXWString(u"Short help"));
    popup->create();
    FXint w = popup->getDefaultWidth();
    EXPECT_EQ(w, popup->getTextView()->getDefaultWidth() + 2 * popup->getBorderWidth());
    FXint h = popup->heightForWidth(w);
    popup->popupAt(400, 300);
    EXPECT_EQ(popup->getX(), 390);
    EXPECT_EQ(popup->getY(), 300 - 10 - h);
    EXPECT_EQ(popup->getWidth(), w);
    EXPECT_FALSE(popup->canFocus());
    // A click inside closes it: the modal run ends.
    std::string click = "timeout 10 sh -c 'sleep 0.5; xdotool mousemove " +
                        std::to_string(popup->getX() + 5) + " " + std::to_string(popup->getY() + 5) +
                        " click 1' >/dev/null 2>&1";
    std::thread clicker([&] { (void)system(click.c_str()); });
    app.guard();
    app.runModalWhileShown(popup);
    clicker.join();
    EXPECT_FALSE(popup->shown());
    // A long text wraps at 300.
    std::u16string longText;
    for (int i = 0; i < 40; ++i)
        longText += u"word ";
    popup->setText(FXWString(longText));
    EXPECT_LE(popup->getDefaultWidth(), 300 + 2 * popup->getBorderWidth());
    EXPECT_GT(popup->heightForWidth(popup->getDefaultWidth()), h);
    delete popup;
    delete owner;
}

} // namespace
