/*
 * Checks that the shell's font cache keeps one font per normalized description: equal faces share
 * a font, while another weight or other flags get their own.
 */
#include <gtest/gtest.h>

#include "shell/font_cache.h"

using namespace FX;

TEST(ShellFontCache, OneFontPerDescription) {
    FXApp app{"", ""};
    ShellFontCache cache(&app);
    FXFontDescW a;
    a.setFace(FXWString(u"Sans"));
    FXFontDescW b = a;
    b.face[10] = u'x'; // after the terminator: the same face
    FXFont* font = cache.getFont(a);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(cache.getFont(b), font);
    EXPECT_EQ(cache.size(), 1u);

    FXFontDescW bold = a;
    bold.weight = 700;
    FXFontDescW flagged = a;
    flagged.flags = TK_FONT_ANTIALIAS;
    EXPECT_NE(cache.getFont(bold), font);
    EXPECT_NE(cache.getFont(flagged), font);
    EXPECT_EQ(cache.size(), 3u);
    // Sans ends at index 4, so the x at index 10 is cleared.
    EXPECT_EQ(ShellFontCache::normalized(b).face[10], 0);
}
