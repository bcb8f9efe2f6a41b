/*
 * Asks the user a question in a modal window and returns the pressed button as a bit. A request is
 * first completed with the defaults of its kind, then handed to the GUI thread, where a stored "do
 * not show" choice may answer it without a window; otherwise the box is built, run and deleted
 * there. Each answer button's message id is its bit plus 72, so one handler can turn the id back
 * into the answer. Presses, Escape, closing the window and the end of the countdown all pass
 * through that handler, which may refuse them.
 */
#include "appframe/message_box.h"

#include <algorithm>

#include "appframe/app.h"
#include "appframe/dialog_texts.h"
#include "platform/toolkit/fxdialogs.h"
#include "richtext/text_view.h"
#include "runtime/format/message_format.h"

namespace FX {

FXIMPLEMENT(FXKMessageBox, FXDialogBox, nullptr, 0)

FXDEFMAP(FXKMessageBoxImpl)
FXKMessageBoxImplMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXKMessageBoxImpl::ID_DONTSHOW, FXKMessageBoxImpl::onCmdDontShow),
    FXMAPFUNC(SEL_COMMAND, FXKMessageBoxImpl::ID_CANCEL_ANSWER, FXKMessageBoxImpl::onCmdAnswer),
    FXMAPFUNC(SEL_COMMAND, FXKMessageBoxImpl::ID_KNOWLEDGE_BASE, FXKMessageBoxImpl::onCmdKnowledgeBase),
    FXMAPFUNC(SEL_COMMAND, FXKMessageBoxImpl::ID_DETAILS, FXKMessageBoxImpl::onCmdDetails),
    FXMAPFUNCS(SEL_COMMAND, FXKMessageBoxImpl::ID_ANSWER_FIRST, FXKMessageBoxImpl::ID_ANSWER_LAST,
               FXKMessageBoxImpl::onCmdAnswer),
    FXMAPFUNC(SEL_TIMEOUT, FXKMessageBoxImpl::ID_COUNTDOWN, FXKMessageBoxImpl::onTimeoutCountdown),
    FXMAPFUNC(SEL_MOTION, 0, FXKMessageBoxImpl::onMotion),
    FXMAPFUNC(SEL_CLOSE, 0, FXKMessageBoxImpl::onClose),
};
// The lookup takes the first entry that fits, and the ids 32769 and 32770 lie inside the answer
// range 73 to 32840. Their own entries must stay above the range entry, or the knowledge-base and
// details buttons would be taken for answers.
FXIMPLEMENT(FXKMessageBoxImpl, FXKMessageBox, FXKMessageBoxImplMap, ARRAYNUMBER(FXKMessageBoxImplMap))

namespace {

constexpr FXint kDefaultCountdown = 15;
constexpr FXuint kNoScrollers = HSCROLLER_NEVER | VSCROLLER_NEVER;
const FXString kDontShowSection("DontShow");

struct KindDefaults {
    const char* icon;
    unsigned title;
    FXuint buttons;
};
// Kinds 1 to 4.
const KindDefaults kKinds[] = {
    {"fox_stop_ico_res", 1697, MESSAGEBOX_OK},
    {"fox_info_ico_res", 1698, MESSAGEBOX_OK},
    {"fox_help_ico_res", 1696, MESSAGEBOX_YES | MESSAGEBOX_NO},
    {"fox_attention_ico_res", 1699, MESSAGEBOX_OK},
};

// The answer buttons in the order of making (the first stands rightmost).
struct AnswerButton {
    FXuint bit;
    unsigned text; // 0: a custom text
    // Zero-based part of customButtonTexts, read only when the text number is 0.
    FXint customPart;
};
// The default index in a request counts the buttons made in this order, so moving a row changes
// which button callers get as the default as well as where it stands.
const AnswerButton kButtons[] = {
    {MESSAGEBOX_CANCEL, 280, 0},     {MESSAGEBOX_NO, 323, 0},    {MESSAGEBOX_IGNORE, 317, 0},
    {MESSAGEBOX_IGNORE_ALL, 318, 0}, {MESSAGEBOX_RETRY, 339, 0}, {MESSAGEBOX_SHUTDOWN, 347, 0},
    {MESSAGEBOX_REBOOT, 333, 0},     {MESSAGEBOX_QUIT, 332, 0},  {MESSAGEBOX_YES, 361, 0},
    {MESSAGEBOX_OK, 326, 0},         {MESSAGEBOX_CUSTOM1, 0, 0}, {MESSAGEBOX_CUSTOM2, 0, 1},
    {MESSAGEBOX_CUSTOM3, 0, 2},      {MESSAGEBOX_CUSTOM4, 0, 3},
};

// Null when the application is not a toolkit application; suppression is then neither read nor
// stored.
FXSettingsStore* settingsOf(FXApp* app) {
    FXToolkitApp* tapp = FXToolkitApp::of(app);
    return tapp ? tapp->getSettingsStore() : nullptr;
}

// The answer of a suppressed box, or 0 when the box is to be shown.
FXuint suppressedAnswer(const FXKMessageBoxParams& p) {
    if (!(p.options & MESSAGEBOX_SUPPRESSIBLE) || p.suppressionKey.empty())
        return 0;
    FXSettingsStore* store = settingsOf(p.owner->getApp());
    FXint value = 0;
    // Only a stored 1 suppresses; a missing entry or another number shows the box.
    if (!store || !store->readInt(kDontShowSection, p.suppressionKey.toUTF8(), value) || value != 1)
        return 0;
    return (p.buttons & MESSAGEBOX_YES) ? MESSAGEBOX_YES : MESSAGEBOX_OK;
}

// The GUI thread's part: build, run, answer, delete.
FXuint runMessageBox(const FXKMessageBoxParams* request) {
    FXKMessageBoxParams p = *request;
    if (FXuint suppressed = suppressedAnswer(p))
        return suppressed;
    FXWindow* owner = p.owner;
    // The box hangs on the nearest shown window in the owner chain, or on the root window when
    // none is shown. The application is then taken from the request, because the local owner has
    // run down to null.
    while (owner && !owner->shown())
        owner = owner->getOwner();
    p.owner = owner ? owner : request->owner->getApp()->getRootWindow();
    FXKMessageBoxImpl* box = new FXKMessageBoxImpl(p);
    box->create();
    FXuint answer = box->execute(TK_PLACEMENT_SCREEN);
    // The tick is stored only with OK or Yes, the two answers a suppressed box can give later;
    // after a ticked Cancel or No the question comes again. The caller still sees the tick: Yes
    // with the box ticked comes back as 0x2004, so answers are to be tested by bit.
    if ((answer & MESSAGEBOX_ANSWER_DONTSHOW) && (answer & (MESSAGEBOX_OK | MESSAGEBOX_YES)) &&
        !p.suppressionKey.empty())
        if (FXSettingsStore* store = settingsOf(p.owner->getApp()))
            store->writeInt(kDontShowSection, p.suppressionKey.toUTF8(), 1);
    delete box;
    return answer;
}

} // namespace

// Only empty fields are filled, so a second run leaves everything that is set as it was. The
// constructor relies on this, as it normalizes requests that showMessageBox has already completed.
FXKMessageBoxParams normalizeMessageBoxParams(const FXKMessageBoxParams& params) {
    FXKMessageBoxParams p = params;
    FXuint kind = p.options & MESSAGEBOX_KIND_MASK;
    // Kinds 0, 5, 6 and 7 have no row in the table and get no icon, title or buttons.
    if (kind >= 1 && kind <= 4) {
        const KindDefaults& k = kKinds[kind - 1];
        if (!(p.options & MESSAGEBOX_NO_STOCK_ICON) && !p.icon && p.owner)
            p.icon = builtinIcon(p.owner->getApp(), k.icon, TK_IMAGE_DEFAULT, FXRGBA(0, 0, 0, 255));
        if (p.caption.empty())
            p.caption = dialogText(k.title);
        // The whole field must be 0: a request with only MESSAGEBOX_DONTSHOW or only a default
        // index counts as having its buttons and gets none added.
        if (p.buttons == 0)
            p.buttons = k.buttons;
    }
    // The bit matters only when no seconds are given, since the constructor starts a countdown
    // whenever the seconds are not 0.
    if ((p.options & MESSAGEBOX_COUNTDOWN) && p.countdownSeconds == 0)
        p.countdownSeconds = kDefaultCountdown;
    // Has to be settled before suppressedAnswer runs, which looks at this option and not at the
    // button bit.
    if (p.buttons & MESSAGEBOX_DONTSHOW)
        p.options |= MESSAGEBOX_SUPPRESSIBLE;
    return p;
}

FXuint showMessageBox(const FXKMessageBoxParams& params) {
    FXKMessageBoxParams p = normalizeMessageBoxParams(params);
    auto* app = dynamic_cast<FXKelvaneApp*>(p.owner->getApp());
    // Without the hand-over the box runs on the calling thread, which must then be the GUI thread.
    if (!app)
        return runMessageBox(&p);
    // The request lives on this thread's stack, so the call has to wait until the GUI thread is
    // done with it.
    return app->callSync(&runMessageBox, &p);
}

// No suppression key is passed on. With MESSAGEBOX_SUPPRESSIBLE the check box appears and its tick
// comes back in the answer, but nothing is read or stored, so the caller has to remember it.
FXuint showSimpleMessageBox(FXWindow* owner, FXuint options, const FXWString& header,
                            const FXWString& caption, FXuint buttons, const FXWString& customButtonTexts,
                            const FXWString& checkText) {
    FXKMessageBoxParams p;
    p.owner = owner;
    p.options = options;
    p.header = header;
    p.caption = caption;
    p.buttons = buttons;
    p.customButtonTexts = customButtonTexts;
    p.checkText = checkText;
    return showMessageBox(p);
}

FXWString formatMessageLine(FXint kind, FXuint codeClass, FXuint codeValue, const FXWString& text,
                            const FXWString& details) {
    static const char16_t* const kLetters[] = {u"E", u"I", u"C", u"W"};
    FXWString letter = (kind >= 1 && kind <= 4) ? FXWString(kLetters[kind - 1]) : FXWString();
    FXWString code;
    if (codeValue != 0) {
        // The value must fit in 16 bits or it runs into the class. Class 0x12 with value 0x34
        // makes 0x120034, printed as "120034" and filled up to "00120034".
        code = FXWStringVal(FXuint((codeClass << 16) | codeValue), 16);
        while (code.length() < 8)
            code = FXWString(u"0") + code;
    }
    FXWString line = escapeMarkup(text);
    // Put on after the escaping, which would otherwise turn the tag into visible text.
    if (!details.empty())
        line = FXWString(u"<bold>") + line;
    // The positions are fixed by text 471: whether there is a code, the code, the text, whether
    // there are details, the details, the letter. Their order can change only together with that
    // text.
    Processor::Variant args[6] = {
        Processor::Variant(!code.empty()),
        Processor::Variant(code.toUnicodeString()),
        Processor::Variant(line.toUnicodeString()),
        Processor::Variant(!details.empty()),
        Processor::Variant(details.toUnicodeString()),
        Processor::Variant(letter.toUnicodeString()),
    };
    FXWString result = Processor::FormatMessageFX(dialogText(471), args, 6);
    for (Processor::Variant& v : args)
        v.Clear();
    return result;
}

// Wrapped text has a height only once its width is known, so the window is really given that width
// and laid out before it is asked; callers must expect its size to change. The calls name their
// class because FXKMessageBoxImpl::getDefaultHeight comes here, and a virtual call would lead back
// to it without end.
FXint heightForWidth(FXTopWindow* window, FXint width) {
    if (window->getWidth() != width) {
        window->FXWindow::resize(width, window->getHeight() > 1 ? window->getHeight() : 1);
        window->FXTopWindow::layout();
    }
    return window->FXTopWindow::getDefaultHeight();
}

FXKMessageBox::FXKMessageBox(FXWindow* owner, const FXWString& caption, FXuint options)
    : FXDialogBox(owner, caption.toUTF8(), options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {}

// The request is normalized twice, since the base class needs the caption before the local copy
// exists.
FXKMessageBoxImpl::FXKMessageBoxImpl(const FXKMessageBoxParams& request)
    : FXKMessageBox(request.owner, normalizeMessageBoxParams(request).caption,
                    DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER) {
    FXKMessageBoxParams p = normalizeMessageBoxParams(request);
    FXApp* app = getApp();
    setPadLeft(0);
    setPadRight(0);
    setPadTop(0);
    setPadBottom(0);
    noButtons_ = (p.options & MESSAGEBOX_NO_BUTTONS) != 0;

    content_ = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    content_->setBackColor(kDialogWhite);

    auto* header = new FXHorizontalFrame(content_, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    header->setBackColor(kDialogWhite);
    auto* icon = new FXLabel(header, FXString::null, p.icon, ICON_BEFORE_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0,
                             10, 10, 2, 2);
    icon->setBackColor(kDialogWhite);
    auto* headerView = new FXKTextView(
        header, nullptr, 0, TEXTVIEW_PARENT_BACKCOLOR | kNoScrollers | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    FXToolkitApp* tapp = FXToolkitApp::of(app);
    if (FXTheme::of(app).getKind() == TK_THEME_WHITE) {
        // Only the header is escaped; the tags around it must stay markup.
        headerView->setText(FXWString(u"<center_y><font stock=headerfont><textcolor value=\"kelvblue\">") +
                            escapeMarkup(p.header) + FXWString(u"</textcolor></font></center_y>"));
        FXint font = tapp ? tapp->registerStockFont("headerfont", false) : -1;
        if (font != -1)
            setTitleFont(this, tapp->getStockFont(font));
    } else {
        headerView->setText(escapeMarkup(p.header));
    }

    if (!p.body.empty()) {
        auto* body = new FXKTextView(content_, nullptr, 0,
                                     TEXTVIEW_PARENT_BACKCOLOR | VSCROLLER_NEVER | LAYOUT_FILL_X |
                                         LAYOUT_FILL_Y | LAYOUT_CENTER_Y);
        body->setMargins(10, 5, 0, 0);
        // Taken as markup, unlike the header, so the caller has to escape plain text.
        body->setText(p.body);
    }

    if (p.countdownSeconds != 0) {
        auto* row = new FXHorizontalFrame(content_, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
        row->setBackColor(kDialogWhite);
        countdownView_ =
            new FXKTextView(row, nullptr, 0, TEXTVIEW_PARENT_BACKCOLOR | kNoScrollers | LAYOUT_FILL_X);
        countdownPattern_ = p.countdownPattern;
        // The wording differs for a box without buttons, so noButtons_ has to be set before this
        // point.
        if (countdownPattern_.empty())
            countdownPattern_ = dialogText(noButtons_ ? 2024 : 2385);
        secondsLeft_ = p.countdownSeconds;
        countdownView_->setText(formatCountdownText(secondsLeft_));
        // Fires once; onTimeoutCountdown starts each further second.
        countdownTimer_ = addTimeout(app, this, FXSEL(SEL_TIMEOUT, ID_COUNTDOWN), 1000);
    }

    // Without an event code there is no paragraph, whatever the bits say. On demand it is hidden
    // only if an address is given too, because the details button depends on that; otherwise it
    // stays in view.
    if ((p.options & (MESSAGEBOX_KB_ON_DEMAND | MESSAGEBOX_KB_ALWAYS)) && !p.eventCode.empty()) {
        knowledgeBaseView_ = new FXKTextView(content_, nullptr, 0,
                                             TEXTVIEW_SELECTABLE | VSCROLLER_NEVER | LAYOUT_FILL_X |
                                                 LAYOUT_FILL_Y | LAYOUT_CENTER_Y);
        knowledgeBaseView_->setMargins(10, 5, 5, 10);
        knowledgeBaseView_->setText(dialogText(1474) + dialogText(1471) + escapeMarkup(p.eventCode));
    }

    // buttonRow_ stays null for such a box, which getDefaultWidth and onTimeoutCountdown test for.
    if (noButtons_)
        return;

    if (p.options & MESSAGEBOX_SUPPRESSIBLE) {
        auto* row = new FXHorizontalFrame(content_, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
        row->setBackColor(kDialogWhite);
        auto* check =
            new FXCheckButton(row, p.checkText.empty() ? dialogLabel(1701) : toFoxLabel(p.checkText), this,
                              ID_DONTSHOW, ICON_BEFORE_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
        check->setBackColor(kDialogWhite);
    }

    auto* bar = new FXHorizontalFrame(content_, LAYOUT_FILL_X | LAYOUT_BOTTOM, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
    bar->setBackColor(kDialogButtonBar);
    auto* group =
        new FXHorizontalFrame(bar, PACK_UNIFORM_HEIGHT | LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 10, 10, 4, 0);
    group->setBackColor(kDialogButtonBar);
    buttonRow_ = new FXHorizontalFrame(group, PACK_UNIFORM_WIDTH | LAYOUT_CENTER_Y | LAYOUT_RIGHT, 0, 0, 0, 0,
                                       10, 10, 0, 0, 4, 0);
    buttonRow_->setBackColor(kDialogButtonBar);
    FXint made = 0;
    // Counts from 0 over the buttons really made. Yes and No without an index (0xC) make No the
    // default, as it is made first; 0x1000000C picks index 1, Yes. An index past the last button
    // chooses none.
    FXuint defaultIndex = p.buttons >> MESSAGEBOX_DEFAULT_SHIFT;
    for (const AnswerButton& b : kButtons) {
        if (!(p.buttons & b.bit))
            continue;
        FXString text =
            b.text ? dialogLabel(b.text) : toFoxLabel(p.customButtonTexts.extractPart(b.customPart, u'\t'));
        // Yes (4) gets id 76, and onCmdAnswer takes the 72 off again.
        auto* button =
            new FXButton(buttonRow_, text, nullptr, this, ID_ANSWER_FIRST - 1 + b.bit,
                         BUTTON_NORMAL | BUTTON_DEFAULT | LAYOUT_FILL_Y | LAYOUT_CENTER_Y | LAYOUT_RIGHT, 0,
                         0, 0, 0, 18, 18, 2, 2);
        if (FXuint(made) == defaultIndex) {
            button->setDefault(TRUE);
            button->setInitial(TRUE);
            setInitial(button);
        }
        ++made;
    }

    if ((p.options & MESSAGEBOX_KB_ON_DEMAND) && !p.knowledgeBaseAddress.empty()) {
        lessDetailsIcon_ =
            dialogIcon(app, "details_less_19.png", TK_ICON_DEFAULT | TK_IMAGE_KEEP, FXRGBA(0, 0, 0, 255));
        moreDetailsIcon_ =
            dialogIcon(app, "details_more_19.png", TK_ICON_DEFAULT | TK_IMAGE_KEEP, FXRGBA(0, 0, 0, 255));
        new FXButton(group, dialogLabel(351), dialogIcon(app, "knowledge_base_16.png", TK_ICON_DEFAULT), this,
                     ID_KNOWLEDGE_BASE, BUTTON_NORMAL | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y | LAYOUT_RIGHT, 0,
                     0, 0, 0, 18, 18, 2, 2);
        detailsButton_ = new FXButton(bar, dialogLabel(273), moreDetailsIcon_, this, ID_DETAILS,
                                      ICON_BEFORE_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 10, 0, 2, 2);
        detailsButton_->setBackColor(kDialogButtonBar);
        knowledgeBaseAddress_ = p.knowledgeBaseAddress;
        extra_ = p.extra;
        // Agrees with detailsShown_, which starts false, and with the label and icon the details
        // button starts with.
        if (knowledgeBaseView_)
            knowledgeBaseView_->hide();
    }
}

// The timer sends its message to this box, so it has to be removed before the box is gone.
FXKMessageBoxImpl::~FXKMessageBoxImpl() {
    removeTimeout(getApp(), countdownTimer_);
    forgetTitleFont(this);
}

FXWString FXKMessageBoxImpl::formatCountdownText(FXint seconds) const {
    // The argument is unsigned; without the cut at 0 a count of -1 would read 4294967295.
    Processor::Variant arg(FXuint(seconds < 0 ? 0 : seconds));
    FXWString text = Processor::FormatMessageFX(countdownPattern_, &arg, 1);
    arg.Clear();
    return text;
}

FXuint FXKMessageBoxImpl::execute(FXuint placement) {
    FXuint result = FXKMessageBox::execute(placement);
    return dontShowTicked_ ? (result | MESSAGEBOX_ANSWER_DONTSHOW) : result;
}

void FXKMessageBoxImpl::layout() {
    FXTopWindow::layout();
    flags &= ~FLAG_DIRTY;
}

// A natural width up to 650 is kept. A wider one, as long unwrapped text gives, becomes 500 or
// what the buttons need, plus the theme's frame: 900 with a button group of 420 gives 500, with a
// group of 560 it gives 560, before the margins. getDefaultHeight then finds the height for the
// wrapped text.
FXint FXKMessageBoxImpl::getDefaultWidth() {
    FXint w = FXTopWindow::getDefaultWidth();
    if (w <= 650)
        return w;
    FXint fit = 500;
    if (buttonRow_)
        fit = std::max(fit, buttonRow_->getParent()->getDefaultWidth() + getPadLeft() + getPadRight());
    FXint margins[4];
    getThemeFrameMargins(this, margins);
    return fit + margins[0] + margins[1];
}

FXint FXKMessageBoxImpl::getDefaultHeight() { return heightForWidth(this, getDefaultWidth()); }

// The target, if there is one, hears the answer first. When it returns non-zero the box neither
// leaves its modal loop nor hides, and ending it is left to the target.
void FXKMessageBoxImpl::answer(FXuint value) {
    if (target &&
        target->tryHandle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(FXuval(value))))
        return;
    getApp()->stopModal(this, FXint(value));
    hide();
}

long FXKMessageBoxImpl::onCmdDontShow(FXObject*, FXSelector, void* ptr) {
    // The check button passes its state as the pointer itself, so non-null means ticked.
    dontShowTicked_ = ptr != nullptr;
    return 0;
}

long FXKMessageBoxImpl::onCmdAnswer(FXObject*, FXSelector sel, void*) {
    // A box without buttons cannot be left while it counts; at 0 Escape and closing the window
    // work again.
    if (noButtons_ && secondsLeft_ != 0)
        return 1;
    FXuint id = FXSELID(sel);
    // The cancel id does not carry its bit, so it is translated by hand; a visible Cancel button
    // has id 74 and gives the same 2.
    answer(id == ID_CANCEL_ANSWER ? MESSAGEBOX_CANCEL : id - (ID_ANSWER_FIRST - 1));
    return 1;
}

long FXKMessageBoxImpl::onClose(FXObject* sender, FXSelector, void* ptr) {
    return onCmdAnswer(sender, FXSEL(SEL_COMMAND, ID_CANCEL_ANSWER), ptr);
}

long FXKMessageBoxImpl::onCmdKnowledgeBase(FXObject*, FXSelector, void*) {
    if (knowledgeBaseAddress_.empty())
        return 1;
    // Nothing here opens the address: the hand-off is only bracketed.
    getApp()->beginWaitCursor();
    getApp()->endWaitCursor();
    return 1;
}

long FXKMessageBoxImpl::onCmdDetails(FXObject*, FXSelector, void*) {
    detailsShown_ = !detailsShown_;
    if (detailsButton_) {
        detailsButton_->setText(dialogLabel(detailsShown_ ? 272 : 273));
        detailsButton_->setIcon(detailsShown_ ? lessDetailsIcon_ : moreDetailsIcon_);
    }
    if (knowledgeBaseView_)
        detailsShown_ ? knowledgeBaseView_->show() : knowledgeBaseView_->hide();
    // Only the height follows the paragraph; the width the window has now is kept.
    resize(getWidth(), heightForWidth(this, getWidth()));
    return 1;
}

long FXKMessageBoxImpl::onTimeoutCountdown(FXObject*, FXSelector, void*) {
    // The handle is spent once the timer has fired, and the destructor must not remove it again.
    countdownTimer_ = nullptr;
    if (secondsLeft_ > 0)
        --secondsLeft_;
    if (countdownView_)
        countdownView_->setText(formatCountdownText(secondsLeft_));
    if (secondsLeft_ > 0) {
        countdownTimer_ = addTimeout(getApp(), this, FXSEL(SEL_TIMEOUT, ID_COUNTDOWN), 1000);
        return 1;
    }
    // A count of 15 brings fifteen timeouts, and the last one presses the default button by the
    // same path as a click. It is the button that is the default at that moment, which can differ
    // from the requested one if the focus has moved. Without a button row nothing is pressed and
    // the box stays until it is closed.
    if (buttonRow_)
        for (FXWindow* child = buttonRow_->getFirst(); child; child = child->getNext())
            if (child->isDefault()) {
                child->getTarget()->handle(this, FXSEL(SEL_COMMAND, child->getSelector()), nullptr);
                break;
            }
    return 1;
}

long FXKMessageBoxImpl::onMotion(FXObject*, FXSelector, void* ptr) {
    return target ? target->tryHandle(this, FXSEL(SEL_MOTION, message), ptr) : 0;
}

} // namespace FX
