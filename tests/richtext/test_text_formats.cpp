// The tag formats: colours, links, tables and divs, style classes, objects,
// anchors, contexts and message texts, read through whole markup.
#include <gtest/gtest.h>

#include "richtext/text_formats.h"
#include "richtext/text_objects.h"
#include "rt_fixture.h"
#include "runtime/common/message_table.h"

using namespace FX;

namespace {

// Parses short pieces of markup through the fixture's layout, then looks straight into the
// layout's own lists. A test may call read several times and counts offsets and nodes from zero
// after each call, so a parse has to replace the previous document.
class Formats : public rttest::LayoutTest {
protected:
    void read(const char16_t* markup) { layout->parseMarkup(FXWString(markup)); }
    // The argument is an offset in the document text, not the number of a tag. For a, a link
    // around b, then c, the link's style stands at 1.
    const FXKTextStyleState& styleAt(FXint position) { return layout->styleChanges_[position]; }
    FXColor value(const FXColorHandle& h) { return h.resolve(&app); }
    // The n-th node in document order below the root (0: its first child).
    FXKTextLayoutNode* nodeAt(int n) {
        std::vector<FXKTextLayoutNode*> all;
        std::function<void(FXKTextLayoutNode&)> walk = [&](FXKTextLayoutNode& node) {
            for (FXKTextLayoutNode& c : node.children) {
                // The node goes in before its own children, so a table with one row of two cells
                // gives table 0, row 1 and cells 2 and 3.
                all.push_back(&c);
                walk(c);
            }
        };
        walk(layout->root_);
        return n < int(all.size()) ? all[n] : nullptr;
    }
    FXColorHandle color(const char16_t* text) {
        FXKTextFormatArgs args;
        layout->initFormatArgs(args);
        return FXKTextFormatColor::parseColor(args, FXWString(text));
    }
};

} // namespace

TEST_F(Formats, ColourNotations) {
    app.registerSystemAtom(TK_ATOM_COLOR, 3, "shadow");
    EXPECT_EQ(FXColor(FXRGB(255, 0, 0)), value(color(u"#FF0000")));
    // The two notations run in opposite byte order. After # red comes first, after 0x red is the
    // lowest byte, so FF0000 and 0000FF are the same red.
    EXPECT_EQ(value(color(u"#FF0000")), value(color(u"0x0000FF")));
    EXPECT_EQ(FXColor(FXRGB(0x12, 0x34, 0x56)), value(color(u"#123456")));
    EXPECT_EQ(0u, value(color(u"#F00"))); // a stock name, and none such
    FXColorHandle shadow = color(u"shadow");
    EXPECT_TRUE(shadow.isStock());
    EXPECT_EQ(app.getStockColorValue(3), value(shadow));

    read(u"<textcolor value='#00FF00'>x</textcolor>y");
    EXPECT_EQ(FXColor(FXRGB(0, 255, 0)), value(styleAt(0).textColor));
    EXPECT_EQ(0u, value(styleAt(1).textColor));
}

TEST_F(Formats, BlockColoursAndTheirOrder) {
    read(u"<div bgcolor-hover=#0000FF backcolor=#FF0000>a</div><div backcolor=#FF0000 "
         u"bgcolor-hover=#0000FF>b</div>");
    // Attributes act in the order written. backcolor sets the hover colour along with the
    // background, so the red given last wipes the blue hover of the first div; the second div
    // names hover last and keeps blue.
    EXPECT_EQ(FXColor(FXRGB(255, 0, 0)), value(nodeAt(0)->hoverBackColor));
    EXPECT_EQ(FXColor(FXRGB(0, 0, 255)), value(nodeAt(1)->hoverBackColor));
    EXPECT_EQ(FXColor(FXRGB(255, 0, 0)), value(nodeAt(1)->backColor));
}

TEST_F(Formats, LinksAndFocusEntries) {
    read(u"<a href=go>x</a>");
    EXPECT_TRUE(layout->hasFocusEntries());
    // Entry 0 is not a link's; the first link takes index 1, so a list with one link has two
    // entries.
    const FXKTextLayoutRange& entry = layout->focusList_[1];
    EXPECT_EQ(0, entry.begin);
    EXPECT_EQ(1, entry.end);
    EXPECT_EQ(-1, entry.firstNode); // no node inside: a link in running text
    EXPECT_EQ(-1, entry.endNode);
    EXPECT_TRUE(styleAt(0).flags & kStyleLink);
    EXPECT_EQ(FXWString(u"go"), styleAt(0).linkText);
    EXPECT_EQ(0xFFC00000u, value(styleAt(0).textColor));
    EXPECT_FALSE(styleAt(1).flags & kStyleLink);

    // A disabled link: its colour, no link, no entry; its close leaves the
    // outer link's entry open.
    read(u"<a href=out>a<a href=in enabled=false>b</a>c</a>");
    // The two entries are the leading one and the outer link. The text is abc: the inner close
    // comes at offset 2, so an end of 3 shows that it did not finish the outer entry.
    ASSERT_EQ(2u, layout->focusList_.size());
    EXPECT_EQ(0xFF808080u, value(styleAt(1).textColor));
    EXPECT_EQ(3, layout->focusList_[1].end);
    read(u"<a href=off enabled=0>b</a>");
    EXPECT_FALSE(styleAt(0).flags & kStyleLink);
    EXPECT_FALSE(layout->hasFocusEntries());

    read(u"<a style=flat>a</a><a style=flatex>b</a><a underline=false font-decoration-hover=underline>c</a>");
    EXPECT_EQ(0u, value(styleAt(0).textColor));
    EXPECT_TRUE(styleAt(0).flags & kStyleFlatLink);
    EXPECT_EQ(0xFFC00000u, value(styleAt(1).textColor));
    EXPECT_TRUE(styleAt(1).flags & kStyleHoverUnderline);
    EXPECT_FALSE(styleAt(1).flags & kStyleUnderline);
    EXPECT_EQ(3u, layout->focusList_[2].flags); // focusable, hover-underlined
    EXPECT_TRUE(styleAt(2).flags & kStyleUnderline);
}

TEST_F(Formats, LinkTooltips) {
    // A value starting with # refers to a named tooltip, which the link then shares by pointer;
    // other text gets a tooltip of its own.
    read(u"<tooltip name='t'>Hi</tooltip><a tooltip=#t>x</a><a tooltip=plain>y</a>");
    EXPECT_EQ(layout->findTooltip(FXWString(u"#t")), styleAt(0).tooltip);
    EXPECT_TRUE(styleAt(0).flags & kStyleTooltip);
    ASSERT_NE(nullptr, styleAt(1).tooltip);
    EXPECT_EQ(FXWString(u"plain"), styleAt(1).tooltip->text);
}

TEST_F(Formats, TableAttributes) {
    read(u"<table cellspacing=5 cellpadding=3 width=50%><tr cellspacing=9><td colspan=1>a</td>"
         u"<td colspan=3 rowspan=300 width=30>b</td></tr></table>");
    FXKTextLayoutNode* table = nodeAt(0);
    FXKTextLayoutNode* row = nodeAt(1);
    FXKTextLayoutNode* one = nodeAt(2);
    FXKTextLayoutNode* wide = nodeAt(3);
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(FXuint(kNodeTable), table->flags & kNodeTable);
    EXPECT_EQ(50, table->widthAttr);
    EXPECT_TRUE(table->flags & kNodeWidthPercent);
    EXPECT_EQ(5, row->cellSpacing); // inherited; its own is ignored
    EXPECT_EQ(3, one->cellPadding);
    // A span of one is the same as no span, so it is kept as 0 without the flag.
    EXPECT_EQ(0, one->colspan);
    EXPECT_FALSE(one->flags & kNodeColspan);
    // The span of 3 stands as two placeholders after the cell; a span over
    // 255 is kept as 255 (no further rows here to take placeholders).
    EXPECT_TRUE(wide->flags & kNodeColspan);
    EXPECT_TRUE(wide->flags & kNodeRowspan);
    ASSERT_EQ(4u, row->children.size());
    EXPECT_TRUE(row->children.back().flags & kNodePlaceholder);
    // A placeholder lies in the row's list, yet its parent is the spanning cell. Code climbing
    // from it therefore meets the cell first, not the row.
    EXPECT_EQ(wide, row->children.back().parent);
    EXPECT_EQ(wide->id, row->children.back().id);
    EXPECT_EQ(30, wide->widthAttr);
    EXPECT_FALSE(wide->flags & kNodeWidthPercent);

    read(
        u"<div visible=no>a</div><div visible=''>b</div><div opaque=true>c</div><div transparent=true>d</div>"
        u"<div enabled=false table=true uniform_width=true>e</div>");
    EXPECT_TRUE(nodeAt(0)->flags & kNodeHidden);
    EXPECT_FALSE(nodeAt(1)->flags & kNodeHidden);
    EXPECT_TRUE(nodeAt(2)->flags & kNodeOpaque);
    EXPECT_FALSE(nodeAt(3)->flags & kNodeOpaque);
    // The mask limits the comparison to these four bits. A div with table=true takes on the row
    // and table bits besides its own.
    EXPECT_EQ(FXuint(kNodeDiv | kNodeRow | kNodeTable | kNodeDisabled),
              nodeAt(4)->flags & (kNodeDiv | kNodeRow | kNodeTable | kNodeDisabled));
}

TEST_F(Formats, TableEndsDropTheFollowingLineFeed) {
    // The line feed is dropped when it directly follows the row's end tag; a space before it makes
    // both characters ordinary text, and they are kept.
    read(u"<table><tr><td>a</td></tr>\n</table>x");
    EXPECT_EQ(FXWString(u"ax"), layout->text_);
    read(u"<table><tr><td>a</td></tr> \n</table>x");
    EXPECT_EQ(FXWString(u"a \nx"), layout->text_);
}

TEST_F(Formats, StyleClasses) {
    // A class without tag serves every tag; "none" decoration clears an
    // inherited underline.
    read(u"<style name=plain font-decoration=none/><style class=div name=big font-weight=bold "
         u"font-color=#0000FF/><u><div class=plain>a</div><div class=big>b</div></u>");
    ASSERT_EQ(2u, layout->styleClasses_.size());
    EXPECT_TRUE(layout->root_.flags & kNodeStyled);
    EXPECT_FALSE(styleAt(0).flags & kStyleUnderline);
    EXPECT_TRUE(styleAt(1).flags & kStyleBold);
    EXPECT_EQ(FXColor(FXRGB(0, 0, 255)), value(nodeAt(1)->textColor));

    // A class naming itself as its base is applied a bounded number of times.
    read(u"<style name=loop baseclass=loop font-weight=bold/><div class=loop>x</div>");
    // Reaching this check at all shows that the chain of base classes ends; the class's own
    // attribute still took effect.
    EXPECT_TRUE(styleAt(0).flags & kStyleBold);
}

TEST_F(Formats, ObjectsInTheDocumentText) {
    read(u"<img src=kelvane_link_16.png>a<img src=kelvane_link_16.png><img src=missing.png>");
    EXPECT_EQ(FXWString(u"\uF805\u2028a\u2028\uF805\u2028"), layout->text_);
    ASSERT_EQ(2u, layout->objects_.size());
    EXPECT_EQ(1u, layout->imageCache_.size());

    read(u"<hr style=sunken height=9><hr width=50% height=3><vpad height=4/>");
    std::vector<TextObjects::Line*> lines;
    TextObjects::VerticalPad* pad = nullptr;
    for (auto& o : layout->objects_) {
        // objects_ mixes kinds, so the casts sort them out. lines[0] being the sunken rule relies
        // on the objects coming in document order.
        if (auto* l = dynamic_cast<TextObjects::Line*>(o.second.get()))
            lines.push_back(l);
        if (auto* p = dynamic_cast<TextObjects::VerticalPad*>(o.second.get()))
            pad = p;
    }
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(2, lines[0]->getHeight());
    EXPECT_EQ(int(TextObjects::Line::kLineSunken), lines[0]->kind());
    EXPECT_EQ(50, lines[1]->widthValue());
    EXPECT_EQ(FXuint(TextObjects::Line::kWidthPercent), lines[1]->widthFlags());
    ASSERT_NE(nullptr, pad);
    EXPECT_EQ(4, pad->units());

    read(u"<animation src=kelvane_link_16.png width=4 height=4>"
         u"<animation src=kelvane_link_16.png width=4 height=4 speed=50>");
    // Without a speed the first tag makes no object, so begin() is the second. Frames of 4 by 4 in
    // a 16 by 16 picture give 4 columns times 4 rows.
    ASSERT_EQ(1u, layout->objects_.size());
    auto* anim = dynamic_cast<TextObjects::Animation*>(layout->objects_.begin()->second.get());
    ASSERT_NE(nullptr, anim);
    EXPECT_EQ(16, anim->frameCount());

    read(u"<table><tr><td><p>a</p></td></tr></table>");
    FXKTextLayoutNode* cell = nodeAt(2);
    ASSERT_EQ(1u, layout->objects_.size());
    auto* gap = dynamic_cast<TextObjects::VerticalPad*>(layout->objects_.begin()->second.get());
    ASSERT_NE(nullptr, gap);
    // The markup names no object: the paragraph itself leaves a gap of 2 units, and the gap
    // belongs to the cell.
    EXPECT_EQ(cell, gap->node_);
    EXPECT_EQ(2, gap->units());
}

TEST_F(Formats, ControlsBindToVerbs) {
    read(u"<control standard=button title=Go>");
    ASSERT_EQ(1u, layout->objects_.size());
    auto* control = dynamic_cast<TextObjects::Control*>(layout->objects_.begin()->second.get());
    ASSERT_NE(nullptr, control);
    ASSERT_NE(nullptr, control->control());
    // With no verb named in the tag the control falls back to the verb dummy. Its selector is the
    // verb's id and its target the verb core, so using it sends the verb there.
    EXPECT_EQ(FXSelector(layout->getVerbId("dummy")), control->control()->getSelector());
    EXPECT_EQ(layout->getVerbCore(), control->control()->getTarget());
    read(u"<control standard=slider>");
    EXPECT_TRUE(layout->objects_.empty());
}

TEST_F(Formats, InlineStyleTags) {
    read(u"<indent value=3>a<indent value=0>b</indent>c<indent value=12px>d");
    EXPECT_EQ(3, styleAt(0).indent);
    // An indent of 0 still sets the flag, which keeps it distinct from text without an indent.
    EXPECT_TRUE(styleAt(1).flags & kStyleIndent);
    EXPECT_EQ(0, styleAt(1).indent);
    EXPECT_FALSE(styleAt(2).flags & kStyleIndent);
    // Pixel widths are stored negated, so 12px becomes -12 while a bare 3 stays 3.
    EXPECT_EQ(-12, styleAt(3).indent);
    // 4294967295 cut to 32 bits would be -1, and negated 1, a bare unit instead of a pixel width.
    // It is held at 0x7fffffff first, and the negation of that still fits.
    read(u"<indent value=4294967295px>a");
    EXPECT_EQ(-0x7fffffff, styleAt(0).indent); // kept in range before it is negated

    read(u"<font stock=title>a</font><tabpoint value=20>b</tabpoint>c");
    EXPECT_EQ(FXWString(u"title"), styleAt(0).fontName);
    EXPECT_TRUE(styleAt(1).fontName.empty());
    EXPECT_EQ(20, styleAt(1).tabPoint);
    EXPECT_EQ(8, styleAt(2).tabPoint);

    read(u"<html>a\nb</html>");
    EXPECT_EQ(FXWString(u"ab"), layout->text_);
}

TEST_F(Formats, AnchorsContextsAndMessages) {
    read(u"<anchor id=one>a</anchor><anchor name=two>b</anchor>c");
    ASSERT_EQ(3u, layout->anchorList_.size());
    EXPECT_EQ(FXWString(u"one"), layout->anchorList_[1].name);
    EXPECT_EQ(FXWString(u"two"), layout->anchorList_[2].name);
    EXPECT_EQ(2, layout->anchorList_[2].end);
    EXPECT_EQ(3, layout->anchorList_[1].end); // made current again, ended with the document

    read(u"a<context id=c>b</context>d</context>");
    EXPECT_EQ(FXWString(u"a\u2028b\u2028d"), layout->text_);
    ASSERT_EQ(1u, layout->rootContext_.children.size());
    const FXKTextContextEntry& ctx = layout->rootContext_.children.front();
    // Separators stand around the context, so b is at offset 2 and the range leaves them out. The
    // second close tag has nothing to match.
    EXPECT_EQ(2, ctx.begin);
    EXPECT_EQ(3, ctx.end);
    // The name maps to the entry inside the tree, not to a copy, so entries must keep their
    // addresses while the document lives.
    EXPECT_EQ(&ctx, layout->namedContexts_[FXWString(u"c")]);
    EXPECT_EQ(&layout->rootContext_, layout->currentContext_);

    const char16_t* exitText = find_text_by_name("TEXT_EXIT");
    ASSERT_NE(nullptr, exitText);
    read(u"<tag map=TEXT_EXIT>\n<tag map=TEXT_NONE>x");
    // The wording is taken from the message table, so the test holds whatever it says. A name with
    // no message adds no text.
    EXPECT_EQ(FXWString(exitText) + FXWString(u"\nx"), layout->text_);
}
