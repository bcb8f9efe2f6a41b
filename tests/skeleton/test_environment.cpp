#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

// Headless tests run with a private, empty HOME and without a display.
TEST(TestEnvironment, HomeIsAFreshTemporaryDirectory) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_NE(std::string(home).find("kv-test-home."), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(home, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(TestEnvironment, HeadlessTestsHaveNoDisplay) { EXPECT_EQ(std::getenv("DISPLAY"), nullptr); }
