#include "platform/paths.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FolderPart, EndsAtTheLastSeparator) {
    const struct {
        const char* path;
        CodePage codePage;
        const char* folder;
    } cases[] = {
        {"C:\\FMSX\\fmsx-dos.exe", CodePage::Cp932, "C:\\FMSX\\"},
        {"C:\\FMSX\\fmsx-dos.exe", CodePage::Utf8, "C:\\FMSX\\"},
        {"/home/u/fmsx-dos.exe", CodePage::Utf8, "/home/u/"},
        {"C:file", CodePage::Cp932, "C:"},
        {"fmsx-dos.exe", CodePage::Utf8, ""},
        {"", CodePage::Utf8, ""},
        {"C:\\", CodePage::Cp932, "C:\\"},
        {"a/b\\c", CodePage::Utf8, "a/b\\"},
        // "ソフト\a.exe" in CP932: 0x83 0x5C is one character whose trail byte is no separator.
        {"\x83\x5C\x83\x74\\a.exe", CodePage::Cp932, "\x83\x5C\x83\x74\\"},
        {"C:\\\x83\x5C\x83\x74", CodePage::Cp932, "C:\\"},
        // The same bytes read as UTF-8: every 0x5C is a separator.
        {"C:\\\x83\x5C\x83\x74", CodePage::Utf8, "C:\\\x83\x5C"},
        // A lead byte at the very end has no trail byte to swallow.
        {"C:\\a\x83", CodePage::Cp932, "C:\\"},
        {"/ホーム/エミュ/fmsx-dos.exe", CodePage::Utf8, "/ホーム/エミュ/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path, c.codePage), c.folder);
    }
}

TEST(FolderPart, DefaultsToTheSystemCodePage) {
#ifdef _WIN32
    GTEST_SKIP() << "the system code page depends on the Windows locale";
#else
    EXPECT_EQ(SystemCodePage(), CodePage::Utf8);
    EXPECT_EQ(FolderPart("C:\\\x83\x5C" "b"), "C:\\\x83\x5C");
#endif
}

}  // namespace
}  // namespace platform
