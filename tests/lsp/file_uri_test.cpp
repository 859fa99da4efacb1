#include "lsp/file_uri.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUri, PathsOfFileUris) {
    struct Case {
        const char* uri;
        const char* path;
    };
    const Case cases[] = {
        {"file:///home/me/game/main.bmx", "/home/me/game/main.bmx"},
        {"file:///home/me/my%20game/a%2Bb.bmx", "/home/me/my game/a+b.bmx"},
        {"file:///c%3A/Games/main.bmx", "c:/Games/main.bmx"},
        {"file:///C:/Games/main.bmx", "C:/Games/main.bmx"},
        {"FILE://localhost/tmp/x.bmx", "/tmp/x.bmx"},
        {"file://server/share/x.bmx", "//server/share/x.bmx"},
        {"file:///tmp/%E2%82%AC.bmx", "/tmp/\xE2\x82\xAC.bmx"},
        {"file:///tmp/bad%zz.bmx", "/tmp/bad%zz.bmx"},
        {"untitled:Untitled-1", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathFromFileUri(c.uri), c.path) << c.uri;
}

TEST(FileUri, UrisOfPathsGoBackToThePath) {
    for (const char* path :
         {"/home/me/my game/a+b.bmx", "c:/Games/main.bmx", "/tmp/\xE2\x82\xAC.bmx"})
        EXPECT_EQ(PathFromFileUri(FileUriFromPath(path)), path) << FileUriFromPath(path);
    EXPECT_EQ(FileUriFromPath("/a b/c.bmx"), "file:///a%20b/c.bmx");
}

TEST(FileUri, SpellingsOfOneFileShareANormalForm) {
    struct Case {
        const char* a;
        const char* b;
        bool windows;
        bool same;
    };
    const Case cases[] = {
        {"file:///p/dup.bmx", "file:///p/%64up.bmx", false, true},
        {"file:///p/dup.bmx", "FILE://localhost/p/dup.bmx", false, true},
        {"file:///p/a%2bb.bmx", "file:///p/a%2Bb.bmx", false, true},
        {"file:///p/a+b.bmx", "file:///p/a%2Bb.bmx", false, false},  // "+" is reserved
        {"file:///C:/g/x.bmx", "file:///c%3A/g/x.bmx", true, true},
        {"file:///C:/g/x.bmx", "file:///c:/g/x.bmx", false, false},  // case counts elsewhere
        {"file:///p/Dup.bmx", "file:///p/dup.bmx", true, false},
        {"untitled:a%64", "untitled:ad", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedFileUri(c.a, c.windows) == NormalizedFileUri(c.b, c.windows), c.same)
            << c.a << " " << c.b << " " << NormalizedFileUri(c.a, c.windows);
    EXPECT_EQ(NormalizedFileUri("file:///p/%64up%20x.bmx", false), "file:///p/dup%20x.bmx");
}

}  // namespace
