/*
 * Checks that the LZ77 decoder gives the same result whether a stream arrives whole or in pieces,
 * that bad or short streams end in an error or a count of missing bytes, and that encoded data
 * decodes back to its input. Streams are written by hand, encoded from Sample data, or built by
 * LongStream together with their expected output. Whole and Stepwise decode them into buffers of a
 * chosen size. On the streamed path Lz77StreamInit has to read the header before Lz77StreamFeed
 * gets the body, which starts at byte 4.
 */
#include "platform/nitro/lz/lz77.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/lz/lz_writer.h"

namespace {

using Bytes = std::vector<u8>;

// The body starts with a flag byte read from bit 7 down: 0 is a literal, 1 a two-byte reference.
// The reference's top four bits hold length - 3 and the other twelve distance - 1, so 0x50 0x00
// means length 8, distance 1.
Bytes Stream(u32 size, std::initializer_list<u8> body)
{
    Bytes out = orvtool::LzHeader(size);
    out.insert(out.end(), body);
    return out;
}

// Decodes with Lz77Uncompress into a buffer of exactly dstSize bytes (ASan guards its ends).
s32 Whole(const Bytes& src, std::size_t dstSize, Bytes* out)
{
    // The 0xEE fill also wipes an earlier result, so a reused buffer cannot pass on old bytes.
    out->assign(dstSize, 0xEE);
    return Lz77Uncompress(src.data(), src.size(), out->data(), out->size());
}

// Decodes piece by piece, cutting the body after every `step` bytes.
s32 Stepwise(const Bytes& src, std::size_t dstSize, std::size_t step, Bytes* out)
{
    out->assign(dstSize, 0xEE);
    Lz77StreamState state;
    // Lz77StreamInit is given no source size, so src must hold at least the four header bytes.
    s32 left = Lz77StreamInit(&state, out->data(), out->size(), src.data());
    for (std::size_t at = 4; at < src.size() && left > 0; at += step) {
        const std::size_t n = std::min(step, src.size() - at);
        // A copy of exactly the piece, so reading past it is caught.
        const Bytes piece(src.begin() + static_cast<long>(at), src.begin() + static_cast<long>(at + n));
        left = Lz77StreamFeed(&state, piece.data(), piece.size());
    }
    return left;
}

// The generator is seeded from kind alone, so two calls with the same arguments return equal
// bytes. Tests rely on this when they call Sample again for the expected data.
Bytes Sample(std::size_t size, int kind)
{
    std::mt19937 rng(1234 + kind);
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        switch (kind) {
        case 0: b[i] = 0; break;
        case 1: b[i] = static_cast<u8>(rng()); break;
        case 2: b[i] = static_cast<u8>("the quick brown fox "[i % 20]); break;
        // Values are 0 to 3 for the first 5000 bytes, then 1 to 4 for the next 5000, and so on.
        default: b[i] = static_cast<u8>((rng() % 4) + (i / 5000)); break;  // skewed, long range
        }
    }
    return b;
}

TEST(Lz77Decode, ReferenceOverlapsItsOwnOutput)
{
    // One literal, then distance 1 length 18: 19 copies of the byte.
    const Bytes src = Stream(19, {0x40, 'A', 0xF0, 0x00});
    Bytes out;
    ASSERT_EQ(Whole(src, 19, &out), 0);
    EXPECT_EQ(out, Bytes(19, 'A'));
}

TEST(Lz77Decode, StepwiseMatchesWholeForEverySplit)
{
    for (int kind = 0; kind < 4; ++kind) {
        const Bytes data = Sample(kind == 1 ? 3000 : 9000, kind);
        const Bytes src = orvtool::LzCompress(data);
        // Step 1 cuts between every two body bytes, so each reference is split at least once.
        for (std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{508}}) {
            Bytes out;
            ASSERT_EQ(Stepwise(src, data.size(), step, &out), 0) << kind << " step " << step;
            EXPECT_EQ(out, data) << kind << " step " << step;
        }
    }
}

TEST(Lz77Decode, ReferenceSplitAcrossPiecesWaitsForItsSecondByte)
{
    const Bytes src = Stream(19, {0x40, 'A', 0xF0, 0x00});
    Bytes out(19, 0);
    Lz77StreamState state;
    ASSERT_EQ(Lz77StreamInit(&state, out.data(), out.size(), src.data()), 19);
    const u8 first[] = {0x40, 'A', 0xF0};
    // The literal is written and 0xF0 is held back, which leaves 19 - 1 = 18 bytes to produce.
    EXPECT_EQ(Lz77StreamFeed(&state, first, 3), 18);
    EXPECT_EQ(state.split, 1);
    EXPECT_EQ(Lz77StreamFeed(&state, nullptr, 0), 18);  // an empty piece changes nothing
    const u8 second[] = {0x00};
    // The 0x00 completes the pair 0xF0 0x00, length 18 at distance 1, which fills the buffer.
    EXPECT_EQ(Lz77StreamFeed(&state, second, 1), 0);
    EXPECT_EQ(out, Bytes(19, 'A'));
}

TEST(Lz77Decode, BytesAfterTheLastNeededOneAreIgnored)
{
    Bytes src = orvtool::LzCompress(Sample(300, 2));
    src.resize(src.size() + 508, 0xFF);  // junk that a reference would misread
    Bytes out;
    // Success needs the decoder to stop at 300 bytes of output, not at the end of the source. Read
    // as a group, the junk would be references of length 18 at distance 4096.
    EXPECT_EQ(Whole(src, 300, &out), 0);
    EXPECT_EQ(out, Sample(300, 2));
}

struct Malformed {
    const char* what;
    Bytes src;
    std::size_t dstSize;
    s32 expect;  // LZ77_STREAM_ERROR, or the bytes still missing
};

TEST(Lz77Decode, MalformedStreamsStayInsideTheDestination)
{
    // The limit is the size in the header, not the buffer: 0x00 0x00 asks for 3 bytes when only 2
    // of 3 remain, and fails even with 64 bytes of room. A source that just ends early is no error
    // but gives the shortfall, such as 5 - 2 = 3.
    const Malformed cases[] = {
        {"header larger than destination", Stream(20, {0x00, 1, 2, 3}), 19, LZ77_STREAM_ERROR},
        {"reference before the output start", Stream(8, {0x80, 0x50, 0x00}), 8, LZ77_STREAM_ERROR},
        {"reference two back after one byte", Stream(8, {0x40, 'x', 0x00, 0x01}), 8, LZ77_STREAM_ERROR},
        {"reference past the expected size", Stream(3, {0x40, 'x', 0x00, 0x00}), 3, LZ77_STREAM_ERROR},
        {"reference past the size in a larger buffer", Stream(3, {0x40, 'x', 0x00, 0x00}), 64, LZ77_STREAM_ERROR},
        {"truncated after a flag byte", Stream(5, {0x00, 'a', 'b'}), 5, 3},
        {"truncated inside a reference", Stream(9, {0x40, 'a', 0x50}), 9, 8},
        {"header only", Stream(4, {}), 4, 4},
        {"short header", Bytes{0x10, 0x01}, 4, LZ77_STREAM_ERROR},
    };
    for (const Malformed& c : cases) {
        Bytes out;
        EXPECT_EQ(Whole(c.src, c.dstSize, &out), c.expect) << c.what;
        // The two-byte header cannot go through Stepwise, since Lz77StreamInit would read past its
        // end.
        if (c.src.size() >= 4) {
            EXPECT_EQ(Stepwise(c.src, c.dstSize, 1, &out), c.expect) << c.what << " (stepwise)";
        }
    }
}

// A stream long enough for the decoder's whole-group path: 64 distinct literals, then groups
// of `refs` references (distance, length) between literal pairs, to exactly `size` bytes.
// The expected output is built alongside, one byte at a time.
Bytes LongStream(std::size_t distance, u32 length, std::size_t size, Bytes* expect)
{
    Bytes body;
    expect->clear();
    // The flag byte 0x00 announces eight literals, so n may be below 8 only in the stream's last
    // group. Otherwise the next flag byte would be decoded as a literal.
    auto literalGroup = [&](int n) {
        body.push_back(0x00);
        for (int i = 0; i < n; ++i) {
            // The factor 7 is odd, so values repeat only after 256 positions and a copy from the
            // wrong distance shows up.
            const u8 b = static_cast<u8>(expect->size() * 7 + 1);
            body.push_back(b);
            expect->push_back(b);
        }
    };
    for (int g = 0; g < 8; ++g) literalGroup(8);
    while (expect->size() < size) {
        // Flags 0b01010101: literal, reference, literal, ... (bit 7 first).
        body.push_back(0x55);
        for (int item = 0; item < 4; ++item) {
            const u8 lit = static_cast<u8>(expect->size() * 13 + 5);
            body.push_back(lit);
            expect->push_back(lit);
            // Length 18 at distance 4 gives 15 << 4 | 0 = 0xF0, and the next line adds 0x03. Only
            // lengths 3 to 18 and distances 1 to 4096 fit these fields.
            body.push_back(static_cast<u8>((length - 3) << 4 | ((distance - 1) >> 8)));
            body.push_back(static_cast<u8>(distance - 1));
            // Copying one byte at a time lets a reference read bytes it has just produced, as it
            // must when distance is less than length.
            for (u32 i = 0; i < length; ++i) expect->push_back((*expect)[expect->size() - distance]);
        }
    }
    // This trims the expected output but not the body. If size fell inside a reference, that
    // reference would exceed the bytes left and the decoder would report an error, so callers pick
    // sizes that end with a group.
    expect->resize(size);
    const s32 cut = static_cast<s32>(expect->size());
    Bytes src = orvtool::LzHeader(static_cast<u32>(cut));
    src.insert(src.end(), body.begin(), body.end());
    return src;
}

TEST(Lz77Decode, EveryShortDistanceAndLengthInLongStreams)
{
    // All distances stay below the 65 bytes already written when the first reference is met.
    for (std::size_t distance : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 40u}) {
        for (u32 length = 3; length <= 18; ++length) {
            Bytes expect;
            // 64 literals and 30 groups of 4 x (1 + length) bytes: the stream ends with a group.
            const std::size_t size = 64 + 30 * 4 * (1 + length);
            const Bytes src = LongStream(distance, length, size, &expect);
            Bytes whole, pieces;
            ASSERT_EQ(Whole(src, size, &whole), 0) << "distance " << distance << " length " << length;
            // A mixed group takes 1 + 4 * 3 = 13 source bytes, which shares no factor with 37, so
            // the cuts move through the group from piece to piece.
            ASSERT_EQ(Stepwise(src, size, 37, &pieces), 0) << "distance " << distance << " length " << length;
            EXPECT_EQ(whole, expect) << "distance " << distance << " length " << length;
            EXPECT_EQ(pieces, expect) << "distance " << distance << " length " << length;
            // One byte less of destination: the header no longer fits.
            EXPECT_EQ(Whole(src, size - 1, &whole), LZ77_STREAM_ERROR);
        }
    }
}

TEST(Lz77Decode, ReferenceBeforeTheStartDeepInALongStreamFails)
{
    Bytes expect;
    // 64 literals and 52 groups of 4 x (1 + 18) bytes: the stream ends with its last group.
    constexpr std::size_t kSize = 64 + 52 * 76;
    Bytes src = LongStream(4, 18, kSize, &expect);
    // Replace the first reference (after 64 literals and one literal of the first mixed
    // group) with one reaching 66 bytes back: one byte before the output start.
    const std::size_t ref = 4 + 8 * 9 + 1 + 1;
    src[ref] = 0xF0;
    src[ref + 1] = 65;
    Bytes out;
    EXPECT_EQ(Whole(src, kSize, &out), LZ77_STREAM_ERROR);
    EXPECT_EQ(Stepwise(src, kSize, 300, &out), LZ77_STREAM_ERROR);
    // One byte less far back is allowed.
    src[ref + 1] = 64;
    // Only the result is checked, because expect was built with distance 4 here and no longer
    // matches.
    EXPECT_EQ(Whole(src, kSize, &out), 0);
}

TEST(Lz77Decode, FailedStreamStaysFailed)
{
    const Bytes src = Stream(8, {0x80, 0x50, 0x00, 0x00, 'a'});
    Bytes out(8, 0);
    Lz77StreamState state;
    Lz77StreamInit(&state, out.data(), out.size(), src.data());
    // The three bytes ask for 8 bytes at distance 1 before any output exists.
    EXPECT_EQ(Lz77StreamFeed(&state, src.data() + 4, 3), LZ77_STREAM_ERROR);
    // For a fresh stream this would be a valid group of eight literals, so an untouched buffer
    // proves that the error sticks.
    const u8 more[] = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    EXPECT_EQ(Lz77StreamFeed(&state, more, sizeof more), LZ77_STREAM_ERROR);
    EXPECT_EQ(out, Bytes(8, 0));
}

TEST(Lz77Header, FieldsAndType)
{
    const u8 header[] = {0x13, 0x34, 0x12, 0x00};
    // The header is read low byte first. The size is the value without its lowest byte, 0x00123413
    // >> 8 = 0x1234, and the type drops the low four bits, turning 0x13 into 0x10.
    EXPECT_EQ(Lz77ReadHeader(header), 0x00123413u);
    EXPECT_EQ(Lz77UncompressedSize(header), 0x1234u);
    EXPECT_EQ(CompressionType(header), 0x10u);
}

TEST(Lz77Compress, SmallInputs)
{
    u8 out[16];
    // The 0xAA fill shows that an empty input still gets four zero header bytes written, although
    // the result is 0.
    std::fill(std::begin(out), std::end(out), 0xAA);
    const u8 one[] = {'z', 'y'};
    EXPECT_EQ(Lz77Compress(one, 0, out, sizeof out), 0u);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0, 0, 0, 0}));
    // Four header bytes, one flag byte and one literal make 6.
    ASSERT_EQ(Lz77Compress(one, 1, out, sizeof out), 6u);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 'z'}));
    ASSERT_EQ(Lz77Compress(one, 2, out, sizeof out), 7u);
    EXPECT_EQ(Bytes(out, out + 7), (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 'z', 'y'}));
}

TEST(Lz77Compress, RunBecomesLiteralAndOneReference)
{
    const Bytes run(10, 'A');
    u8 out[32];
    // After the literal, 0x60 0x00 covers the other nine bytes: length 6 + 3 at distance 1.
    ASSERT_EQ(Lz77Compress(run.data(), 10, out, sizeof out), 8u);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x00, 0x0A, 0x00, 0x00, 0x40, 'A', 0x60, 0x00}));
}

TEST(Lz77Compress, RoundTripsAndStaysWithinBound)
{
    for (int kind = 0; kind < 4; ++kind) {
        // Sizes 17 to 19 lie around the longest reference, 18 bytes, and 4096 is the longest
        // distance.
        for (std::size_t size : {std::size_t{3}, std::size_t{17}, std::size_t{18}, std::size_t{19}, std::size_t{4096},
                                 std::size_t{4115}, std::size_t{20000}}) {
            const Bytes data = Sample(size, kind);
            Bytes packed(Lz77CompressBound(size));
            const u32 n = Lz77Compress(data.data(), static_cast<u32>(size), packed.data(), packed.size());
            ASSERT_GT(n, 4u);
            ASSERT_LE(n, packed.size());
            // Cutting to n makes the decoder see just the encoded bytes, so a result of 0 proves
            // the count is not too small.
            packed.resize(n);
            EXPECT_EQ(packed[0], 0) << "type field of the encoder's header";
            Bytes out;
            ASSERT_EQ(Whole(packed, size, &out), 0) << kind << "/" << size;
            EXPECT_EQ(out, data) << kind << "/" << size;
        }
    }
}

TEST(Lz77Compress, SameInputSameOutput)
{
    const Bytes a = orvtool::LzCompress(Sample(5000, 3));
    orvtool::LzCompress(Sample(7000, 1));  // leaves other bytes in the shared ring
    EXPECT_EQ(orvtool::LzCompress(Sample(5000, 3)), a);
}

TEST(Lz77Compress, RefusesADestinationTooSmall)
{
    const Bytes data = Sample(1000, 1);
    // Random bytes offer few matches, so the output cannot fit in half the bound. The encoder has
    // to return 0 instead of writing past the end.
    Bytes out(Lz77CompressBound(1000) / 2);
    EXPECT_EQ(Lz77Compress(data.data(), 1000, out.data(), out.size()), 0u);
}

}  // namespace
