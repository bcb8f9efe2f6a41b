// A laid-out text built by hand, for painting, hit testing and focus tests:
// runs and lines placed as the layout pass would place them, with the fake
// font's widths (8 px a character, lines 16 high, baseline 12).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/fxdc.h"
#include "rt_fixture.h"

namespace rttest {

// The texts drawn, in order.
inline std::vector<std::u16string> textsOfDC(const FX::FXKRecordingDC& dc) {
    std::vector<std::u16string> out;
    for (const FX::FXKRecordedOp& op : dc.ops())
        if (op.kind == FX::FXKRecordedOp::TEXT)
            out.emplace_back(op.text.data(), size_t(op.text.length()));
    return out;
}

class HandLayoutTest : public LayoutTest {
protected:
    FX::FXKTextLayout& L() { return *layout; }

    void setDocument(const char16_t* text) {
        L().text_ = FX::FXWString(text);
        L().root_.textBegin = 0;
        L().root_.textEnd = L().text_.length();
        L().root_.rect = FX::FXKRect(0, 0, 400, 300);
        L().styleChanges_[0] = FX::FXKTextStyleState();
        L().styleChanges_[0].position = 0;
    }
    // A run over [begin, end) at x; trailing spaces are left out of the
    // trimmed width.
    FX::FXint addRun(FX::FXint begin, FX::FXint end, FX::FXint x, FX::FXuint flags = 0) {
        FX::FXKTextRun r;
        r.textBegin = begin;
        r.textEnd = end;
        r.x = x;
        r.width = 8 * (end - begin);
        FX::FXint trimmed = end;
        while (trimmed > begin && L().text_[trimmed - 1] == u' ')
            --trimmed;
        r.trimmedWidth = 8 * (trimmed - begin);
        r.height = 16;
        r.ascent = 12;
        r.flags = flags;
        L().runs_.push_back(r);
        return FX::FXint(L().runs_.size()) - 1;
    }
    FX::FXint addLine(FX::FXint firstRun, FX::FXint lastRun, FX::FXint bottom, FX::FXint height = 16) {
        FX::FXKTextLine line;
        line.firstRun = firstRun;
        line.lastRun = lastRun;
        line.bottom = bottom;
        line.height = height;
        line.baseline = height - 4;
        L().lines_.push_back(line);
        return FX::FXint(L().lines_.size()) - 1;
    }
    // Gives the root the lines and runs made so far.
    void closeRoot() {
        L().root_.firstLine = 0;
        L().root_.endLine = FX::FXint(L().lines_.size());
        L().root_.firstRun = 0;
        L().root_.endRun = FX::FXint(L().runs_.size());
    }
    FX::FXKTextLayoutNode& addChild(FX::FXKTextLayoutNode& parent, FX::FXint id, const FX::FXKRect& rect,
                                    FX::FXuint flags = 0) {
        parent.children.emplace_back();
        FX::FXKTextLayoutNode& n = parent.children.back();
        n.id = id;
        n.rect = rect;
        n.flags = flags;
        n.parent = &parent;
        n.firstRun = n.endRun = 0;
        n.firstLine = n.endLine = 0;
        return n;
    }
    FX::FXKTextStyleState& styleAt(FX::FXint position) {
        FX::FXKTextStyleState& s = L().styleChanges_[position];
        s.position = position;
        return s;
    }

    // The recorded operations of one kind.
    static std::vector<FX::FXKRecordedOp> opsOf(const FX::FXKRecordingDC& dc, FX::FXKRecordedOp::Kind kind) {
        std::vector<FX::FXKRecordedOp> out;
        for (const FX::FXKRecordedOp& op : dc.ops())
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
    static std::vector<std::u16string> textsOf(const FX::FXKRecordingDC& dc) { return textsOfDC(dc); }
};

} // namespace rttest
