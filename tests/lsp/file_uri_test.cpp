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

}  // namespace
