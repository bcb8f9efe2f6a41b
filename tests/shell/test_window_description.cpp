/*
 * Checks how window markup is turned into fonts, group headers, verb definitions and item records,
 * first one element at a time and then over whole trees. Small markup strings are parsed, handed
 * to a reader, and the result is compared field by field. The tree walk is run with policy objects
 * that record what they are asked to build, so its choices can be compared as text or lists
 * without a real window. The last tests apply the same readers to the built-in definition and
 * check who frees a loaded document.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/common/resources.h"
#include "shell/markup_walk.h"
#include "shell/window_description.h"
#include "tests/shell/markup_fixture.h"

using namespace FX;

namespace {

// The starting font of the reader tests. Its size is in tenths of a point, as FOX counts it, so 90
// means 9 points.
FXFontDescW normalFont() {
    FXFontDescW d;
    d.setFace(FXWString(u"Sans"));
    d.size = 90;
    d.weight = 400;
    d.slant = TK_FONT_SLANT_REGULAR;
    d.flags = 0;
    return d;
}

// The reader changes a description that is already filled in, so whatever an attribute does not
// set still shows the values of normalFont().
FXFontDescW readFont(const std::string& attributes) {
    auto doc = parseMarkup("<font " + attributes + "/>");
    FXFontDescW d = normalFont();
    readFontDescription(*doc->root(), d);
    return d;
}

} // namespace

// A signed size is added to the base and an unsigned one replaces it: "+2" gives 92, "-10" gives
// 80, "120" gives 120. The sum is held at both ends, since 90 + 4294967295 would otherwise wrap to
// 89.
TEST(WindowDescription, FontElementFields) {
    // Names in a list are combined bit by bit, not added or replaced: bold with thin is 700 | 100,
    // which is 764. An unknown weight gives 0 and not the base weight of 400, whereas an empty
    // size leaves the base alone.
    struct Case {
        const char* attributes;
        FXuint size, weight, slant, flags;
    } cases[] = {
        {"", 90, 400, 0, 0},
        {"size='+2'", 92, 400, 0, 0},
        {"size='-10'", 80, 400, 0, 0},
        {"size='120'", 120, 400, 0, 0},
        {"size=''", 90, 400, 0, 0},
        {"size='-100'", 0, 400, 0, 0}, // stops at 0 instead of wrapping round
        {"size='+4294967295'", 4294967295u, 400, 0, 0},
        {"weight='bold'", 90, 700, 0, 0},
        {"weight='bold, thin'", 90, 700 | 100, 0, 0},
        {"weight='boldish'", 90, 0, 0, 0},
        {"slant='italic'", 90, 400, TK_FONT_SLANT_ITALIC, 0},
        {"slant='oblique'", 90, 400, TK_FONT_SLANT_OBLIQUE, 0},
        {"slant='dontcare'", 90, 400, 0, 0},
        {"slant='unknown'", 90, 400, 0, 0},
        {"flags='antialiased,nonantialiased'", 90, 400, 0, 0x1800},
        {"flags='bold'", 90, 400, 0, 0}, // each attribute has its own table
    };
    for (const Case& c : cases) {
        const FXFontDescW d = readFont(c.attributes);
        EXPECT_EQ(d.size, c.size) << c.attributes;
        EXPECT_EQ(d.weight, c.weight) << c.attributes;
        EXPECT_EQ(d.slant, c.slant) << c.attributes;
        EXPECT_EQ(d.flags, c.flags) << c.attributes;
        // No case sets a face, so the one from the base has to survive each of them.
        EXPECT_EQ(d.getFace(), FXWString(u"Sans")) << c.attributes;
    }
}

TEST(WindowDescription, FontFaceIsCutAndEqualFacesCompareEqual) {
    EXPECT_EQ(readFont("face='Mono'").getFace(), FXWString(u"Mono"));
    const std::string longFace(60, 'x');
    const FXFontDescW a = readFont("face='" + longFace + "'");
    // The face array ends with a zero unit at index 47, so of the 60 characters only 47 fit.
    EXPECT_EQ(a.getFace().length(), 47);
    EXPECT_EQ(a.face[47], 0);
    // A longer face written over a shorter one leaves no units behind.
    FXFontDescW b = normalFont();
    b.setFace(FXWString(u"A very long face name"));
    auto doc = parseMarkup("<font face='Sans'/>");
    readFontDescription(*doc->root(), b);
    FXFontDescW c = normalFont();
    // Neither description sorts before the other, which is how an ordering expresses equality.
    // Units left over from the long name could make two equal fonts look different here.
    EXPECT_FALSE(FXFontDescLess()(b, c) || FXFontDescLess()(c, b));
}

TEST(WindowDescription, GroupFontFromStockNameNeedsAnApplication) {
    auto doc = parseMarkup("<font stock='bootmenu_title' size='+2'/>");
    FXFontDescW out;
    // A stock name can only be looked up through an application. With a null one the reader
    // reports failure and the size attribute does not rescue it, so the output must not be used.
    EXPECT_FALSE(readGroupFont(*doc->root(), nullptr, normalFont(), out));
    auto plain = parseMarkup("<font stock='' size='+2'/>");
    // An empty stock name counts as none, so the font is built from the base passed in: 90 + 2
    // gives 92.
    ASSERT_TRUE(readGroupFont(*plain->root(), nullptr, normalFont(), out));
    EXPECT_EQ(out.size, 92u);
}

TEST(WindowDescription, GroupHeaderAndFlags) {
    auto doc = parseMarkup("<group verb='k' title='Caption' flags='collapsed, autohide'/>");
    GroupHeader h = readGroupHeader(*doc->root());
    EXPECT_EQ(h.key, "k");
    EXPECT_EQ(h.title, FXWString(u"Caption"));
    // The two names set one bit each, 2 and 4, and the blank after the comma does no harm.
    EXPECT_EQ(h.flags, 6u);
    // The parsed document is a temporary that lives until the end of this full expression, which
    // is long enough because the flags are read out within it.
    EXPECT_EQ(readGroupHeader(*parseMarkup("<group flags='default'/>")->root()).flags, 0u);
}

TEST(WindowDescription, VerbDefinitionReadsWhatIsThere) {
    auto doc = parseMarkup("<zml:item verb='open' desc='D' flags='default,no_browser'>"
                           "<title type='large'>Big</title><title type='small'>Small</title>"
                           "<zml:icon type='small' href='s.png'/><zml:icon type='large' href='l.png'/>"
                           "<zml:icon type='extra' href='x.png'/></zml:item>");
    VerbDefinition def;
    // The element has no help, so this earlier value must still be there afterwards: the reader
    // writes only what it finds.
    def.help = FXWString(u"kept");
    ASSERT_TRUE(readVerbDefinition(*doc->root(), def));
    EXPECT_EQ(def.verb, "open");
    // The small title is taken although the large one stands first.
    EXPECT_EQ(def.title, FXWString(u"Small"));
    EXPECT_EQ(def.desc, FXWString(u"D"));
    EXPECT_EQ(def.help, FXWString(u"kept"));
    EXPECT_EQ(def.icons[0], "s.png");
    EXPECT_EQ(def.icons[1], "s.png"); // no medium icon: the small one
    EXPECT_EQ(def.icons[2], "l.png");
    EXPECT_EQ(def.icons[3], ""); // the extra icon is not read here
    EXPECT_EQ(def.flags, VERB_FLAG_DEFAULT | VERB_FLAG_NO_BROWSER);

    // Here the title attribute beats the title child. The only icon is the medium one: it also
    // serves as the large icon, but the small slot stays empty, so a missing size is filled from
    // the next smaller one and not from a larger.
    auto attr =
        parseMarkup("<m title='T'><title type='small'>child</title><zml:icon type='medium' href='m'/></m>");
    VerbDefinition d2;
    readVerbDefinition(*attr->root(), d2);
    EXPECT_EQ(d2.title, FXWString(u"T"));
    EXPECT_EQ(d2.icons[0], "");
    EXPECT_EQ(d2.icons[1], "m");
    EXPECT_EQ(d2.icons[2], "m");
}

TEST(WindowDescription, MenuCommandAttributes) {
    auto doc = parseMarkup("<zml:item verb='v' help='H'><title type='large'>Any</title>"
                           "<zml:icon type='medium' href='m.png'/><icon type='small' href='no'/></zml:item>");
    const xml_node& e = *doc->root();
    EXPECT_EQ(readMarkupVerb(e), "v");
    EXPECT_EQ(readMarkupTitle(e), FXWString(u"Any")); // any type of title child
    // Without a tip attribute the help text stands in for it; the second element below has both,
    // and there the tip wins.
    EXPECT_EQ(readMarkupTip(e), FXWString(u"H"));
    EXPECT_EQ(readMarkupIconName(e, 1), "m.png");
    EXPECT_EQ(readMarkupIconName(e, 0), ""); // only "zml:icon" children
    // No icon belongs to index 4, and the answer is an empty name, not an error.
    EXPECT_EQ(readMarkupIconName(e, 4), "");
    auto tip = parseMarkup("<zml:item help='H' tip='T' title='A'><title>B</title></zml:item>");
    EXPECT_EQ(readMarkupTip(*tip->root()), FXWString(u"T"));
    EXPECT_EQ(readMarkupHelp(*tip->root()), FXWString(u"H"));
    EXPECT_EQ(readMarkupTitle(*tip->root()), FXWString(u"A"));
}

TEST(WindowDescription, ItemKeyAndProperties) {
    auto doc = parseMarkup("<zml:item verb='run' id='7' title='attr' help='h' xmlns:zml='urn:x'>"
                           "<title>child</title><description>d</description><separator/>"
                           "<using_selection/><icon type='large' href='L'/><icon type='medium' href='M'/>"
                           "<extra mode='fast' level='2'/></zml:item>");
    const xml_node& e = *doc->root();
    // An empty key leaves the choice to the element, which gives "run" and 7. The next check
    // passes a key that is filled in, and that one wins over the attributes.
    const ShellCommandKey key = readItemKey(e, ShellCommandKey());
    EXPECT_EQ(key, ShellCommandKey("run", 7));
    EXPECT_EQ(readItemKey(e, ShellCommandKey("given", 3)), ShellCommandKey("given", 3));
    ShellCommand r(key.verb, key.id);
    readItemProperties(e, r);
    // This is the reverse of readMarkupTitle(), where the attribute wins over the child, so the
    // two readers cannot be swapped for each other.
    EXPECT_EQ(r.getProperty("title"), FXWString(u"child")); // the child wins
    EXPECT_EQ(r.getProperty("help"), FXWString(u"h"));
    EXPECT_EQ(r.getProperty("desc"), FXWString(u"d"));
    EXPECT_EQ(r.getProperty("icon_large"), FXWString(u"L"));
    // Of the icon children the large one is stored and the medium one is not.
    EXPECT_FALSE(r.hasProperty("icon_medium"));
    // A child element the reader has no special handling for is stored attribute by attribute, as
    // element name, colon and attribute name.
    EXPECT_EQ(r.getProperty("extra:mode"), FXWString(u"fast"));
    EXPECT_EQ(r.getProperty("extra:level"), FXWString(u"2"));
    EXPECT_EQ(r.getProperty("xmlns:zml"), FXWString(u"urn:x"));
    EXPECT_EQ(r.getProperty("id"), FXWString(u"7"));
    // The empty separator child sets this to 1; nothing in the markup asks for a frame, so that
    // one stays 0.
    EXPECT_EQ(r.getSeparator(), 1);
    EXPECT_EQ(r.getFramed(), 0);
}

// ---- The tree walk over a recording policy ------------------------------------------

namespace {

// A labelled tree that stands in for the menus. Each box owns its children through unique_ptr, so
// the pointer add() returns stays valid when the vector grows and moves its elements.
struct Box {
    std::string label;
    std::vector<std::unique_ptr<Box>> children;
    Box* add(const std::string& l) {
        children.push_back(std::make_unique<Box>());
        children.back()->label = l;
        return children.back().get();
    }
    // Writes the label, then the children in brackets separated by blanks; a box without children
    // gets no brackets. A pane holding "a" and "b" gives "pane(a b)".
    std::string dump() const {
        std::string s = label;
        if (!children.empty()) {
            s += "(";
            for (size_t i = 0; i < children.size(); ++i)
                s += (i ? " " : "") + children[i]->dump();
            s += ")";
        }
        return s;
    }
};

// Menus: a cascade per nested menu, "-" for a separator, the verb for a
// command; "zml:toolbar" makes a "toolbar" box, "iconview" makes none.
struct MenuPolicy {
    typedef Box* Container;
    // Receives the boxes that topContainer() makes. It has no label, so its dump begins with the
    // bracket.
    Box top;
    static const char* elementName() { return "zml:menu"; }
    // Null means that no container is made for this value. In the walk test "iconview" takes this
    // way and leaves no trace in the dump.
    Box* standardContainer(Box* c, const std::string& value) {
        if (value == "zml:toolbar" && c)
            return c->add("toolbar");
        return nullptr;
    }
    void readDefinition(const xml_node& e, VerbDefinition& d) { readVerbDefinition(e, d); }
    Box* containerFrom(Box* c, const VerbDefinition& d) {
        return c->add(std::string("[") + WideToChar(d.title).text() + "]");
    }
    Box* topContainer(const xml_node& e) { return top.add("T:" + xml_attribute_string(e, "title", "")); }
    // Does nothing without a container. An empty verb becomes the same "-" that a separator gives.
    void makeItem(Box* c, const xml_node&, const VerbDefinition& d) {
        if (c)
            c->add(d.verb.empty() ? "-" : d.verb);
    }
};

// With direct set, the root's children go straight into the pane. Otherwise the walk gets no
// container and asks the policy for a top one, so the result is found in p.top.
std::string walkMenu(const std::string& markup, bool direct = true) {
    auto doc = parseMarkup(markup);
    MenuPolicy p;
    Box pane;
    pane.label = "pane";
    EXPECT_TRUE(walkMarkupTree(p, direct ? &pane : nullptr, doc->root(), direct));
    return direct ? pane.dump() : p.top.dump();
}

} // namespace

// A separator appears only between two entries: the one at the start is dropped and the two
// between "a" and "b" become one, which gives "a - b". A cascade counts as an entry, so the
// separator after "Sub" is kept.
TEST(WindowDescription, MenuWalkSeparatorsAndCascades) {
    struct Case {
        const char* markup;
        const char* built;
    } cases[] = {
        {"<zml:menu><separator/><zml:item verb='a'/><separator/><separator/><zml:item verb='b'/></zml:menu>",
         "pane(a - b)"},
        {"<zml:menu><zml:item verb='a'/><zml:menu title='Sub'/><separator/><zml:item verb='b'/></zml:menu>",
         "pane(a [Sub] - b)"},
        {"<zml:menu><zml:menu><title type='small'>S</title><zml:item verb='x'/></zml:menu></zml:menu>",
         "pane([S](x))"},
        {"<zml:menu><zml:menu standard='zml:toolbar'><zml:item verb='t'/></zml:menu>"
         "<zml:item standard='zml:toolbar'/><zml:menu standard='iconview'/></zml:menu>",
         "pane(toolbar(t) toolbar)"},
        // A differently prefixed element is some other element.
        {"<zml:menu><z:item verb='no'/><zml:item verb='yes'/><z:menu/></zml:menu>", "pane(yes)"},
        // An item without verb makes a separator where the policy says so.
        {"<zml:menu><zml:item verb='a'/><zml:item/></zml:menu>", "pane(a -)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkMenu(c.markup), c.built) << c.markup;
    EXPECT_EQ(walkMenu("<zml:menu title='File'><zml:item verb='open'/></zml:menu>", false), "(T:File(open))");
    auto other = parseMarkup("<menu/>");
    MenuPolicy p;
    // The root has to carry the policy's element name; "menu" is not "zml:menu", and a null root
    // is refused in the same way.
    EXPECT_FALSE(walkMarkupTree(p, &p.top, other->root(), true));
    EXPECT_FALSE(walkMarkupTree(p, &p.top, nullptr, true));
}

TEST(WindowDescription, MenuWalkIsBoundedInDepth) {
    // A tree deeper than any reader makes: the walk stops at the bound.
    auto root = std::make_unique<xml_node>("zml:menu");
    xml_node* n = root.get();
    // append_child() returns the new node, so each round goes one level deeper and the item ends
    // up far below the bound.
    for (int i = 0; i < 3 * kMarkupMaxDepth; ++i)
        n = n->append_child(std::make_unique<xml_node>("zml:menu"));
    n->append_child(std::make_unique<xml_node>("zml:item"))->set_attribute("verb", u"deep");
    MenuPolicy p;
    Box pane;
    // Reaching the bound is not a failure: the walk still reports true and simply leaves out what
    // lies deeper. This also limits how far dump() recurses.
    EXPECT_TRUE(walkMarkupTree(p, &pane, root.get(), true));
    EXPECT_EQ(pane.dump().find("deep"), std::string::npos);
}

// ---- The built-in definition ----------------------------------------------------------

namespace {

// Groups: collects the header of each top group and a record per item.
struct GroupPolicy {
    typedef const GroupHeader* Container;
    std::vector<std::unique_ptr<GroupHeader>> groups;
    std::vector<std::pair<std::string, std::unique_ptr<ShellCommand>>> items; // group key, record
    static const char* elementName() { return "group"; }
    Container standardContainer(Container, const std::string&) { return nullptr; }
    // Leaves the definition as it comes; makeItem() lets readItemKey() take the key from the
    // element.
    void readDefinition(const xml_node&, VerbDefinition&) {}
    Container containerFrom(Container, const VerbDefinition&) { return nullptr; }
    Container topContainer(const xml_node& e) {
        groups.push_back(std::make_unique<GroupHeader>(readGroupHeader(e)));
        return groups.back().get();
    }
    void makeItem(Container g, const xml_node& e, const VerbDefinition& d) {
        const ShellCommandKey key = readItemKey(e, ShellCommandKey(d.verb, d.id));
        auto r = std::make_unique<ShellCommand>(key.verb, key.id);
        readItemProperties(e, *r);
        if (!key.verb.empty())
            items.emplace_back(g ? g->key : std::string("<none>"), std::move(r));
    }
};

} // namespace

TEST(WindowDescription, BuiltInDefinitionGivesTheBootEntriesAndTheDefaultMenu) {
    Common::ModuleResourceAccessor* a = Common::GetResourceAccessor();
    ASSERT_NE(a, nullptr);
    const xml_node* root = a->document.root();
    ASSERT_NE(root, nullptr);
    GroupPolicy groups;
    // Only direct children of the root are walked. Each goes in without a container and not as
    // direct, so topContainer() records its header.
    for (const xml_node* child : root->children())
        if (child->name() == "group")
            walkMarkupTree(groups, nullptr, child, false);
    ASSERT_EQ(groups.groups.size(), 1u);
    EXPECT_EQ(groups.groups[0]->key, "bootmenu");
    const char* names[] = {"start", "safe_start", "original", "continue"};
    ASSERT_EQ(groups.items.size(), 4u);
    // The order counts as well as the names, since the checks below pick entries by position: 3 is
    // "continue" and 2 is "original".
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(groups.items[i].first, "bootmenu");
        EXPECT_EQ(groups.items[i].second->verb(), names[i]);
        EXPECT_EQ(groups.items[i].second->getPropertyString("name"), names[i]);
        EXPECT_FALSE(groups.items[i].second->getProperty("help").empty());
        EXPECT_NE(groups.items[i].second->getPropertyString("icon_extra").find("_48.png"), std::string::npos);
    }
    const ShellCommand& cont = *groups.items[3].second;
    EXPECT_EQ(cont.getPropertyString("default"), "1");
    EXPECT_EQ(cont.getPropertyString("timeout"), "-1");
    // The reader leaves the placeholder {0} in the text as it is.
    EXPECT_EQ(cont.getPropertyString("timeout_help"), "Continue booting Windows in {0} seconds...");
    EXPECT_FALSE(groups.items[2].second->getProperty("messagebox_confirmation").empty());

    const xml_node* menu = findNamedMenu(root, FXWString(u"menu_default"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(walkMenu("<zml:menu><zml:item flags='default' title='execute' verb='execute'/></zml:menu>"),
              "pane(execute)");
    ASSERT_EQ(menu->children().size(), 1u);
    VerbDefinition def;
    readVerbDefinition(*menu->children()[0], def);
    EXPECT_EQ(def.verb, "execute");
    EXPECT_EQ(def.flags, VERB_FLAG_DEFAULT);
    // Menu names are compared with case, so a capital D finds nothing.
    EXPECT_EQ(findNamedMenu(root, FXWString(u"menu_Default")), nullptr);
}

// The nested menu stands first in the document, yet the root's own child "one" is found, and "two"
// comes too late. A null root gives null.
TEST(WindowDescription, FirstOfTwoNamedMenusWins) {
    auto doc = parseMarkup("<r><x><zml:menu name='m' title='nested'/></x><zml:menu name='m' title='one'/>"
                           "<zml:menu name='m' title='two'/></r>");
    const xml_node* m = findNamedMenu(doc->root(), FXWString(u"m"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(xml_attribute_string(*m, "title", ""), "one");
    EXPECT_EQ(findNamedMenu(nullptr, FXWString(u"m")), nullptr);
}

TEST(WindowDescription, LoadingFromAStreamAndFromTheModule) {
    const std::string good = "<r><zml:menu name='m'/></r>";
    buf_ifile<char> in(good.data(), good.size(), false);
    xml_document* doc = loadWindowDescription(&in);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(findNamedMenu(doc->root(), FXWString(u"m")), nullptr);
    // The caller owns a loaded document and gives it back here; null is accepted, so a failed load
    // needs no check of its own.
    freeWindowDescription(doc);
    freeWindowDescription(nullptr);

    const std::string bad = "<r>\n  <group></r>";
    buf_ifile<char> badIn(bad.data(), bad.size(), false);
    // Capturing has to start before the call, because the parse error goes to stderr while the
    // function itself returns only null.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadWindowDescription(&badIn), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    // rfind() with position 0 can match only at the very start, so this tests a prefix. The line
    // number is fixed by it, the column is not.
    EXPECT_EQ(printed.rfind("Filed to read resource from line 2 column", 0), 0u) << printed;
    EXPECT_EQ(printed.find('\n'), std::string::npos);

    // Without a stream: a copy of the built-in definition, freed on its own.
    xml_document* builtIn = loadWindowDescription(nullptr);
    ASSERT_NE(builtIn, nullptr);
    // Different roots show that the caller got a tree of its own. Freeing it therefore leaves the
    // shared definition in place, as the last check confirms.
    EXPECT_NE(builtIn->root(), Common::GetResourceAccessor()->document.root());
    EXPECT_NE(findNamedMenu(builtIn->root(), FXWString(u"menu_default")), nullptr);
    freeWindowDescription(builtIn);
    EXPECT_NE(Common::GetResourceAccessor()->document.root(), nullptr);
}
