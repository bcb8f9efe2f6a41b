#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "markup_test_util.h"
#include "runtime/markup/xml_builder.h"

using markup_test::dump;
using markup_test::parse;

namespace {

xml_document parsed(const std::string& text) {
    xml_document doc;
    EXPECT_TRUE(parse(doc, text).ok) << text;
    return doc;
}

TEST(XmlNode, TextRunsAroundChildren) {
    xml_document doc = parsed("<a>x<b/>y<c/></a>");
    const xml_node* a = doc.root();
    ASSERT_EQ(a->children().size(), 2u);
    ASSERT_EQ(a->runs().size(), 3u);
    EXPECT_EQ(a->runs()[0], u"x");
    EXPECT_EQ(a->runs()[1], u"y");
    EXPECT_EQ(a->runs()[2], u"");
    EXPECT_EQ(xml_node_text(*a), FX::FXWString(u"xy"));
}

TEST(XmlNode, InsertChildPlacesChildAndRun) {
    xml_node n("n");
    n.append_text(u"r0");
    n.append_child(std::make_unique<xml_node>("a"));
    n.append_text(u"r1");
    n.append_child(std::make_unique<xml_node>("b"));
    EXPECT_EQ(dump(&n), "n{}[\"r0\"a{}[\"\"]\"r1\"b{}[\"\"]\"\"]");
    n.insert_child(0, std::make_unique<xml_node>("first"));
    EXPECT_EQ(n.children()[0]->name(), "first");
    EXPECT_EQ(n.runs().size(), 4u);
    EXPECT_EQ(n.children()[0]->parent(), &n);
}

TEST(XmlNode, FlagsReadPiecesAtCommas) {
    const xml_flag table[] = {{1, "default"}, {2, "title"}, {4, ",b"}, {8, "a"}, {0, nullptr}};
    struct Case {
        const char* value;
        unsigned expected;
    };
    const Case cases[] = {
        {"default, title", 3},
        {"default,other", 1},
        {",default", 0},  // the whole text is the first piece
        {"a,,b", 8 | 4},  // looks up "a" and ",b"
        {"  ti tle ", 2}, // spaces go from inside a piece too
        {"", 0},
        {"unknown", 0},
    };
    for (const Case& c : cases) {
        xml_node n("n");
        std::u16string v;
        for (const char* p = c.value; *p; ++p)
            v += char16_t(*p);
        n.set_attribute("f", v);
        EXPECT_EQ(xml_attribute_flags(n, "f", table, 77), c.expected) << c.value;
    }
    xml_node n("n");
    EXPECT_EQ(xml_attribute_flags(n, "f", table, 77), 77u); // absent: the default
    n.set_attribute("f", u"default");
    EXPECT_EQ(xml_attribute_flags(n, "f", nullptr, 77), 0u); // no table
}

TEST(XmlNode, NumbersReadAsThe32BitCLibrary) {
    xml_document doc = parsed("<n a='12abc' b='abc' c='-1' d=' 7' e='4294967296'/>");
    const xml_node* n = doc.root();
    EXPECT_EQ(n->get_attribute_uint("a", 5), 12u);
    EXPECT_EQ(n->get_attribute_uint("b", 5), 0u);
    EXPECT_EQ(n->get_attribute_uint("c", 5), 4294967295u);
    EXPECT_EQ(xml_attribute_uint(*n, "d", 5), 7u);
    EXPECT_EQ(xml_attribute_uint(*n, "e", 5), 4294967295u);
    EXPECT_EQ(n->get_attribute_uint("missing", 5), 5u);
    EXPECT_EQ(xml_attribute_uint(*n, "missing", 6), 6u);
}

TEST(XmlNode, NarrowingTurnsWideCharactersIntoQuestionMarks) {
    xml_node n("n");
    n.set_attribute("v", u"a\u00e9\u012fb");
    EXPECT_EQ(n.get_attribute("v", "d"), "a\xe9?b");
    EXPECT_EQ(xml_attribute_string(n, "v", "d"), "a\xe9?b");
    EXPECT_EQ(n.get_attribute("none", "d"), "d");
    EXPECT_EQ(xml_find_attribute(n.attributes(), "v")->to_string(), "a\xe9?b");
    EXPECT_EQ(xml_attribute_fxstring(n, "v", FX::FXWString(u"d")), FX::FXWString(u"a\u00e9\u012fb"));
    EXPECT_EQ(xml_attribute_fxstring(n, "none", FX::FXWString(u"d")), FX::FXWString(u"d"));
}

TEST(XmlNode, FindChildWithAttributeMatchesExactly) {
    xml_document doc = parsed("<m><item name='Start'/><group name='start'/><item name='start&#x20;'/>"
                              "<item name='start' id='4'/></m>");
    const xml_node* m = doc.root();
    const xml_node* hit = xml_find_child_with_attribute(*m, "item", "name", FX::FXWString(u"start"));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->get_attribute("id", ""), "4");
    EXPECT_EQ(xml_find_child_with_attribute(*m, "item", "name", FX::FXWString(u"START")), nullptr);
    EXPECT_EQ(xml_find_child_with_attribute(*m, "item", "id", FX::FXWString(u"5")), nullptr);
    EXPECT_EQ(m->find_child("group")->get_attribute("name", ""), "start");
    EXPECT_EQ(m->find_child("none"), nullptr);
}

TEST(XmlNode, DocumentCopiesAreDeepAndIndependent) {
    auto* doc = new xml_document(parsed("<a x='1'>t<b><c/></b>u</a>"));
    xml_document copy(*doc);
    const std::string before = dump(doc->root());
    delete doc;
    EXPECT_EQ(dump(copy.root()), before);
    const xml_node* b = copy.root()->children()[0];
    EXPECT_EQ(b->parent(), copy.root());
    EXPECT_EQ(b->children()[0]->parent(), b);
    EXPECT_EQ(copy.root()->parent(), nullptr);

    xml_document empty;
    xml_document empty_copy(empty);
    EXPECT_EQ(empty_copy.root(), nullptr);

    std::unique_ptr<xml_node> released = copy.release_root();
    xml_node* root = released.get();
    EXPECT_EQ(copy.root(), nullptr);
    EXPECT_EQ(copy.reset(std::move(released)), root);
    EXPECT_EQ(copy.root(), root);
    copy.reset();
    EXPECT_EQ(copy.root(), nullptr);
}

TEST(XmlNode, AttributesIterateByName) {
    xml_document doc = parsed("<i verb='v' name='n' help='h'/>");
    const xml_attribute_map& map = doc.root()->attributes();
    std::string order;
    for (xml_attribute_iterator it = xml_attributes_begin(map); it != xml_attributes_end(map); ++it)
        order += std::string(it.name()) + "=" + it->to_string() + ";";
    EXPECT_EQ(order, "help=h;name=n;verb=v;");
    xml_attribute_iterator found = xml_find_attribute(map, "name");
    ASSERT_TRUE(found != map.end());
    const FX::FXWString& fx = found->to_fxstring();
    EXPECT_EQ(&fx, &found->to_fxstring()); // made once, then kept
    EXPECT_EQ(fx, FX::FXWString(u"n"));
    EXPECT_TRUE(xml_find_attribute(map, "Name") == map.end());
}

// A read tree lives in one arena owned by its root; made nodes added to it,
// and read trees added to made ones, are owned as before (ASan finds what
// is freed twice or never).
TEST(XmlNode, ReadTreesAndMadeNodesOwnEachOther) {
    xml_document doc = parsed("<a x='1'><b><c y='2'/></b>t</a>");
    xml_node* b = doc.root()->children()[0];
    b->children()[0]
        ->append_child(std::make_unique<xml_node>("made"))
        ->set_attribute("z", u"long value, made");
    xml_document other = parsed("<d><e/></d>");
    xml_node* made = b->append_child(std::make_unique<xml_node>("holder"));
    made->append_child(other.release_root());
    EXPECT_EQ(dump(doc.root()),
              "a{x=\"1\" }[\"\"b{}[\"\"c{y=\"2\" }[\"\"made{z=\"long value, made\" }[\"\"]\"\"]\"\""
              "holder{}[\"\"d{}[\"\"e{}[\"\"]\"\"]\"\"]\"\"]\"t\"]");

    // The root leaves its document and takes its arena along.
    std::unique_ptr<xml_node> root = doc.release_root();
    xml_node outer("outer");
    outer.append_child(std::move(root));
    EXPECT_EQ(outer.children()[0]->children()[0]->children()[1]->children()[0]->name(), "d");
}

// Attributes set by hand keep name order, a second value replaces the
// first, and more than the first room holds moves them all along.
TEST(XmlNode, SetAttributesKeepNameOrder) {
    xml_node n("n");
    const char* names[] = {"m", "b", "x", "a", "q", "c", "z", "d", "k", "e"};
    for (const char* name : names)
        n.set_attribute(name, std::u16string(name, name + 1));
    n.set_attribute("b", u"second");
    n.set_attribute("e", u"");
    std::string order;
    for (const xml_attribute& a : n.attributes())
        order += std::string(a.name) + "=" + markup_test::utf8(a.value) + ";";
    EXPECT_EQ(order, "a=a;b=second;c=c;d=d;e=;k=k;m=m;q=q;x=x;z=z;");
    EXPECT_EQ(n.attributes().count("e"), 1u);
    EXPECT_EQ(n.attributes().count("f"), 0u);
    EXPECT_EQ(n.get_attribute("e", "absent"), ""); // present, empty
}

// Runs made by hand: text joined onto the last run, children inserted at
// every place keep one more run than children.
TEST(XmlNode, HandMadeRunsFollowTheChildren) {
    xml_node n("n");
    n.append_text(u"a");
    n.append_text(u"");
    n.append_text(u"b");
    for (int i = 0; i < 6; ++i) {
        n.append_child(std::make_unique<xml_node>(std::string(1, char('0' + i))));
        n.append_text(std::u16string(1, char16_t('A' + i)));
    }
    n.insert_child(3, std::make_unique<xml_node>("x"));
    n.insert_child(0, std::make_unique<xml_node>("y"));
    EXPECT_EQ(dump(&n), "n{}[\"\"y{}[\"\"]\"ab\"0{}[\"\"]\"A\"1{}[\"\"]\"B\"x{}[\"\"]\"\"2{}[\"\"]\"C\""
                        "3{}[\"\"]\"D\"4{}[\"\"]\"E\"5{}[\"\"]\"F\"]");
    xml_node copy(n);
    EXPECT_EQ(dump(&copy), dump(&n));
    EXPECT_EQ(copy.children()[7]->parent(), &copy);
}

// Names, values and runs of every small length, enough for several blocks,
// and now and then a run larger than a block: pieces land at every
// alignment next to a block's end (ASan finds a piece placed past it).
TEST(XmlNode, PiecesOfEveryLengthFitTheArena) {
    auto run_size = [](int i) { return std::size_t(i % 500 == 99 ? 40000 + i % 7 : i % 7); };
    std::string text = "<r>";
    for (int i = 0; i < 3000; ++i) {
        const std::string name(1 + i % 13, 'n');
        text += "<" + name + " v='" + std::string(i % 11, 'v') + "'>" + std::string(run_size(i), 't') + "</" +
                name + ">";
    }
    xml_document doc = parsed(text + "</r>");
    ASSERT_EQ(doc.root()->children().size(), 3000u);
    for (int i = 0; i < 3000; ++i) {
        const xml_node* c = doc.root()->children()[i];
        ASSERT_EQ(c->name(), std::string(1 + i % 13, 'n'));
        ASSERT_EQ(c->get_attribute("v", "-"), std::string(i % 11, 'v'));
        ASSERT_EQ(c->runs()[0].size(), run_size(i));
    }
    xml_document copy(doc);
    EXPECT_EQ(dump(copy.root()), dump(doc.root()));
}

// Texts written into rooms of the tree's storage mix with the string calls:
// a room's unused end goes back and is used by what follows, without
// touching the texts kept (ASan and the comparison find an overlap).
TEST(XmlNode, BuilderRoomsMixWithTheStringCalls) {
    auto put = [](xml_tree_builder& b, char16_t* room, std::u16string_view text) {
        std::copy(text.begin(), text.end(), room);
        b.commit(room + text.size());
    };
    xml_document doc;
    std::string expected = "r{}[\"\"";
    {
        xml_tree_builder b(doc);
        b.start("r");
        for (int i = 0; i < 200; ++i) {
            const std::u16string n = u"v" + std::u16string(std::size_t(i % 37), u'x');
            const std::string n8 = "v" + std::string(std::size_t(i % 37), 'x');
            const std::string_view name = b.place("b");
            b.start_placed(name);
            put(b, b.attribute_room(name, 64), n);
            EXPECT_EQ(b.attribute_room(name, 64), nullptr); // the first value stays
            *b.attribute("a") = u"s";
            put(b, b.attribute_room(b.place("e"), 16), u""); // present, empty
            put(b, b.text_room(64), n);                      // joined by text()
            b.text() += u"+";
            b.start("c");
            b.text() += u"t";
            put(b, b.text_room(16), u"u"); // joins text()
            b.end();
            put(b, b.text_room(16), u"");
            put(b, b.text_room(16), u"w");
            put(b, b.text_room(16), u"z"); // joins the room before
            b.end();
            expected += "b{a=\"s\" b=\"" + n8 + "\" e=\"\" }[\"" + n8 + "+\"c{}[\"tu\"]\"wz\"]\"\"";
        }
        b.start("open");
        put(b, b.text_room(16), u"kept"); // left open: the text stays
    }
    expected += "open{}[\"kept\"]\"\"]";
    EXPECT_EQ(dump(doc.root()), expected);
}

// Attributes kept in the node from the element's start, however many were
// expected (for the root too, and for an element named by a placed name), come
// out as those gathered for the element's end: in name order (names alike
// in their first eight bytes, more than eight names), the first of a name
// kept (also among names that came in order), values from rooms and
// strings alike.
TEST(XmlNode, AttributesKeptInTheNodeAsGathered) {
    const std::vector<std::vector<std::string>> lists = {
        {"verb", "name", "help", "title"},
        {"timeout_help", "timeout", "timeout_x", "timeouts", "timeout", "timeout_help"},
        {"l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a", "f", "m", "a0"},
        {"b", "", "a", ""},
        {"a", "b", "c", "b", "d", "e"},
    };
    auto build = [](const std::vector<std::string>& names, int expected) {
        xml_document doc;
        xml_tree_builder b(doc);
        b.start("r");
        if (expected >= 0)
            b.expect_attributes(std::size_t(expected));
        *b.attribute("r") = u"1";
        for (int pass = 0; pass < 2; ++pass) {
            if (expected < 0) {
                b.start("e");
            } else if (pass == 0) {
                b.start("e");
                b.expect_attributes(std::size_t(expected));
            } else {
                b.start_placed(b.place("e"));
                b.expect_attributes(std::size_t(expected));
            }
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::u16string value = u"v" + std::u16string(i, u'x');
                const std::string_view name = b.place(names[i]);
                if (i % 3 == 0) {
                    if (char16_t* room = b.attribute_room(name, 16 + value.size())) {
                        std::copy(value.begin(), value.end(), room);
                        b.commit(room + value.size());
                    }
                } else if (std::u16string* v =
                               i % 3 == 1 ? b.attribute(names[i]) : b.attribute_placed(name)) {
                    *v = value;
                }
            }
            b.start("c");
            b.end();
            b.text() += u"t";
            b.end();
        }
        b.end();
        return dump(doc.root());
    };
    for (const auto& names : lists) {
        const std::string gathered = build(names, -1);
        for (int expected : {0, 1, int(names.size()) / 2, int(names.size()), int(names.size()) + 3})
            EXPECT_EQ(build(names, expected), gathered) << names[0] << " " << expected;
    }
}

// Trees built one after another with first blocks of many sizes, some
// kept while others go, keep their storage apart: the first block of a tree
// that went is taken by a later tree only (ASan finds a block kept for the
// thread still in use, and two trees in one block).
TEST(XmlNode, TreesBuiltInTurnKeepTheirStorageApart) {
    const uint64_t inputs[] = {0, 100, 600, 1000, 3000, 9000, 100000};
    auto text_of = [](int i) { return std::u16string(std::size_t(i * 997 % 7000), char16_t(u'a' + i % 26)); };
    auto expected = [&](int i) {
        return "r{n=\"" + std::to_string(i) + "\" }[\"\"c{}[\"" + markup_test::utf8(text_of(i)) + "\"]\"\"]";
    };
    std::vector<xml_document> docs(60);
    for (int i = 0; i < 60; ++i) {
        {
            xml_tree_builder b(docs[i]);
            b.expect_input(inputs[i % 7]);
            b.start("r");
            const std::string n = std::to_string(i);
            *b.attribute("n") = std::u16string(n.begin(), n.end());
            b.start("c");
            b.text() += text_of(i);
            b.end();
            b.end();
        }
        if (i % 3 == 1)
            docs[i - 1].reset();
        if (i % 4 == 3)
            docs[i / 2].release_root().reset();
    }
    for (int i = 0; i < 60; ++i) {
        if (docs[i].root()) {
            EXPECT_EQ(dump(docs[i].root()), expected(i)) << i;
        }
    }
}

// Documents read while a thread ends, after the builders' scratch kept for
// the thread has gone, read as any other (ASan finds the scratch used after
// it went).
struct ReadAtThreadEnd {
    std::string* out;
    ~ReadAtThreadEnd() { *out = dump(parsed("<a b='1'><c/>t</a>").root()); }
};

TEST(XmlNode, DocumentsReadWhileTheThreadEnds) {
    std::string late;
    std::thread([&late] {
        static thread_local ReadAtThreadEnd reader;
        reader.out = &late;
        parsed("<x y='2'/>"); // leaves scratch for the thread, gone before reader
    }).join();
    EXPECT_EQ(late, "a{b=\"1\" }[\"\"c{}[\"\"]\"t\"]");
}

// A deep tree is copied, and goes, without recursion.
TEST(XmlNode, DeepTreeIsCopiedAndDeletedWithoutRecursion) {
    auto* root = new xml_node("r");
    xml_node* n = root;
    for (int i = 0; i < 200000; ++i) {
        n = n->append_child(std::make_unique<xml_node>("c"));
    }
    n->append_text(u"leaf");
    auto* copy = new xml_node(*root);
    delete root;
    const xml_node* m = copy;
    unsigned depth = 0;
    while (!m->children().empty()) {
        m = m->children()[0];
        ++depth;
    }
    EXPECT_EQ(depth, 200000u);
    EXPECT_EQ(m->runs()[0], u"leaf");
    delete copy;
}

} // namespace
