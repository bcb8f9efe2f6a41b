// Reading markup into the document of a layout: text, tags, references,
// raw passages, tooltips, line breaks, hosted objects and runs.
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "platform/toolkit/cnumbers.h"
#include "richtext/text_format.h"
#include "richtext/text_layout.h"

namespace FX {

namespace {

// Reads markup in one pass and later cuts the resulting text into runs. Plain characters go
// straight to the document text, while a finished tag goes through splitTag() to its format
// object, which edits the current style and node in place. consumeAction() then carries out the
// returned code and stores the style at the end of the text. buildRuns() needs the complete text
// and node ranges, because runs, style changes and hosted objects are all tied to text positions.
constexpr char16_t kReplacement = 0xFFFD;

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Units that would act as control units of the document text.
bool isReservedUnit(char16_t c) { return c == kTextObject || c == kTextObjectSeparator || c == 0; }

// Markup unit i as it may enter the document text: reserved units and
// surrogates without their partner become U+FFFD.
char16_t documentUnit(const FXWString& markup, FXint i) {
    char16_t c = markup[i];
    if (isReservedUnit(c))
        return kReplacement;
    if (c >= 0xD800 && c <= 0xDBFF) {
        // A high surrogate looks ahead and a low one looks back, so both halves of a pair pass on
        // their own; D83D followed by a letter becomes U+FFFD.
        bool paired = i + 1 < markup.length() && markup[i + 1] >= 0xDC00 && markup[i + 1] <= 0xDFFF;
        return paired ? c : kReplacement;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        bool paired = i > 0 && markup[i - 1] >= 0xD800 && markup[i - 1] <= 0xDBFF;
        return paired ? c : kReplacement;
    }
    return c;
}

// ASCII lower case: tag names do not depend on the locale.
void lowerAscii(FXWString& s) {
    FXWString out;
    for (FXint i = 0; i < s.length(); ++i) {
        char16_t c = s[i];
        out += (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    s = out;
}

bool startsWith(const FXWString& s, const char16_t* prefix) {
    FXint n = 0;
    while (prefix[n])
        ++n;
    return s.length() >= n && s.left(n) == FXWString(prefix);
}

// The name of a "tooltip" tag: between the first pair of single quotes after
// "name" (double quotes when there is no single one); unchanged without.
void tooltipName(const FXWString& tag, FXWString& name) {
    FXint at = tag.find(FXWString(u"name"));
    if (at < 0)
        return;
    FXWString rest = tag.mid(at + 4, tag.length());
    for (char16_t q : {u'\'', u'"'}) {
        FXint open = rest.find(q);
        if (open < 0)
            continue;
        FXint close = rest.find(q, open + 1);
        // An opening quote without a partner ends the search, and double quotes are not tried
        // after it.
        if (close < 0)
            return;
        name = rest.mid(open + 1, close - open - 1);
        return;
    }
}

} // namespace

// Each unit is offered in turn to the tooltip capture, an open reference, the tag and control
// units, and last the plain text. Tags are not collected as they are read: only their start is
// kept, and the text is cut from the markup when they end.
FXint FXKTextLayout::parseMarkup(const FXWString& markup) {
    clearDocument();
    bool raw = false, inTag = false, capturing = false, inRef = false, dropLF = false;
    FXint tagStart = 0;
    FXWString tipName, tipText, ref;
    const FXint n = markup.length();
    for (FXint i = 0; i < n; ++i) {
        const char16_t c = markup[i];
        // This comes before the unit is interpreted, so inner tags and references stay as written
        // and the captured text ends with the closing tooltip tag itself.
        if (capturing)
            tipText += c;
        // ref holds the number sign and the digits read so far. Two to five digits and a semicolon
        // make a reference: with ref at #65, a semicolon gives the letter A. Other forms, named
        // ones included, are not decoded.
        if (inRef) {
            FXint len = ref.length();
            bool decode = false, consumed = false;
            if (len == 0) {
                consumed = c == u'#';
            } else if (len <= 5) {
                if (c >= u'0' && c <= u'9')
                    consumed = true;
                else if (c == u';' && len >= 3)
                    decode = true;
            } else {
                decode = c == u';';
            }
            if (decode) {
                FXWString digits = ref.mid(1, ref.length());
                // Five digits can exceed 16 bits, so the value is cut to one unit before it is
                // checked: 65536 becomes 0 and is then replaced. Surrogates are refused even in
                // pairs, as each reference is decoded alone.
                char16_t unit = char16_t(strtoul32(digits.toUTF8().text(), nullptr, 10) & 0xFFFF);
                if (isReservedUnit(unit) || isSurrogate(unit))
                    unit = kReplacement;
                if (!capturing)
                    text_ += unit;
                inRef = false;
                continue;
            }
            if (consumed) {
                ref += c;
                continue;
            }
            // Not a reference after all: the ampersand and what followed are put back as text, and
            // the current unit is then handled as usual.
            inRef = false;
            if (!capturing) {
                text_ += u'&';
                text_ += ref;
            }
        }
        bool endTag = false;
        if (c == u'<') {
            if (raw) {
                // plain
            } else if (inTag) {
                // A second opening bracket ends the tag just as a closing one would, and does not
                // start another.
                endTag = true;
            } else {
                inTag = true;
                tagStart = i + 1;
                continue;
            }
        } else if (c == u'>') {
            // While raw is on, the bracket stays part of the tag or text, which lets an attribute
            // value contain it.
            endTag = inTag && !raw;
        } else if (c == kTextLineBreak) {
            if (!inTag && !capturing) {
                if (currentNode_ && (currentNode_->flags & kNodeHtml))
                    continue;
                // A tag that asked for it swallows one line feed directly behind it; a second line
                // feed breaks the line as usual.
                if (!dropLF)
                    insertBreak(-1);
                dropLF = false;
                continue;
            }
        } else if (c == u'&') {
            if (!inTag) {
                inRef = true;
                ref.clear();
                continue;
            }
        } else if (c == kTextRawToggle) {
            // The toggle itself never becomes document text, but inside a tag it remains in the
            // piece cut out below, where splitTag() reads it as a quote.
            raw = !raw;
            continue;
        }
        if (endTag) {
            FXWString tag(markup.data() + tagStart, i - tagStart);
            bool closingTip = false;
            // Tooltip tags are handled here and reach no format object; neither do tags inside a
            // tooltip, since capturing is still on.
            if (startsWith(tag, u"tooltip")) {
                capturing = true;
                tooltipName(tag, tipName);
            } else if (startsWith(tag, u"/tooltip")) {
                capturing = false;
                closingTip = true;
                addTooltip(tipName, tipText);
                tipName.clear();
                tipText.clear();
            }
            if (!capturing && !closingTip) {
                FXKTextFormatArgs args;
                initFormatArgs(args);
                FXuint code = splitTag(tag.data(), tag.length(), args);
                if (consumeAction(code, args))
                    dropLF = true;
            }
            inTag = false;
            continue;
        }
        // A plain character.
        dropLF = false;
        if (!inTag && !capturing)
            text_ += documentUnit(markup, i);
    }
    endDocument();
    return 1;
}

// Cuts the tag into strings and runs its format. For font color='red' the strings are font, color
// and red, and count is 2. Space and equals sign each start a new string unless quoted. A closing
// tag is not split at all: everything after the slash is taken as the name.
FXuint FXKTextLayout::splitTag(const char16_t* tag, FXint length, FXKTextFormatArgs& args) {
    std::array<FXWString, kTagStrings> strings;
    FXint count = 0;
    bool closing = false, selfClosing = false;
    if (length > 0 && tag[0] == u'/') {
        closing = true;
        strings[0] = FXWString(tag + 1, length - 1);
    } else {
        if (length > 0 && tag[length - 1] == u'/') {
            selfClosing = true;
            --length;
        }
        char16_t quote = 0;
        for (FXint i = 0; i < length && count < kTagStrings - 1; ++i) {
            char16_t c = tag[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
                else
                    strings[count] += c;
            } else if (c == u' ' || c == u'=') {
                // The last string stays empty: nothing reads past it.
                if (++count == kTagStrings - 1)
                    break;
            } else if (c == u'\'' || c == u'"' || c == kTextRawToggle) {
                quote = c;
            } else {
                strings[count] += c;
            }
        }
    }
    lowerAscii(strings[0]);
    strings[0].trim();
    // The strings are gathered in a local array, so an unknown tag leaves the caller's record as
    // it was.
    FXKTextFormat* format = FXKTextTagTable::find(strings[0]);
    if (!format)
        return kActionUnknown;
    args.strings = strings;
    args.count = count;
    if (closing)
        return format->close(args);
    FXuint code = format->open(args);
    if (!selfClosing)
        return code;
    // A self-closing tag runs both operations, but only the code from close reaches
    // consumeAction().
    return format->close(args);
}

bool FXKTextLayout::consumeAction(FXuint code, FXKTextFormatArgs& args) {
    if (code == kActionBreak)
        insertBreak(-1);
    else if (code == kActionInsertText)
        text_ += args.tagText;
    // Stored after any break or text was added, so the style applies from the next character on.
    // Tags at the same position overwrite one another and the last one stays.
    storeStyleAt(-1, currentStyle_);
    return code == kActionRowEnd || code == kActionCellEnd || code == kActionTableEnd ||
           code == kActionDropLf;
}

FXint FXKTextLayout::insertBreak(FXint position) {
    if (position < 0 || position > text_.length())
        position = text_.length();
    // An object separator at this place is turned into the line break, so a break after a hosted
    // object keeps the text length and moves no later position.
    if (position > 0 && text_[position - 1] == kTextObjectSeparator)
        text_.replace(position - 1, 1, FXWString(1, kTextLineBreak));
    else
        text_.insert(position, kTextLineBreak);
    return position;
}

FXint FXKTextLayout::insertObject(FXint position, FXKTextPrimitive* primitive) {
    // Takes ownership at once, so a primitive that finds no slot is deleted on return.
    std::unique_ptr<FXKTextPrimitive> taken(primitive);
    if (!primitive)
        return position;
    // Objects are only placed at the end: a place inside the text would
    // move the keys of the objects after it.
    if (position < 0 || position > text_.length())
        position = text_.length();
    primitive->owner_ = this;
    if (currentNode_) {
        primitive->node_ = currentNode_;
        // A separator goes in front unless the object already starts the node, the text or a line,
        // or follows another separator. After "ab" in a node starting at 0, the separator lands at
        // 2, the object at 3 and the closing separator at 4. The object's key is 3, and 4 is
        // returned.
        if (!(currentNode_->textBegin > position || position == 0 || text_[position - 1] == kTextLineBreak ||
              text_[position - 1] == kTextObjectSeparator)) {
            text_.insert(position, kTextObjectSeparator);
            ++position;
        }
        text_.insert(position, kTextObject);
        std::unique_ptr<FXKTextPrimitive>& slot = objects_[position];
        slot = std::move(taken);
        if (isCreated())
            slot->create();
        ++position;
        text_.insert(position, kTextObjectSeparator);
        return position;
    }
    // Without a current node the text stays as it is. The first run starting at or after the
    // position decides: if it is an object run, the new primitive replaces the one stored under
    // the position, otherwise nothing is stored.
    for (const FXKTextRun& run : runs_) {
        if (run.textBegin < position)
            continue;
        if (run.flags & kRunObject) {
            std::unique_ptr<FXKTextPrimitive>& slot = objects_[position];
            if (slot)
                slot->destroy();
            slot = std::move(taken);
            if (isCreated())
                slot->create();
        }
        break;
    }
    return position;
}

FXKTextStyleState& FXKTextLayout::storeStyleAt(FXint position, const FXKTextStyleState& style) {
    if (position < 0)
        position = text_.length();
    // An existing state at this position is overwritten. The position is set after the copy, which
    // would otherwise bring along the one from the given style.
    FXKTextStyleState& stored = styleChanges_[position];
    stored = style;
    stored.position = position;
    return stored;
}

void FXKTextLayout::normalizeAllTables(FXKTextLayoutNode* node) {
    // The table is normalized before the descent, so the loop walks the rows and cells as they are
    // afterwards.
    if (node->flags & kNodeTable)
        normalizeTableSpans(node);
    for (FXKTextLayoutNode& child : node->children)
        normalizeAllTables(&child);
}

// Walks the node's text in order, breaking the stretches between children itself and leaving the
// rest to them. A node from 0 to 20 with a child from 5 to 12 gives 0 to 5, the child, then 12 to
// 20. The position never moves back, so a child with an empty or earlier range repeats no text.
// The node's runs go from firstRun up to, but not including, endRun.
void FXKTextLayout::buildRuns(FXKTextLayoutNode* node) {
    node->firstRun = FXint(runs_.size());
    FXint p = node->textBegin;
    for (FXKTextLayoutNode& child : node->children) {
        if (child.textBegin > p)
            findBreaks(p, child.textBegin);
        buildRuns(&child);
        if (child.textEnd > p)
            p = child.textEnd;
    }
    if (node->textEnd > p)
        findBreaks(p, node->textEnd);
    node->endRun = FXint(runs_.size());
}

FXint FXKTextLayout::findBreaks(FXint begin, FXint end) {
    FXToolkitApp* app = FXToolkitApp::of(getApp());
    icu::BreakIterator* breaks = app ? app->getLineBreakIterator() : nullptr;
    // Without a line break iterator no runs are made and the line count stays unchanged.
    if (!breaks)
        return 0;
    begin = FXMAX(0, FXMIN(begin, text_.length()));
    end = FXMAX(begin, FXMIN(end, text_.length()));
    const char16_t* doc = text_.data();
    // The iterator sees only this piece, so its offsets count from begin, and begin must be added
    // to reach the document text.
    icu::UnicodeString piece(doc + begin, end - begin);
    breaks->setText(piece);
    pieceLineCount_ = 1;
    // Start at the last style change at or before the piece, so that reading a
    // document walks its style changes once rather than once per piece.
    StyleCursor cursor = styleChanges_.upper_bound(begin);
    if (cursor != styleChanges_.begin())
        --cursor;
    FXint prev = 0;
    FXuint carry = 0;
    for (;;) {
        FXint next = breaks->following(prev);
        if (next == icu::BreakIterator::DONE || next <= prev)
            break;
        // A tab always ends the stretch, even where the iterator sees no break. In "a", tab, "b"
        // the first run is 0 to 1, the tab belongs to no run, and the run 2 to 3 is flagged as
        // having a tab before it.
        for (FXint t = begin + prev; t < begin + next; ++t) {
            if (doc[t] == kTextTab) {
                next = t - begin + 1;
                break;
            }
        }
        FXKTextRun run;
        run.textBegin = begin + prev;
        run.textEnd = begin + next;
        run.flags = carry;
        carry = 0;
        bool forced = false;
        // The line feed is left out of the measured range and survives only as a flag on the run.
        if (doc[run.textEnd - 1] == kTextLineBreak) {
            --run.textEnd;
            forced = true;
        }
        for (FXint t = run.textBegin; t < run.textEnd; ++t) {
            if (doc[t] == kTextTab) {
                carry |= kRunTabBefore;
                run.textEnd = t;
                break;
            }
            if (doc[t] == kTextObject)
                run.flags |= kRunObject;
        }
        if (run.textEnd > run.textBegin) {
            if (doc[run.textEnd - 1] == u' ') {
                run.flags |= kRunSpace;
                // The style changes exactly at the trailing space, so word and space need separate
                // runs: "ab " with a change at 2 gives 0 to 2 and 2 to 3. The word keeps the
                // carried flags, while a forced break goes to the space, which is added last.
                if (styleChanges_.count(run.textEnd - 1) && run.textEnd - 1 > run.textBegin) {
                    FXKTextRun word = run;
                    word.textEnd = run.textEnd - 1;
                    word.flags &= ~FXuint(kRunSpace);
                    addRun(word, cursor);
                    run.textBegin = run.textEnd - 1;
                    run.flags = 0;
                }
            } else if (doc[run.textEnd - 1] == kTextObjectSeparator) {
                --run.textEnd;
            }
            // A hosted object's own unit is removed here too. Its run ends up empty, but it is
            // still flagged as an object and textBegin still gives the key.
            while (run.textEnd > run.textBegin && !isPlainTextChar(doc[run.textEnd - 1]))
                --run.textEnd;
        }
        if (forced) {
            ++pieceLineCount_;
            run.flags |= kRunBreakAfter;
            carry = 0;
        }
        // Empty runs are added as well, so a blank line still has a run to carry its break.
        addRun(run, cursor);
        prev = next;
    }
    // Each piece counts as one line plus its forced breaks: "ab", line feed, "cd" adds 2.
    lineCount_ += pieceLineCount_;
    return 1;
}

void FXKTextLayout::addRun(FXKTextRun& run, StyleCursor& cursor) {
    // The style at the run's start decides about wrapping for the whole run. Runs arrive in text
    // order, so the shared cursor only has to move forward.
    seekStyle(cursor, run.textBegin);
    if (cursor != styleChanges_.end() && (cursor->second.flags & kStyleNowrap))
        run.flags |= kRunNowrap;
    runs_.push_back(run);
}

FXKTextFormat* FXKTextLayout::lookupOpenTag(const char* name) {
    FXWString wide = FXWString::fromUTF8(name ? name : "");
    FXKTextFormat* f = FXKTextTagTable::find(wide);
    // Unlike in parseMarkup(), an unknown name is written into the text in brackets, and the
    // caller gets null.
    if (!f) {
        text_ += u'<';
        text_ += wide;
        text_ += u'>';
    }
    return f;
}

FXKTextFormat* FXKTextLayout::lookupCloseTag(const char* name) {
    if (!name)
        return nullptr;
    return lookupOpenTag(name);
}

// The record points into the layout, so a format's changes to the style, node and slots take
// effect at once. The position is only a copy of the current text length, which is why a fresh
// record is filled for each tag.
void FXKTextLayout::initFormatArgs(FXKTextFormatArgs& args) {
    args.layout = this;
    args.style = &currentStyle_;
    args.node = &currentNode_;
    args.position = text_.length();
    args.anchorSlot = &anchorSlot_;
    args.linkSlot = &linkSlot_;
}

} // namespace FX
