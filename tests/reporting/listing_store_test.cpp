// The listing's store: every piece reads back as it was added, whether it stayed in memory, went
// to the temporary file, or lies across the two.
#include "reporting/listing_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string readBack(const ListingStore& store, ListingStore::Piece piece) {
    std::string text;
    store.read(piece, [&](std::string_view chunk) { text.append(chunk); });
    return text;
}

TEST(ListingStoreTest, PiecesReadBackWhereverTheyAreKept) {
    struct Case {
        std::size_t memoryLimit;
        std::vector<std::size_t> sizes;
    };
    const std::vector<Case> cases = {
        {1 << 20, {10, 0, 300}},          // all in memory
        {0, {10, 1, 300}},                // all in the file
        {16, {10, 6, 1, 40}},             // the memory fills exactly, the rest goes to the file
        {16, {10, 20, 3}},                // the second does not fit, so it and later go to the file
        {100, {50, 700000, 20, 300000}},  // pieces larger than one chunk of reading
    };
    for (const Case& c : cases) {
        ListingStore store(c.memoryLimit);
        std::vector<std::string> texts;
        std::vector<ListingStore::Piece> pieces;
        for (std::size_t n = 0; n < c.sizes.size(); ++n) {
            std::string text;
            for (std::size_t i = 0; i < c.sizes[n]; ++i)
                text.push_back(char('a' + (i * 7 + n) % 26));
            pieces.push_back(store.add(text));
            texts.push_back(std::move(text));
        }
        std::size_t total = 0;
        // Read back out of order too: a listing in path order may not be the order of delivery.
        for (std::size_t n = texts.size(); n-- > 0;) {
            EXPECT_EQ(readBack(store, pieces[n]), texts[n]) << c.memoryLimit << " piece " << n;
            total += texts[n].size();
        }
        EXPECT_EQ(store.size(), total);

        // Reading between additions: text added after a read still goes to the file's end.
        ListingStore mixed(c.memoryLimit);
        for (std::size_t n = 0; n < texts.size(); ++n) {
            pieces[n] = mixed.add(texts[n]);
            EXPECT_EQ(readBack(mixed, pieces[n]), texts[n]) << c.memoryLimit << " piece " << n;
            if (n > 0) {
                EXPECT_EQ(readBack(mixed, pieces[0]), texts[0]) << c.memoryLimit;
            }
        }
        for (std::size_t n = 0; n < texts.size(); ++n)
            EXPECT_EQ(readBack(mixed, pieces[n]), texts[n]) << c.memoryLimit << " piece " << n;
    }
}

}  // namespace
