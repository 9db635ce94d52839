#include "platform/nitro/lz/lz77.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/lz/lz_writer.h"

namespace {

using Bytes = std::vector<u8>;

Bytes Stream(u32 size, std::initializer_list<u8> body)
{
    Bytes out = orvtool::LzHeader(size);
    out.insert(out.end(), body);
    return out;
}

// Decodes with Lz77Uncompress into a buffer of exactly dstSize bytes (ASan guards its ends).
s32 Whole(const Bytes& src, std::size_t dstSize, Bytes* out)
{
    out->assign(dstSize, 0xEE);
    return Lz77Uncompress(src.data(), src.size(), out->data(), out->size());
}

// Decodes piece by piece, cutting the body after every `step` bytes.
s32 Stepwise(const Bytes& src, std::size_t dstSize, std::size_t step, Bytes* out)
{
    out->assign(dstSize, 0xEE);
    Lz77StreamState state;
    s32 left = Lz77StreamInit(&state, out->data(), out->size(), src.data());
    for (std::size_t at = 4; at < src.size() && left > 0; at += step) {
        const std::size_t n = std::min(step, src.size() - at);
        // A copy of exactly the piece, so reading past it is caught.
        const Bytes piece(src.begin() + static_cast<long>(at), src.begin() + static_cast<long>(at + n));
        left = Lz77StreamFeed(&state, piece.data(), piece.size());
    }
    return left;
}

Bytes Sample(std::size_t size, int kind)
{
    std::mt19937 rng(1234 + kind);
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        switch (kind) {
        case 0: b[i] = 0; break;
        case 1: b[i] = static_cast<u8>(rng()); break;
        case 2: b[i] = static_cast<u8>("the quick brown fox "[i % 20]); break;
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
    EXPECT_EQ(Lz77StreamFeed(&state, first, 3), 18);
    EXPECT_EQ(state.split, 1);
    EXPECT_EQ(Lz77StreamFeed(&state, nullptr, 0), 18);  // an empty piece changes nothing
    const u8 second[] = {0x00};
    EXPECT_EQ(Lz77StreamFeed(&state, second, 1), 0);
    EXPECT_EQ(out, Bytes(19, 'A'));
}

TEST(Lz77Decode, BytesAfterTheLastNeededOneAreIgnored)
{
    Bytes src = orvtool::LzCompress(Sample(300, 2));
    src.resize(src.size() + 508, 0xFF);  // junk that a reference would misread
    Bytes out;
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
        if (c.src.size() >= 4) {
            EXPECT_EQ(Stepwise(c.src, c.dstSize, 1, &out), c.expect) << c.what << " (stepwise)";
        }
    }
}

TEST(Lz77Decode, FailedStreamStaysFailed)
{
    const Bytes src = Stream(8, {0x80, 0x50, 0x00, 0x00, 'a'});
    Bytes out(8, 0);
    Lz77StreamState state;
    Lz77StreamInit(&state, out.data(), out.size(), src.data());
    EXPECT_EQ(Lz77StreamFeed(&state, src.data() + 4, 3), LZ77_STREAM_ERROR);
    const u8 more[] = {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    EXPECT_EQ(Lz77StreamFeed(&state, more, sizeof more), LZ77_STREAM_ERROR);
    EXPECT_EQ(out, Bytes(8, 0));
}

TEST(Lz77Header, FieldsAndType)
{
    const u8 header[] = {0x13, 0x34, 0x12, 0x00};
    EXPECT_EQ(Lz77ReadHeader(header), 0x00123413u);
    EXPECT_EQ(Lz77UncompressedSize(header), 0x1234u);
    EXPECT_EQ(CompressionType(header), 0x10u);
}

TEST(Lz77Compress, SmallInputs)
{
    u8 out[16];
    std::fill(std::begin(out), std::end(out), 0xAA);
    const u8 one[] = {'z', 'y'};
    EXPECT_EQ(Lz77Compress(one, 0, out, sizeof out), 0u);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0, 0, 0, 0}));
    ASSERT_EQ(Lz77Compress(one, 1, out, sizeof out), 6u);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 'z'}));
    ASSERT_EQ(Lz77Compress(one, 2, out, sizeof out), 7u);
    EXPECT_EQ(Bytes(out, out + 7), (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 'z', 'y'}));
}

TEST(Lz77Compress, RunBecomesLiteralAndOneReference)
{
    const Bytes run(10, 'A');
    u8 out[32];
    ASSERT_EQ(Lz77Compress(run.data(), 10, out, sizeof out), 8u);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x00, 0x0A, 0x00, 0x00, 0x40, 'A', 0x60, 0x00}));
}

TEST(Lz77Compress, RoundTripsAndStaysWithinBound)
{
    for (int kind = 0; kind < 4; ++kind) {
        for (std::size_t size : {std::size_t{3}, std::size_t{17}, std::size_t{18}, std::size_t{19}, std::size_t{4096},
                                 std::size_t{4115}, std::size_t{20000}}) {
            const Bytes data = Sample(size, kind);
            Bytes packed(Lz77CompressBound(size));
            const u32 n = Lz77Compress(data.data(), static_cast<u32>(size), packed.data(), packed.size());
            ASSERT_GT(n, 4u);
            ASSERT_LE(n, packed.size());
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
    Bytes out(Lz77CompressBound(1000) / 2);
    EXPECT_EQ(Lz77Compress(data.data(), 1000, out.data(), out.size()), 0u);
}

}  // namespace
