// Preparing the boot entries: the loader's filter, the default and its
// countdown (entry attributes, network configuration), the title's letter
// and the countdown's help line.

#include "bootmenu/boot_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "tests/shell/markup_fixture.h"

using namespace FX;

namespace {

// The built-in definition's entries as far as this needs them.
struct Menu {
    // Owns the commands for the whole test. The removal callback in choose() takes a command out
    // of records but not out of here, so pointers fetched earlier with named() stay valid.
    std::vector<std::unique_ptr<ShellCommand>> owned;
    // The list that chooseBootDefault works on, in menu order. That order matters: when nothing
    // else chooses a default, the first record left becomes it.
    std::vector<ShellCommand*> records;
    std::vector<std::string> removed;

    // "continue" alone carries the default attribute, and it stands last, so a test can tell a
    // choice by attribute from the fallback to the first entry. The titles of "start" and
    // "safe_start" begin with the same letter, which the search by letter needs to have two
    // candidates.
    Menu() {
        add("start", "<font stock=bootmenu_title>Kelvane Recovery (Full Version)</font>", "Full");
        add("safe_start",
            "<font stock=bootmenu_title>Kelvane Recovery (Safe Version)</font><br/>"
            "<font stock=bootmenu_comment>Starts without drivers</font>",
            "Safe");
        add("original", "<font stock=bootmenu_title>Restore the Original System</font>", "Recover");
        ShellCommand* c =
            add("continue", "<font stock=bootmenu_title>Windows</font>", "Continue booting Windows");
        c->setPropertyNarrow("default", "1");
        c->setPropertyNarrow("timeout", "-1");
        c->setPropertyNarrow("timeout_help", "Continue booting Windows in {0} seconds...");
    }
    // The id is computed before the new command is stored, so ids run from 1 in the order of the
    // calls.
    ShellCommand* add(const char* name, const char* title, const char* help) {
        owned.emplace_back(std::make_unique<ShellCommand>(name, FXuint(owned.size() + 1)));
        ShellCommand* c = owned.back().get();
        c->setPropertyNarrow("name", name);
        c->setPropertyNarrow("title", title);
        c->setPropertyNarrow("help", help);
        records.push_back(c);
        return c;
    }
    // Looks in records, not in owned: an entry that the loader filter removed is no longer found
    // and gives nullptr.
    ShellCommand* named(const char* name) const {
        for (ShellCommand* c : records)
            if (c->verb() == name)
                return c;
        return nullptr;
    }
    // The callback erases from the same vector that was passed in, so iterators into records at or
    // after the erased place are invalid once it returns. It logs the verb first, which lets a
    // test check the order of removals as well.
    BootDefault choose(const HostBootMenuBlock* record, const char* names, const xml_node* config) {
        return chooseBootDefault(records, record, names, config, [this](ShellCommand* c) {
            removed.push_back(c->verb());
            records.erase(std::find(records.begin(), records.end(), c));
        });
    }
};

// A loader's record with its name table, made by hand. Names stand in fixed slots, padded with
// spaces and without a closing NUL; a name must not be longer than its slot, as the copy takes its
// full length.
struct Loader {
    HostBootMenuBlock record{};
    char names[4080] = {};
    Loader(std::initializer_list<const char*> entries, uint8_t flags = 0) {
        record.flags = flags;
        for (const char* e : entries) {
            // The slot is computed from the old count, which then goes up by one: the third name
            // lands at offset 2 * kHostEntryNameSize and leaves entryCount at 3.
            char* slot = names + record.entryCount++ * kHostEntryNameSize;
            std::memset(slot, ' ', kHostEntryNameSize);
            std::memcpy(slot, e, std::strlen(e));
        }
    }
};

TEST(BootEntries, LoaderFiltersAndTheEntryAttributesChoose) {
    Menu all;
    Loader full({"start", "safe_start", "original", "continue"});
    BootDefault d = all.choose(&full.record, full.names, nullptr);
    EXPECT_TRUE(all.removed.empty());
    // The last entry wins over the first because of its default attribute; its timeout of -1 comes
    // out as kNoCountdown.
    EXPECT_EQ(d.entry, all.named("continue"));
    EXPECT_EQ(d.countdown, kNoCountdown);
    EXPECT_EQ(d.savedHelp, FXWString(u"Continue booting Windows"));

    // Entries the loader doesn't offer go; "continue" refused by the flags
    // too, so no attribute chooses and the first remaining entry is the
    // default without a countdown.
    Menu some;
    // The table lists "original" before "start" on purpose. The expected default is still "start",
    // because the menu's order decides and not the loader's.
    Loader partial({"original", "start", "continue"}, kHostFlagNoContinue);
    d = some.choose(&partial.record, partial.names, nullptr);
    // Removals follow the menu's order, so "safe_start" is reported before "continue".
    EXPECT_EQ(some.removed, (std::vector<std::string>{"safe_start", "continue"}));
    EXPECT_EQ(d.entry, some.named("start"));
    EXPECT_EQ(d.countdown, kNoCountdown);
    // The fallback to the first entry saves no help text, although "start" has one.
    EXPECT_TRUE(d.savedHelp.empty());

    // No loader: nothing is removed, nothing but the first entry chooses.
    Menu none;
    // Without a record the attributes are not used either: "continue" still has default set to 1,
    // yet "start" is expected.
    d = none.choose(nullptr, nullptr, nullptr);
    EXPECT_TRUE(none.removed.empty());
    EXPECT_EQ(d.entry, none.named("start"));
    EXPECT_EQ(d.countdown, kNoCountdown);

    // With no records left there is no first entry to fall back on, so the result must be a null
    // entry.
    Menu empty;
    empty.records.clear();
    EXPECT_EQ(empty.choose(&full.record, full.names, nullptr).entry, nullptr);
}

TEST(BootEntries, NetworkConfigurationChoosesTheDefault) {
    struct Case {
        const char* config;
        const char* entry;
        FXint countdown;
    } cases[] = {
        {"<cfg><default name='original' timeout='5'/></cfg>", "original", 5},
        {"<cfg><default name='original' timeout='0'/></cfg>", "original", 0},
        {"<cfg><default name='start'/></cfg>", "start", kConfigCountdown},
        {"<cfg><default guid='G2'/></cfg>", "safe_start", kConfigCountdown},
        // Named but not offered by the loader: removed, not the default.
        {"<cfg><default name='safe_start' timeout='3'/></cfg>", "continue", kNoCountdown},
        // No "default" element: the attributes choose.
        {"<cfg/>", "continue", kNoCountdown},
    };
    for (const Case& c : cases) {
        Menu m;
        m.named("safe_start")->setPropertyNarrow("guid", "G2");
        // The loader's table is derived from the configuration's text. Just the case that names
        // "safe_start" gets a loader without it; the guid case means the same entry but does not
        // contain the name, so there the entry is offered and can be chosen.
        const bool withSafe = std::string(c.config).find("safe_start") == std::string::npos;
        Loader loader = withSafe ? Loader({"start", "safe_start", "original", "continue"})
                                 : Loader({"start", "original", "continue"});
        auto doc = parseMarkup(c.config);
        // A timeout of 0 must stay 0 and not be taken for a missing one, which gives
        // kConfigCountdown. When the named entry has been filtered out, its timeout of 3 is
        // dropped with it and "continue" brings its own.
        const BootDefault d = m.choose(&loader.record, loader.names, doc->root());
        ASSERT_NE(d.entry, nullptr) << c.config;
        EXPECT_EQ(d.entry->verb(), c.entry) << c.config;
        EXPECT_EQ(d.countdown, c.countdown) << c.config;
        EXPECT_EQ(d.savedHelp, d.entry->getProperty("help")) << c.config;
    }
}

// The search begins after the current entry, goes round the end and ignores case. From
// "safe_start", the letter K passes "original" and "continue" before it reaches "start".
TEST(BootEntries, TypedLetterMovesToTheNextMatchingTitle) {
    Menu m;
    ShellCommand* start = m.named("start");
    ShellCommand* safe = m.named("safe_start");
    ShellCommand* cont = m.named("continue");
    EXPECT_EQ(findEntryByLetter(m.records, start, u'w'), cont);
    EXPECT_EQ(findEntryByLetter(m.records, cont, u'w'), nullptr); // the current one never counts
    EXPECT_EQ(findEntryByLetter(m.records, cont, u'R'), m.named("original"));
    EXPECT_EQ(findEntryByLetter(m.records, start, u'k'), safe);
    EXPECT_EQ(findEntryByLetter(m.records, safe, u'K'), start); // wraps round
    // With no current entry the search begins at the top, so the first K title is found and not
    // the second.
    EXPECT_EQ(findEntryByLetter(m.records, nullptr, u'k'), start);
    EXPECT_EQ(findEntryByLetter(m.records, start, u'x'), nullptr);
}

TEST(BootEntries, TitleTextAndCountdownHelp) {
    struct Case {
        const char16_t* title;
        const char16_t* text;
    } cases[] = {
        {u"<font stock=bootmenu_title>Windows</font>", u"Windows"},
        {u"<font a>One</font><br><font b>Two</font>", u"One</font><br><font b>Two"},
        {u"Plain", u"Plain"},
        {u"<b>Open", u"Open"},
        {u"", u""},
    };
    // The leading tag and the last closing tag go, while markup between them stays, as the case
    // with two fonts shows. Text without tags, or without a closing tag, must not lose characters.
    for (const Case& c : cases)
        EXPECT_EQ(bootEntryTitleText(FXWString(c.title)), FXWString(c.text));

    Menu m;
    // The seconds replace {0} in the entry's timeout_help. An entry without that property gives an
    // empty text, not its ordinary help.
    EXPECT_EQ(countdownHelp(*m.named("continue"), 7), FXWString(u"Continue booting Windows in 7 seconds..."));
    EXPECT_TRUE(countdownHelp(*m.named("start"), 7).empty());
}

} // namespace
