// The demo file's bytes: a demo survives encoding and decoding whole, and
// every kind of damage (each header field wrong, cuts at every length, bad
// runs, a bad trailer, stray or random bytes) is refused with its reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "game/DemoFormat.h"

namespace {

// A small demo with every field set to something other than its default.
Demo sampleDemo() {
    // Frames are appended one by one, so appendDemoFrame builds the runs; the values make equal
    // neighbours join and include a large step count, 300, and several key bits.
    Demo demo;
    demo.worldCheck = 0x0123456789abcdefu;
    demo.checkInterval = 4;
    demo.gameVersion = "1.0.0 (test)";
    const uint8_t keys[] = {0, 0, 1, 1, 1, 9, 9, 64, 4, 0};
    const uint32_t steps[] = {0, 1, 1, 1, 2, 1, 1, 300, 1, 0};
    for (int i = 0; i < 10; ++i) appendDemoFrame(demo, keys[i], steps[i]);
    demo.checks = {0x1111111111111111u, 0x2222222222222222u};
    demo.end = DemoEnd::missionComplete;
    // The cast keeps i * 7 modulo 256, giving neighbouring bytes different values, so a shifted
    // byte shows in the round trip.
    for (size_t i = 0; i < flightRecordSize; ++i) demo.finalState[i] = static_cast<uint8_t>(i * 7);
    demo.finalState[78] = 7;  // all three collected
    return demo;
}

// Returns only the reason, empty when the bytes decode; the filled demo is thrown away.
std::string decode(const std::vector<uint8_t>& bytes) {
    Demo demo;
    return decodeDemo(bytes.data(), bytes.size(), demo);
}

// Recomputes the closing checksum after an edit, so the edit itself is what
// the reader meets.
std::vector<uint8_t> resealed(std::vector<uint8_t> bytes) {
    // The last four bytes are the CRC-32 of everything before them, stored low byte first, so any
    // edit made before this call is covered by a matching checksum.
    const size_t body = bytes.size() - 4;
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(body)));
    for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
}

// Offsets in sampleDemo's bytes, counted from the layout in
// docs/demo-format.md: identifier 8, version 2, world 8, interval 2, version
// text length 1 + 12, frame count 4, run count 4, then the runs.
constexpr size_t versionAt = 8, intervalAt = 18, textLengthAt = 20, textAt = 21;
// "1.0.0 (test)" is 12 characters, so textAt 21 + 12 gives 33, and each count takes 4 bytes: 37,
// then 41. Changing the sample's version text moves all three.
constexpr size_t frameCountAt = 33, runCountAt = 37, runsAt = 41;

}  // namespace

// Each flight key owns one bit from 1 to 64, and the mapping must hold both ways; escape sets no
// bit, so a replay never carries it.
TEST(DemoFormat, KeyByteHoldsEachFlightKeyAndNotEscape) {
    const struct {
        const char* name;
        bool Keys::*key;
        uint8_t bit;
    } table[] = {{"W", &Keys::w, 1},     {"S", &Keys::s, 2},        {"P", &Keys::p, 4},
                 {"Left", &Keys::left, 8}, {"Right", &Keys::right, 16}, {"Up", &Keys::up, 32},
                 {"Down", &Keys::down, 64}};
    for (const auto& row : table) {
        Keys k;
        k.*row.key = true;
        EXPECT_EQ(demoKeyByte(k), row.bit) << row.name;
        EXPECT_TRUE(keysFromDemoByte(row.bit).*row.key) << row.name;
        EXPECT_EQ(demoKeyByte(keysFromDemoByte(row.bit)), row.bit) << row.name;
    }
    Keys escape;
    escape.escape = true;
    EXPECT_EQ(demoKeyByte(escape), 0);
}

TEST(DemoFormat, RunsJoinEqualFrames) {
    const Demo demo = sampleDemo();
    // 0/0, 0/1, 1/1 x2, 1/2, 9/1 x2, 64/300, 4/1, 0/0.
    ASSERT_EQ(demo.runs.size(), 8u);
    EXPECT_EQ(demo.frameCount, 10u);
    EXPECT_EQ(demo.runs[2].keys, 1);
    EXPECT_EQ(demo.runs[2].count, 2u);
    EXPECT_EQ(demo.runs[5].steps, 300u);
}

TEST(DemoFormat, EncodedDemoDecodesToTheSame) {
    const Demo demo = sampleDemo();
    const std::vector<uint8_t> bytes = encodeDemo(demo);
    EXPECT_EQ(std::memcmp(bytes.data(), "VORLDEMO", 8), 0);
    // Byte 8 is format version 1, and the counts' first bytes holding 10 and 8 show they are
    // stored low byte first.
    EXPECT_EQ(bytes[versionAt], 1);
    EXPECT_EQ(bytes[frameCountAt], 10);
    EXPECT_EQ(bytes[runCountAt], 8);
    Demo back;
    ASSERT_EQ(decodeDemo(bytes.data(), bytes.size(), back), "");
    EXPECT_EQ(back.worldCheck, demo.worldCheck);
    EXPECT_EQ(back.checkInterval, demo.checkInterval);
    EXPECT_EQ(back.gameVersion, demo.gameVersion);
    EXPECT_EQ(back.frameCount, demo.frameCount);
    ASSERT_EQ(back.runs.size(), demo.runs.size());
    for (size_t i = 0; i < demo.runs.size(); ++i) {
        EXPECT_EQ(back.runs[i].keys, demo.runs[i].keys);
        EXPECT_EQ(back.runs[i].steps, demo.runs[i].steps);
        EXPECT_EQ(back.runs[i].count, demo.runs[i].count);
    }
    EXPECT_EQ(back.end, demo.end);
    EXPECT_EQ(back.finalState, demo.finalState);
    EXPECT_EQ(back.checks, demo.checks);
}

TEST(DemoFormat, EachDamagedFieldIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = encodeDemo(sampleDemo());
    // Counted back from the end: 4 checksum bytes, two 8-byte state checks, a 4-byte check count,
    // the final flight record and the one end byte.
    const size_t trailerAt = good.size() - 4 - 2 * 8 - 4 - flightRecordSize - 1;
    // The check count follows the end byte and the record.
    const size_t checkCountAt = trailerAt + 1 + flightRecordSize;
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
        bool reseal;
        const char* reason;  // the start of the reason given
    } table[] = {
        {"identifier", 0, 'X', false, "not a demo file"},
        {"identifier, last byte", 7, 'o', false, "not a demo file"},
        {"format version", versionAt, 2, false, "demo format version 2 is unknown"},
        {"format version 0", versionAt, 0, false, "demo format version 0 is unknown"},
        {"check interval 0", intervalAt, 0, true, "garbage in the header (check interval 0)"},
        {"version text too long", textLengthAt, 200, true, "garbage in the header (game version too long)"},
        {"version text byte", textAt + 2, 0x07, true, "garbage in the header (game version text)"},
        {"frame count, more", frameCountAt, 11, true, "garbage in the frames (fewer frames than counted)"},
        {"frame count, fewer", frameCountAt, 9, true, "garbage in the frames (more frames than counted)"},
        {"run count above frames", runCountAt, 11, true, "garbage in the frames (more runs than frames)"},
        {"run key bit 7", runsAt, 0x80, true, "garbage in the frames (run 0: unknown key)"},
        {"run of no frames", runsAt + 2, 0, true, "garbage in the frames (run 0: no frames)"},
        {"end unknown", trailerAt, 3, true, "garbage in the trailer (unknown end 3)"},
        {"collected flags", trailerAt + 1 + 78, 9, true, "garbage in the trailer (collected flags)"},
        {"complete with one left", trailerAt + 1 + 78, 3, true,
         "garbage in the trailer (mission complete with a data voxel left)"},
        {"check count", checkCountAt, 3, true, "garbage in the trailer (3 state checks for 10 frames)"},
        {"a state check", checkCountAt + 5, 0, false, "damaged (its checksum does not match)"},
        {"checksum", good.size() - 1, 0, false, "damaged (its checksum does not match)"},
    };
    for (const auto& row : table) {
        std::vector<uint8_t> bad = good;
        ASSERT_LT(row.at, bad.size()) << row.what;
        // The new value must differ from the old one, or a row would pass without any damage.
        ASSERT_NE(bad[row.at], row.value) << row.what;
        bad[row.at] = row.value;
        // Resealing gets past the checksum to the check a row aims at. The identifier and version
        // rows are refused with their own reasons without it, and the state-check and checksum
        // rows rely on the checksum to catch them.
        if (row.reseal) bad = resealed(bad);
        const std::string why = decode(bad);
        EXPECT_EQ(why.rfind(row.reason, 0), 0u) << row.what << ": " << why;
    }
}

TEST(DemoFormat, NumbersInMoreBytesThanTheyNeedAreRefused) {
    // Run 0's steps, 0, written in two bytes: 0x80 0x00.
    std::vector<uint8_t> padded = encodeDemo(sampleDemo());
    // Numbers here come in 7-bit groups, 0x80 meaning another byte follows; setting that bit on
    // the 0 and inserting 0x00 spells the same 0 in two bytes.
    ASSERT_EQ(padded[runsAt + 1], 0);
    padded[runsAt + 1] = 0x80;
    padded.insert(padded.begin() + runsAt + 2, 0x00);
    EXPECT_EQ(decode(resealed(padded)), "garbage in the frames (padded number)");
    // Six bytes for a 32-bit number.
    std::vector<uint8_t> tooLong = encodeDemo(sampleDemo());
    tooLong[runsAt + 1] = 0x80;
    // With the byte set to 0x80 and five more inserted, the number spans six bytes, 0x80 0x80 0x80
    // 0x80 0x80 0x01, more than a 32-bit value may use.
    tooLong.insert(tooLong.begin() + runsAt + 2, {0x80, 0x80, 0x80, 0x80, 0x01});
    EXPECT_EQ(decode(resealed(tooLong)), "garbage in the frames (number too long)");
}

TEST(DemoFormat, StepsAboveTheLimitAreRefused) {
    Demo demo = sampleDemo();
    demo.runs[0].steps = maxDemoFrameSteps + 1;
    // encodeDemo writes the oversized step count without complaint; only reading enforces the
    // limit.
    EXPECT_EQ(decode(encodeDemo(demo)), "garbage in the frames (run 0: too many steps)");
}

TEST(DemoFormat, EveryCutIsRefusedAndNamesWhereItStopped) {
    const std::vector<uint8_t> good = encodeDemo(sampleDemo());
    // Every length from 0 to one short of the whole must give some reason.
    for (size_t length = 0; length < good.size(); ++length) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + length);
        EXPECT_NE(decode(cut), "") << "cut to " << length << " bytes";
    }
    // Five bytes fall inside the 8-byte identifier and 9 inside the version; cuts within the
    // counts already belong to the frames, and 30 bytes short of the end lies inside the trailer.
    const struct {
        size_t length;
        const char* reason;
    } table[] = {
        {0, "not a demo file (no VORLDEMO identifier)"},
        {5, "not a demo file (no VORLDEMO identifier)"},
        {9, "truncated in the header"},
        {textAt + 3, "truncated in the header"},
        {runCountAt + 2, "truncated in the frames"},
        {runsAt + 4, "truncated in the frames"},
        {good.size() - 30, "truncated in the trailer"},
        {good.size() - 1, "truncated in the trailer"},
    };
    for (const auto& row : table) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + row.length);
        EXPECT_EQ(decode(cut), row.reason) << "cut to " << row.length << " bytes";
    }
}

TEST(DemoFormat, StrayBytesAfterTheEndAreRefused) {
    std::vector<uint8_t> longer = encodeDemo(sampleDemo());
    // No reseal: the bytes up to and including the checksum are as written, and only the extra
    // byte is wrong.
    longer.push_back(0);
    EXPECT_EQ(decode(longer), "garbage after the end of the demo");
}

TEST(DemoFormat, RandomBytesAreRefusedWithoutACrash) {
    // A fixed seed makes every round repeatable, so a failure names a round that can be replayed.
    std::mt19937 random(7);
    const std::vector<uint8_t> good = encodeDemo(sampleDemo());
    for (int round = 0; round < 2000; ++round) {
        // Half pure noise, half a real header followed by noise or by the
        // demo with a few bytes changed (the checksum catches those).
        std::vector<uint8_t> bytes(random() % 200);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        if (round % 2 == 1) {
            bytes = good;
            // The mask is 1 to 255, never 0, so each flip changes its byte.
            for (int n = 0; n < 3; ++n) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        // Nothing beyond some reason is required of random input.
        EXPECT_NE(decode(bytes), "") << "round " << round;
    }
}

TEST(DemoFormat, FlightRecordHoldsEveryFieldByItsBits) {
    MissionState mission;
    FlightState flight;
    flight.mission = &mission;
    beginFlight(flight.camera, flight.craft);
    const FlightRecord start = flightRecord(flight);
    // The start position's x, 0.583f, is 0x3f153f7d.
    EXPECT_EQ(start[8], 0x7d);
    EXPECT_EQ(start[11], 0x3f);
    // Any field changed by one bit changes the record and its check.
    const uint64_t check = flightCheck(start);
    // The edit works on copies, with the copy's mission pointer aimed at the copy of the mission,
    // so each case starts from the start state and leaves it untouched.
    auto changed = [&](auto&& edit) {
        FlightState f = flight;
        MissionState m = mission;
        f.mission = &m;
        edit(f, m);
        return flightRecord(f) != start && flightCheck(flightRecord(f)) != check;
    };
    // The values are at or next to zero, such as 1e-300, -0.0f, which equals 0.0f in comparisons,
    // and 1e-45f; each must still change the record's bits.
    EXPECT_TRUE(changed([](FlightState& f, MissionState&) { f.clock = 1e-300; }));
    EXPECT_TRUE(changed([](FlightState& f, MissionState&) { f.camera.right.z = -0.0f; }));
    EXPECT_TRUE(changed([](FlightState& f, MissionState&) { f.craft.motorTravel = 1e-45f; }));
    EXPECT_TRUE(changed([](FlightState& f, MissionState&) { f.craft.rightHand = -2; }));
    EXPECT_TRUE(changed([](FlightState&, MissionState& m) { m.collected[2] = true; }));
    EXPECT_TRUE(changed([](FlightState&, MissionState& m) { m.pingGlow = 1.0f; }));
}
