/*
 * Checks the command record and the list that holds records, without a window. A record keeps its
 * name, id and texts as wide string properties. The list finds a record by name and id together,
 * replaces one when the same key is added again, and hands out ids above the highest registered
 * one. Titles, help and icon property names are then read through the list.
 */
#include <gtest/gtest.h>

#include "shell/shell_command.h"

using namespace FX;

TEST(ShellCommand, NewRecordAndProperties) {
    ShellCommand r("start\xE9", 12);
    EXPECT_EQ(r.getProperty("verb"), FXWString(u"start\u00E9")); // widened byte by byte
    EXPECT_EQ(r.getProperty("id"), FXWString(u"12"));
    EXPECT_EQ(r.getSeparator(), 0);
    EXPECT_EQ(r.getFramed(), 1);
    r.setProperty("title", FXWString(u"A\u0141"));
    EXPECT_EQ(r.getPropertyString("title"), "A\x41"); // the low byte of U+0141
    EXPECT_EQ(r.getPropertyString("none", "def"), "def");
    EXPECT_EQ(r.getProperty("none", FXWString(u"d")), FXWString(u"d"));
    EXPECT_EQ(ShellCommand("x", 0).getProperty("id"), FXWString(u"0"));
}

TEST(ShellCommand, RegisterReplaceFindRemove) {
    ShellCommandList list;
    ShellCommand* a = list.add(new ShellCommand("a", 1));
    ShellCommand* b = list.add(new ShellCommand("b", 1));
    EXPECT_EQ(list.add(a), a); // the same record again: one entry, same place
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0), a);
    // The new record goes to the end, so b moves from index 1 to 0. The pointer a must not be used
    // from here on.
    ShellCommand* a2 = list.add(new ShellCommand("a", 1)); // same key: a is deleted
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0), b);
    EXPECT_EQ(list.at(1), a2);
    EXPECT_EQ(list.find("a", 1), a2);
    EXPECT_EQ(list.find("a", 2), nullptr);
    EXPECT_EQ(list.find(ShellCommandKey("b", 1)), b);
    list.remove(b);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(list.contains(b));
    // This record lives on the stack, so a remove that deleted it would be undefined behaviour.
    ShellCommand outside("z", 9);
    list.remove(&outside); // not registered: left alone
    EXPECT_EQ(list.size(), 1u);
}

TEST(ShellCommand, IdsNeverRepeatARegisteredOne) {
    ShellCommandList list;
    list.add(new ShellCommand("x", 5));
    list.add(new ShellCommand("y", 3));
    // The highest id counts, not the last one added: 5 gives 6. The next call gives 7 although 6
    // was not registered, so the list remembers what it handed out.
    EXPECT_EQ(list.nextCommandId(), 6u);
    EXPECT_EQ(list.nextCommandId(), 7u);
    // As a signed number this id is negative and would lose against 7, and the next id would then
    // be 8.
    list.add(new ShellCommand("z", 0xFFFFFFF0u)); // compared unsigned
    EXPECT_EQ(list.nextCommandId(), 0xFFFFFFF1u);
}

TEST(ShellCommand, ItemTexts) {
    ShellCommandList list;
    EXPECT_EQ(list.itemTitle("none", 0), FXWString(u"Untitled"));
    ShellCommand* r = list.add(new ShellCommand("e", 2));
    EXPECT_EQ(list.itemTitle("e", 2), FXWString(u"Untitled"));
    r->setProperty("title", FXWString(u"Entry"));
    r->setProperty("help", FXWString(u"H"));
    r->setProperty("desc", FXWString(u"D"));
    EXPECT_EQ(list.itemTitle("e", 2), FXWString(u"Entry"));
    EXPECT_EQ(list.itemHelp("e", 2), FXWString(u"H"));
    EXPECT_EQ(list.itemDescription("e", 2), FXWString(u"D"));
    EXPECT_TRUE(list.itemHelp("e", 3).empty());
    EXPECT_STREQ(ShellCommandList::iconProperty(3), "icon_extra");
    EXPECT_STREQ(ShellCommandList::overlayProperty(0), "overlay_small");
    EXPECT_EQ(ShellCommandList::iconProperty(4), nullptr);
    EXPECT_EQ(ShellCommandList::iconProperty(-1), nullptr);
}
