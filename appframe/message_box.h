// The message box: the one modal question-and-answer window. An icon and a
// header line, an optional body (rich-text markup), an optional countdown,
// an optional knowledge-base paragraph, an optional "Do not show this
// message again" check box and a row of answer buttons chosen by bits.
//
// showMessageBox may be called from any thread: the box is built, run and
// deleted on the GUI thread (the caller waits) and the answer is the bit of
// the pressed button, 2 for a cancel (Escape), plus MESSAGEBOX_ANSWER_DONTSHOW
// when the check box was ticked. A suppressible box whose key holds 1 in the
// settings section "DontShow" is not shown: it answers Yes (4) when it has
// a Yes button, else OK (1). The settings entry is read and written on the
// GUI thread.
#pragma once

#include <fox-1.6/fx.h>

#include <map>
#include <string>

#include "platform/toolkit/toolkit.h"

namespace FX {

class FXKTextView;

// Kinds (bits 0-2) and option bits of FXKMessageBoxParams::options.
enum : FXuint {
    MESSAGEBOX_ERROR = 1,        // stop icon, "Error", OK
    MESSAGEBOX_INFORMATION = 2,  // info icon, "Information", OK
    MESSAGEBOX_CONFIRMATION = 3, // help icon, "Confirmation", Yes and No
    MESSAGEBOX_WARNING = 4,      // attention icon, "Warning", OK
    MESSAGEBOX_KIND_MASK = 7,
    MESSAGEBOX_SUPPRESSIBLE = 0x8,   // the check box; consults "DontShow"
    MESSAGEBOX_COUNTDOWN = 0x10,     // a countdown (15 seconds when none is given)
    MESSAGEBOX_NO_BUTTONS = 0x20,    // no check box, no buttons; answers refused while counting
    MESSAGEBOX_NO_STOCK_ICON = 0x40, // a null icon stays null
    MESSAGEBOX_KB_ON_DEMAND = 0x80,  // knowledge-base paragraph behind a details button
    MESSAGEBOX_KB_ALWAYS = 0x100,    // knowledge-base paragraph always shown
};

// Button bits (= answers) of FXKMessageBoxParams::buttons. The top four
// bits give the index, in the order of making, of the default button.
enum : FXuint {
    MESSAGEBOX_OK = 0x1,
    MESSAGEBOX_CANCEL = 0x2,
    MESSAGEBOX_YES = 0x4,
    MESSAGEBOX_NO = 0x8,
    MESSAGEBOX_QUIT = 0x10,
    MESSAGEBOX_REBOOT = 0x20,
    MESSAGEBOX_RETRY = 0x40,
    MESSAGEBOX_IGNORE_ALL = 0x80,
    MESSAGEBOX_IGNORE = 0x100,
    MESSAGEBOX_CUSTOM1 = 0x200,
    MESSAGEBOX_CUSTOM2 = 0x400,
    MESSAGEBOX_CUSTOM3 = 0x800,
    MESSAGEBOX_CUSTOM4 = 0x1000,
    MESSAGEBOX_DONTSHOW = 0x2000, // no button: makes the box suppressible
    MESSAGEBOX_SHUTDOWN = 0x4000,
    MESSAGEBOX_DEFAULT_SHIFT = 28,
    MESSAGEBOX_ANSWER_DONTSHOW = 0x2000, // added to the answer when the box was ticked
};

struct FXKMessageBoxParams {
    FXWindow* owner = nullptr; // must not be null
    FXuint options = 0;
    FXWString body;    // rich-text markup, under the header
    FXWString header;  // plain text beside the icon
    FXWString caption; // window title; empty: the kind's
    FXuint buttons = 0;
    FXIcon* icon = nullptr;
    FXWString customButtonTexts; // four texts separated by TAB
    FXWString suppressionKey;
    FXWString checkText; // empty: "Do not show this message again"
    FXint countdownSeconds = 0;
    FXWString countdownPattern; // argument {0}: seconds left
    FXWString eventCode;        // plain text, after the knowledge-base paragraph
    FXWString knowledgeBaseAddress;
    std::map<FXuint, std::string> extra;
};

// The request with the kind's defaults put in (icon, caption, buttons) and
// the countdown and suppression bits settled.
FXKMessageBoxParams normalizeMessageBoxParams(const FXKMessageBoxParams& params);

// Any thread; the answer as above.
FXuint showMessageBox(const FXKMessageBoxParams& params);
FXuint showSimpleMessageBox(FXWindow* owner, FXuint options, const FXWString& header,
                            const FXWString& caption, FXuint buttons, const FXWString& customButtonTexts,
                            const FXWString& checkText);

// One line of an error or a message: the kind letter (E, I, C, W), the code
// (class and value, eight hexadecimal digits; none when the value is 0),
// the text (plain; escaped here, bold when details follow) and the details
// (markup) formatted with message 471.
FXWString formatMessageLine(FXint kind, FXuint codeClass, FXuint codeValue, const FXWString& text,
                            const FXWString& details);

class FXKMessageBox : public FXDialogBox {
    FXDECLARE(FXKMessageBox)
public:
    FXKMessageBox(FXWindow* owner, const FXWString& caption, FXuint options);

protected:
    FXKMessageBox() {}
};

class FXKMessageBoxImpl : public FXKMessageBox {
    FXDECLARE(FXKMessageBoxImpl)
public:
    enum {
        ID_DONTSHOW = 71,
        ID_CANCEL_ANSWER = FXDialogBox::ID_CANCEL, // answers 2 (Escape)
        ID_ANSWER_FIRST = 73,                      // id 72 + the button's bit
        ID_KNOWLEDGE_BASE = 32769,
        ID_DETAILS = 32770,
        ID_ANSWER_LAST = 32840,
        ID_COUNTDOWN = 73 // SEL_TIMEOUT
    };

    explicit FXKMessageBoxImpl(const FXKMessageBoxParams& params);
    ~FXKMessageBoxImpl() override;

    // The base result, with MESSAGEBOX_ANSWER_DONTSHOW when ticked.
    FXuint execute(FXuint placement = PLACEMENT_CURSOR) override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;

    FXHorizontalFrame* getButtonRow() const { return buttonRow_; }
    FXKTextView* getCountdownView() const { return countdownView_; }
    FXKTextView* getKnowledgeBaseView() const { return knowledgeBaseView_; }
    FXint getSecondsLeft() const { return secondsLeft_; }
    // The countdown line for a number of seconds.
    FXWString formatCountdownText(FXint seconds) const;

    long onCmdDontShow(FXObject*, FXSelector, void*);
    long onCmdAnswer(FXObject*, FXSelector, void*);
    long onCmdKnowledgeBase(FXObject*, FXSelector, void*);
    long onCmdDetails(FXObject*, FXSelector, void*);
    long onTimeoutCountdown(FXObject*, FXSelector, void*);
    long onMotion(FXObject*, FXSelector, void*);
    long onClose(FXObject*, FXSelector, void*);

protected:
    FXKMessageBoxImpl() {}

private:
    void answer(FXuint value);

    FXVerticalFrame* content_ = nullptr;
    FXHorizontalFrame* buttonRow_ = nullptr;
    bool dontShowTicked_ = false;
    FXKTextView* countdownView_ = nullptr;
    FXTimerHandle countdownTimer_;
    FXint secondsLeft_ = 0;
    bool noButtons_ = false;
    FXWString countdownPattern_;
    FXKTextView* knowledgeBaseView_ = nullptr;
    bool detailsShown_ = false;
    FXButton* detailsButton_ = nullptr;
    FXWString knowledgeBaseAddress_;
    std::map<FXuint, std::string> extra_;
    FXIcon* lessDetailsIcon_ = nullptr;
    FXIcon* moreDetailsIcon_ = nullptr;
};

// The height a top window needs at `width`: its children laid out at that
// width first (formatted texts wrap at the width they get).
FXint heightForWidth(FXTopWindow* window, FXint width);

} // namespace FX
